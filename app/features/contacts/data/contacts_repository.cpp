/*
 * Reads and writes customers and suppliers through the shared database. The watch methods deliver
 * one company's rows, sorted by name, to callbacks. The methods that return a future queue a job,
 * and the database passes that job a Connection. The overloads that take a Connection do the work
 * inside such a job, so a larger job can combine them, as getOrCreateWalkInCustomer() does with
 * createCustomer().
 */
#include "features/contacts/data/contacts_repository.h"

#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"

#include <QUuid>

namespace kesto {

namespace {

// Random ids need no round trip to the database: the id is known before the insert and can be used
// to read the row back.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

template <typename Row>
Row exactlyOne(const QList<Row>& rows, const char* what, const QString& id) {
    // Several rows are refused just like none, with the same text, such as "Customer not found:
    // 42". This also guards first(), which must not be called on an empty list.
    if (rows.size() != 1)
        throw AppException(QStringLiteral("%1 not found: %2").arg(QLatin1String(what), id));
    return rows.first();
}

}  // namespace

// The caller holds the returned Subscription for as long as it wants rows; the stream cells reset
// theirs when they are disposed.
Subscription ContactsRepository::watchCustomers(const QString& companyId, QObject* receiver,
                                                std::function<void(const QList<Customer>&)> onRows,
                                                std::function<void(std::exception_ptr)> onError) {
    const auto& t = m_db.customers();
    return m_db.watch(Select(t).where(t.companyId().equals(companyId)).orderBy({t.name().asc()}), receiver, std::move(onRows),
                      std::move(onError));
}

Subscription ContactsRepository::watchSuppliers(const QString& companyId, QObject* receiver,
                                                std::function<void(const QList<Supplier>&)> onRows,
                                                std::function<void(std::exception_ptr)> onError) {
    const auto& t = m_db.suppliers();
    return m_db.watch(Select(t).where(t.companyId().equals(companyId)).orderBy({t.name().asc()}), receiver, std::move(onRows),
                      std::move(onError));
}

// Reads on the connection it is given, so inside a transaction it sees rows written earlier in
// that transaction. createCustomer() depends on this.
Customer ContactsRepository::getCustomerById(Connection& c, const QString& id) const {
    const auto& t = m_db.customers();
    return exactlyOne(Select(t).where(t.id().equals(id)).get(c), "Customer", id);
}

Supplier ContactsRepository::getSupplierById(Connection& c, const QString& id) const {
    const auto& t = m_db.suppliers();
    return exactlyOne(Select(t).where(t.id().equals(id)).get(c), "Supplier", id);
}

// Jobs hold the database, never the repository: a job still queued when the repository's cell
// is disposed would otherwise run on a deleted object.
QFuture<Customer> ContactsRepository::getCustomerById(QString id) {
    // The id is captured by value because the job runs after this call has returned. The temporary
    // repository lasts for the one lookup.
    return m_db.run([db = &m_db, id](Connection& c) { return ContactsRepository(*db).getCustomerById(c, id); });
}

QFuture<Supplier> ContactsRepository::getSupplierById(QString id) {
    return m_db.run([db = &m_db, id](Connection& c) { return ContactsRepository(*db).getSupplierById(c, id); });
}

// Must run inside a job, on that job's connection. The stamp comes in as a parameter because it
// has to be taken before the job starts.
Customer ContactsRepository::createCustomer(Connection& c, const QString& companyId, const QString& name,
                                            const NewCustomerFields& fields, const QString& createdAt) const {
    const QString id = newId();
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new field goes in at its declared place.
    c.insert(m_db.customers(), CustomersCompanion::insert({.id = id,
                                                           .companyId = companyId,
                                                           .name = name,
                                                           .email = fields.email,
                                                           .phone = fields.phone,
                                                           .address = std::optional<QString>(),
                                                           .billingAddress = fields.billingAddress,
                                                           .deliveryAddress = fields.deliveryAddress,
                                                           .createdAt = createdAt}));
    // Reading the row back returns what the table holds, not what was passed in, and throws if the
    // new id does not give exactly one row.
    return getCustomerById(c, id);
}

QFuture<Customer> ContactsRepository::createCustomer(QString companyId, QString name, NewCustomerFields fields) {
    // Stamps are taken on the caller's thread: the clock plugin belongs to it, not to the worker.
    const QString createdAt = nowTimestampText();
    return m_db.run([db = &m_db, companyId, name, fields, createdAt](Connection& c) {
        return ContactsRepository(*db).createCustomer(c, companyId, name, fields, createdAt);
    });
}

QFuture<void> ContactsRepository::createSupplier(QString companyId, QString name, std::optional<QString> email,
                                                 std::optional<QString> phone) {
    // Taken before the job is queued, for the same reason as in createCustomer().
    const QString createdAt = nowTimestampText();
    // Unlike createCustomer(), this does not read the row back; the future tells only that the job
    // has ended. The id is made inside the job, which is fine as it needs nothing from the
    // caller's thread.
    return m_db.run([db = &m_db, companyId, name, email, phone, createdAt](Connection& c) {
        c.insert(db->suppliers(), SuppliersCompanion::insert({.id = newId(),
                                                               .companyId = companyId,
                                                               .name = name,
                                                               .email = email,
                                                               .phone = phone,
                                                               .address = std::optional<QString>(),
                                                               .createdAt = createdAt}));
    });
}

QFuture<void> ContactsRepository::deleteCustomer(QString id) {
    // The condition is the id alone, with no company test. An id that matches no row removes
    // nothing, and the future does not report that.
    return m_db.run([db = &m_db, id](Connection& c) { c.deleteWhere(db->customers(), db->customers().id().equals(id)); });
}

QFuture<void> ContactsRepository::deleteSupplier(QString id) {
    return m_db.run([db = &m_db, id](Connection& c) { c.deleteWhere(db->suppliers(), db->suppliers().id().equals(id)); });
}

// Finds the company's walk-in customer or makes it on first use: the first call inserts the row
// and later calls return that same row while it keeps its name.
QFuture<Customer> ContactsRepository::getOrCreateWalkInCustomer(QString companyId) {
    const QString createdAt = nowTimestampText();
    // The lookup and the insert share one transaction, so the decision to insert and the insert
    // itself belong together. Splitting them into two jobs would let another write come between,
    // and the company could end up with two such rows.
    return m_db.transaction([db = &m_db, companyId, createdAt](Connection& c) {
        const auto& t = db->customers();
        // The row is recognised by its exact name within the company, so changing
        // walkInCustomerName would make existing rows go unfound and a new one be added.
        const auto found = Select(t).where(t.companyId().equals(companyId) && t.name().equals(walkInCustomerName)).first(c);
        if (found) return *found;
        // The empty braces leave the optional contact fields at their defaults. The stamp is used
        // only on this path.
        return ContactsRepository(*db).createCustomer(c, companyId, walkInCustomerName, {}, createdAt);
    });
}

}  // namespace kesto
