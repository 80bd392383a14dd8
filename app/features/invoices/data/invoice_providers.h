// Cells of the invoice screens: the repository, a company's invoices and one invoice's detail.
#pragma once

#include "core/database/no_element_error.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/invoices/data/invoice_list.h"
#include "features/invoices/data/invoice_repository.h"

#include <QList>
#include <memory>

namespace kesto {

inline const Cell<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider{
    "invoiceRepositoryProvider", [](CellRef ref) {
        auto database = ref.watch(databaseProvider);
        auto gl = ref.watch(glRepositoryProvider);
        // The repository holds a reference; the deleter keeps the database alive with it.
        return std::shared_ptr<InvoiceRepository>(new InvoiceRepository(*database, gl),
                                                  [database](InvoiceRepository* r) { delete r; });
    }};

// A company's invoices as the list shows them (with the customer's name), newest invoice date
// first: only the columns on the cards, so a shop's years of invoices stay small in memory.
inline const CellFamily<StreamCell<QList<InvoiceListRow>>, QString> invoicesStreamProvider{
    "invoicesStreamProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<InvoiceListRow>> sink) {
        auto subscription = std::make_shared<Subscription>(invoiceList::watch(
            *ref.watch(databaseProvider), companyId, ref.context(), [sink](const QList<InvoiceListRow>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

// Outlives the list screen; every tab reads it.
inline const StateCell<QString> invoiceSearchProvider{"invoiceSearchProvider", [](CellRef) { return QString(); }};

struct InvoiceDetail {
    Customer customer;
    Invoice invoice;
    QList<InvoiceLine> lines;
};

// Read once per id and kept: the screens invalidate it after each change they make.
inline const CellFamily<FutureCell<InvoiceDetail>, QString> invoiceDetailProvider{
    "invoiceDetailProvider", [](CellRef ref, const QString& id) {
        AppDatabase* database = ref.watch(databaseProvider).get();
        // Copies that own nothing: the job must not hold the last reference to the database.
        const InvoiceRepository repository = *ref.watch(invoiceRepositoryProvider);
        return database->run([database, repository, id](Connection& c) {
            const Invoice invoice = repository.getById(c, id);
            const auto& cu = database->customers();
            const Customer customer = singleRow(Select(cu).where(cu.id().equals(invoice.customerId())), c);
            return InvoiceDetail{customer, invoice, repository.getLinesForInvoice(c, id)};
        });
    }};

}  // namespace kesto
