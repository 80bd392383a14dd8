/*
 * Checks that the cells for the chart of accounts and for the tax rates pass database writes on to
 * their listeners. The test reads the repositories and the watched cells from one container,
 * writes through the repositories, and then waits until the cells show the result. The waits are
 * needed because an update may arrive some time after the write has finished.
 */
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/settings/data/tax_providers.h"

#include "kesto_test.h"
#include "wait.h"

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class LedgerCellsTest : public testing::KestoTest {
protected:
    // The database is reached through the container, so it is closed while the container still
    // exists. The container is then dropped by hand, because as a member it would otherwise live
    // until the fixture's destructor, after the base class has cleaned up.
    void TearDown() override {
        await(cells->read(databaseProvider)->close());
        cells.reset();
        KestoTest::TearDown();
    }
    std::unique_ptr<CellContainer> cells = std::make_unique<CellContainer>();
};

TEST_F(LedgerCellsTest, TheChartAndTaxRatesFollowTheirTables) {
    auto db = cells->read(databaseProvider);
    auto gl = cells->read(glRepositoryProvider);
    EXPECT_EQ(gl, cells->read(glRepositoryProvider));  // one shared ledger
    auto accounts = cells->read(accountsRepositoryProvider);
    await(accounts->create(QStringLiteral("1000"), QStringLiteral("c1"), QStringLiteral("Cash"), QStringLiteral("asset")));
    await(accounts->create(QStringLiteral("4000"), QStringLiteral("c1"), QStringLiteral("Sales"), QStringLiteral("income")));
    // The entry below relies on code order here: chart[0] is 1000, the asset, and chart[1] is
    // 4000, the income account.
    const QList<Account> chart = await(accounts->getAll(QStringLiteral("c1")));

    const auto& member = accountsWithBalancesProvider(QStringLiteral("c1"));
    // Writes each row as "code=balance". A cell with no value yet gives an empty list, so a wait
    // simply finds no match and tries again.
    const auto balances = [&] {
        QStringList out;
        const auto value = cells->read(member);
        if (const auto* rows = value.valueOrNull())
            for (const AccountWithBalance& a : *rows) out << a.account.code() + QLatin1Char('=') + QString::number(a.balance);
        return out;
    };
    QObject owner;
    int changes = 0;
    cells->listen(member, &owner, [&](const AsyncValue<QList<AccountWithBalance>>&) { ++changes; });
    // Until loading ends the list would be empty, and the check of the starting balances would
    // fail for the wrong reason.
    ASSERT_TRUE(waitUntil([&] { return !cells->read(member).isLoading(); }));
    EXPECT_EQ(balances(), (QStringList{"1000=0", "4000=0"}));

    const QString id = await(gl->createEntry({.companyId = QStringLiteral("c1"),
                                              .createdBy = QStringLiteral("u1"),
                                              .currency = QStringLiteral("USD"),
                                              .description = QStringLiteral("Sale"),
                                              .entryDate = QStringLiteral("2026-06-15"),
                                              .lines = {{.accountId = chart[0].id(), .debit = 80}, {.accountId = chart[1].id(), .credit = 80}},
                                              .source = QStringLiteral("invoice")}));
    // Only posting moves the balances. The debit of 80 raises the asset and the credit of 80
    // raises the income account, so both show plus 80.
    await(gl->postEntry(id));
    // The posting shows without a refresh, and so does a new account.
    ASSERT_TRUE(waitUntil([&] { return balances() == QStringList{"1000=80", "4000=80"}; })) << balances().join(' ').toStdString();
    await(accounts->create(QStringLiteral("1010"), QStringLiteral("c1"), QStringLiteral("Till"), QStringLiteral("asset")));
    ASSERT_TRUE(waitUntil([&] { return balances().size() == 3; }));
    EXPECT_EQ(balances(), (QStringList{"1000=80", "1010=0", "4000=80"}));
    // Only a lower bound is checked, so the number of notifications per write is left open.
    EXPECT_GT(changes, 1);

    // Tax rates come as a stream that re-emits on every write.
    const auto& rates = taxRatesProvider(QStringLiteral("c1"));
    QStringList names;
    cells->listen(rates, &owner, [&](const AsyncValue<QList<TaxRate>>& v) {
        // Each notification carries the whole list, so the names are replaced and not added to.
        names.clear();
        if (const auto* rows = v.valueOrNull())
            for (const TaxRate& r : *rows) names << r.name();
    }, true);
    await(cells->read(taxRepositoryProvider)->create(QStringLiteral("c1"), QStringLiteral("VAT"), 5));
    await(cells->read(taxRepositoryProvider)->create(QStringLiteral("c1"), QStringLiteral("GST"), 17));
    ASSERT_TRUE(waitUntil([&] { return names.size() == 2; }));
    // GST was created second but is expected first, so the list does not follow the order of
    // creation.
    EXPECT_EQ(names, (QStringList{"GST", "VAT"}));
}

}  // namespace
}  // namespace kesto
