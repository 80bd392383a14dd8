/*
 * Checks that a listener on the expenses stream provider hears of each create and delete made
 * through the repository provider.
 */
#include "features/expenses/data/expenses_providers.h"

#include "core/state/cell.h"
#include "posting_books.h"

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class ExpensesCellsTest : public testing::PostingBooks {
protected:
    // The fixture takes its database from the container, so the rows read through db are those the
    // provided repository writes.
    std::shared_ptr<AppDatabase> openDatabase() override {
        cells = std::make_unique<CellContainer>();
        return cells->read(databaseProvider);
    }
    // The container goes first, so it no longer holds the database when the folder is removed.
    void beforeFolderGoes() override { cells.reset(); }
    std::unique_ptr<CellContainer> cells;
};

TEST_F(ExpensesCellsTest, TheListFollowsCreateAndDelete) {
    auto repository = cells->read(expensesRepositoryProvider);
    QObject owner;
    // Empty until a value arrives, so waiting for 0 proves that an empty list was delivered.
    std::optional<qsizetype> shown;
    cells->listen(expensesStreamProvider(shop), &owner, [&](const AsyncValue<QList<Expense>>& v) {
        if (const auto* rows = v.valueOrNull()) shown = rows->size();
    }, true);
    ASSERT_TRUE(waitUntil([&] { return shown == 0; }));
    await(repository->create({.accountId = acc("6100"), .amount = 900, .companyId = shop, .createdBy = user,
                              .description = QStringLiteral("Rent"), .expenseDate = QStringLiteral("2026-06-01")}));
    ASSERT_TRUE(waitUntil([&] { return shown == 1; }));
    await(repository->deleteExpense(rows(db->expenses()).first().id()));
    ASSERT_TRUE(waitUntil([&] { return shown == 0; }));
}

}  // namespace
}  // namespace kesto
