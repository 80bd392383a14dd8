// Cells of the contact screens; the invoice and bill forms watch the two list cells too.
#pragma once

#include "core/state/app_providers.h"
#include "features/contacts/data/contacts_repository.h"

#include <QList>
#include <memory>
#include <utility>

namespace kesto {

inline const Cell<std::shared_ptr<ContactsRepository>> contactsRepositoryProvider{
    "contactsRepositoryProvider", [](CellRef ref) {
        auto database = ref.watch(databaseProvider);
        // The repository holds a reference; the deleter keeps the database alive with it.
        return std::shared_ptr<ContactsRepository>(new ContactsRepository(*database),
                                                   [database](ContactsRepository* r) { delete r; });
    }};

inline const CellFamily<StreamCell<QList<Customer>>, QString> customersStreamProvider{
    "customersStreamProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<Customer>> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(contactsRepositoryProvider)->watchCustomers(
            companyId, ref.context(), [sink](const QList<Customer>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

inline const CellFamily<StreamCell<QList<Supplier>>, QString> suppliersStreamProvider{
    "suppliersStreamProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<Supplier>> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(contactsRepositoryProvider)->watchSuppliers(
            companyId, ref.context(), [sink](const QList<Supplier>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

// Mirrors the search box of the contact list shown now (a new list screen empties it).
inline const StateCell<QString> contactSearchProvider{"contactSearchProvider", [](CellRef) { return QString(); }};

// One contact as the detail screen shows it, whichever table it came from.
struct ContactDetail {
    QString id;
    QString kind;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
};

// Keyed by (id, kind); read once and kept, contacts are never edited.
inline const CellFamily<FutureCell<ContactDetail>, std::pair<QString, QString>> contactProvider{
    "contactProvider", [](CellRef ref, const std::pair<QString, QString>& key) -> QFuture<ContactDetail> {
        auto repository = ref.watch(contactsRepositoryProvider);
        const auto& [id, kind] = key;
        if (kind == QStringLiteral("customer"))
            return repository->getCustomerById(id).then([kind](const Customer& c) {
                return ContactDetail{c.id(), kind, c.name(), c.email(), c.phone()};
            });
        return repository->getSupplierById(id).then([kind](const Supplier& s) {
            return ContactDetail{s.id(), kind, s.name(), s.email(), s.phone()};
        });
    }};

}  // namespace kesto

namespace kesto {

// A contact's documents, newest date first: invoices of a customer, bills of a supplier.
inline const CellFamily<StreamCell<QList<Invoice>>, QString> customerInvoicesProvider{
    "customerInvoicesProvider", [](CellRef ref, const QString& customerId, StreamSink<QList<Invoice>> sink) {
        auto database = ref.watch(databaseProvider);
        const auto& t = database->invoices();
        auto subscription = std::make_shared<Subscription>(
            database->watch(Select(t).where(t.customerId().equals(customerId)).orderBy({t.invoiceDate().desc()}), ref.context(),
                            [sink](const QList<Invoice>& rows) { sink.add(rows); }, [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

inline const CellFamily<StreamCell<QList<Bill>>, QString> supplierBillsProvider{
    "supplierBillsProvider", [](CellRef ref, const QString& supplierId, StreamSink<QList<Bill>> sink) {
        auto database = ref.watch(databaseProvider);
        const auto& t = database->bills();
        auto subscription = std::make_shared<Subscription>(
            database->watch(Select(t).where(t.supplierId().equals(supplierId)).orderBy({t.billDate().desc()}), ref.context(),
                            [sink](const QList<Bill>& rows) { sink.add(rows); }, [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

}  // namespace kesto
