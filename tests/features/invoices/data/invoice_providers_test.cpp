/*
 * Checks that the invoice cells keep up with what is written to the database. The fixture takes
 * its database from a cell container, and the test takes the repository from that same container,
 * so a write through the repository or through plain SQL reaches the listening list cell. The test
 * walks one invoice from draft to sent, renames its customer, then reads the detail cell for the
 * joined result. Updates arrive later than the writes, so each step waits for the expected value.
 */
#include "features/invoices/data/invoice_providers.h"

#include "core/state/cell.h"
#include "posting_books.h"

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class InvoiceCellsTest : public testing::PostingBooks {
protected:
    // Overrides the base hook so that the helpers writing through db and the cells under test
    // share one database.
    std::shared_ptr<AppDatabase> openDatabase() override {
        cells = std::make_unique<CellContainer>();
        return cells->read(databaseProvider);
    }
    // Lets go of the container, which handed out the database, at this hook instead of leaving it
    // to the destructor.
    void beforeFolderGoes() override { cells.reset(); }
    std::unique_ptr<CellContainer> cells;
};

TEST_F(InvoiceCellsTest, TheListFollowsWritesAndTheDetailJoinsCustomerAndLines) {
    auto repository = cells->read(invoiceRepositoryProvider);
    EXPECT_EQ(repository, cells->read(invoiceRepositoryProvider));
    const QString customer = addCustomer(QStringLiteral("Bilal"));
    const QString id = await(repository->create({.companyId = shop, .createdBy = user, .currency = QStringLiteral("PKR"),
                                                 .customerId = customer, .dueDate = QStringLiteral("2026-07-01"),
                                                 .invoiceDate = QStringLiteral("2026-06-01"),
                                                 .lines = {{.description = QStringLiteral("Tea"), .productId = addProduct(),
                                                            .quantity = 2, .unitPrice = 3}}}));

    QObject owner;
    QStringList statuses;
    QStringList names;
    cells->listen(invoicesStreamProvider(shop), &owner, [&](const AsyncValue<QList<InvoiceListRow>>& v) {
        // Emptied first, so a loading or failed value leaves both lists empty and rows do not pile
        // up.
        statuses.clear();
        names.clear();
        if (const auto* rows = v.valueOrNull())
            for (const InvoiceListRow& i : *rows) {
                statuses << i.status;
                names << i.customerName;
            }
    }, true);
    ASSERT_TRUE(waitUntil([&] { return statuses == QStringList{"draft"}; }));
    EXPECT_EQ(names, QStringList{"Bilal"});
    await(repository->postInvoice(id, acc("1200"), user));
    ASSERT_TRUE(waitUntil([&] { return statuses == QStringList{"sent"}; }));
    // The list shows the customer's name as it is now.
    await(db->run([&](Connection& c) {
        // Raw SQL names the table it changes. The wait below passes only if the invoice list
        // reacts to a write to customers.
        c.execute(QStringLiteral("UPDATE customers SET name = 'Bilal Traders' WHERE id = ?"), {SqlValue::text(customer)},
                  {QStringLiteral("customers")});
    }));
    ASSERT_TRUE(waitUntil([&] { return names == QStringList{"Bilal Traders"}; }));

    const auto& detail = invoiceDetailProvider(id);
    ASSERT_TRUE(waitUntil([&] { return !cells->read(detail).isLoading(); }));
    const auto state = cells->read(detail);
    const auto* value = state.valueOrNull();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->customer.name(), QStringLiteral("Bilal Traders"));
    EXPECT_EQ(value->invoice.status(), QStringLiteral("sent"));
    ASSERT_EQ(value->lines.size(), 1);
    EXPECT_DOUBLE_EQ(value->lines.first().lineTotal(), 6.0);
}

}  // namespace
}  // namespace kesto
