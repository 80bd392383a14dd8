// Customers and suppliers of a company: watched lists, one-row reads, creation, deletion and
// the point-of-sale customer. No validation and no document checks: the forms validate, and a
// deleted contact's documents keep its id.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace kesto {

// The optional texts of a new customer; an absent one is stored as NULL, an empty one as "".
struct NewCustomerFields {
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<QString> billingAddress{};
    std::optional<QString> deliveryAddress{};
};

class ContactsRepository {
public:
    static inline const QString walkInCustomerName = QStringLiteral("Walk-in Customer");

    explicit ContactsRepository(AppDatabase& database) : m_db(database) {}

    // The company's rows ordered by name in byte order (upper case before lower case), now
    // and after every write to the table.
    Subscription watchCustomers(const QString& companyId, QObject* receiver, std::function<void(const QList<Customer>&)> onRows,
                                std::function<void(std::exception_ptr)> onError = {});
    Subscription watchSuppliers(const QString& companyId, QObject* receiver, std::function<void(const QList<Supplier>&)> onRows,
                                std::function<void(std::exception_ptr)> onError = {});

    // Fail with AppException when no row has the id.
    QFuture<Customer> getCustomerById(QString id);
    QFuture<Supplier> getSupplierById(QString id);

    QFuture<Customer> createCustomer(QString companyId, QString name, NewCustomerFields fields = {});
    QFuture<void> createSupplier(QString companyId, QString name, std::optional<QString> email = std::nullopt,
                                 std::optional<QString> phone = std::nullopt);

    QFuture<void> deleteCustomer(QString id);
    QFuture<void> deleteSupplier(QString id);

    // Lookup and insert run in one transaction, so overlapping first calls make one row.
    QFuture<Customer> getOrCreateWalkInCustomer(QString companyId);

    // Synchronous forms for jobs that already hold the connection.
    Customer getCustomerById(Connection& c, const QString& id) const;
    Supplier getSupplierById(Connection& c, const QString& id) const;
    Customer createCustomer(Connection& c, const QString& companyId, const QString& name, const NewCustomerFields& fields,
                            const QString& createdAt) const;

private:
    AppDatabase& m_db;
};

}  // namespace kesto
