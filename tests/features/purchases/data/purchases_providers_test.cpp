/*
 * Checks the purchase providers from the outside: a listener on the bill list must hear of a bill
 * written through the repository, and the detail provider must bring that bill together with its
 * lines and supplier. The container opens the database for the fixture, so the bookkeeping helpers
 * and the providers work on the same data.
 */
#include "features/purchases/data/purchases_providers.h"

#include "core/state/cell.h"
#include "posting_books.h"

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class PurchasesCellsTest : public testing::PostingBooks {
protected:
    // Taking the database from the container, not opening one separately, is what lets a write by
    // the repository reach the listening provider.
    std::shared_ptr<AppDatabase> openDatabase() override {
        cells = std::make_unique<CellContainer>();
        return cells->read(databaseProvider);
    }
    // The container holds the database, so it is released before the folder with the file is
    // removed.
    void beforeFolderGoes() override { cells.reset(); }
    std::unique_ptr<CellContainer> cells;
};

TEST_F(PurchasesCellsTest, TheListFollowsWritesAndTheDetailJoinsLinesAndSupplier) {
    auto repository = cells->read(purchasesRepositoryProvider);
    const QString supplier = addSupplier(QStringLiteral("Mills"));
    QObject owner;
    QList<Bill> bills;
    cells->listen(billsStreamProvider(shop), &owner, [&](const AsyncValue<QList<Bill>>& v) {
        // A loading or failed state has no value and leaves the last list in place.
        if (const auto* rows = v.valueOrNull()) bills = *rows;
    }, true);
    await(repository->create({.companyId = shop, .supplierId = supplier, .billDate = QStringLiteral("2026-06-01"),
                              .dueDate = QStringLiteral("2026-07-01"), .currency = QStringLiteral("PKR"),
                              .lines = {{.accountId = acc("6110"), .description = QStringLiteral("Paper"), .quantity = 4,
                                         .unitPrice = 2.5}},
                              .createdBy = user}));
    // The list is not read again; it can grow only through the listener, so this proves that the
    // write was announced.
    ASSERT_TRUE(waitUntil([&] { return bills.size() == 1; }));

    const auto& detail = billDetailProvider(bills.first().id());
    // Reading the provider starts the load, and repeated reads follow it until it ends, with a
    // value or with an error.
    ASSERT_TRUE(waitUntil([&] { return !cells->read(detail).isLoading(); }));
    // A copy of the state is kept because the pointer taken from it below must stay valid.
    const auto state = cells->read(detail);
    const auto* value = state.valueOrNull();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->supplier.name(), QStringLiteral("Mills"));
    // Four units at 2.5 make 10.
    EXPECT_DOUBLE_EQ(value->bill.total(), 10.0);
    ASSERT_EQ(value->lines.size(), 1);
}

}  // namespace
}  // namespace kesto
