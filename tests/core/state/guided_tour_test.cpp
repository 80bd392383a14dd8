/*
 * Checks how the onboarding guide picks its next step, and that the tour flags are remembered. The
 * step follows from a dismissed flag in the preferences and four row counts, taken in the order
 * products, bank accounts, customers, invoices. The rule is first tested alone as a table of
 * cases, then through cells whose counts watch a database. The fixture builds that database and
 * supplies overrides that point the count cells at it, or make one count fail. Counts arrive some
 * time after the first read, so tests that depend on them wait for the step to change.
 */
#include "core/state/guided_tour.h"

#include "core/database/database.h"
#include "kesto_test.h"
#include "wait.h"

namespace kesto {
namespace {

using testing::KestoTest;
using testing::await;
using testing::waitUntil;

TEST(AgentStep, FirstEmptyTableDecides) {
    struct Case {
        bool dismissed;
        OnboardingCounts counts;
        AgentStep expected;
    };
    // The counts stand in the order the guide asks for them. One unknown count is enough for
    // loading, even when an earlier one is already known to be 0; otherwise the first 0 decides,
    // so {3, 1, 0, 7} gives addCustomer. Dismissal comes before all of this.
    const Case cases[] = {
        {false, {}, AgentStep::loading},
        {false, {0, 0, 0, std::nullopt}, AgentStep::loading},
        {false, {0, 0, 0, 0}, AgentStep::addInventory},
        {false, {3, 0, 0, 0}, AgentStep::addBankAccount},
        {false, {3, 1, 0, 0}, AgentStep::addCustomer},
        {false, {3, 1, 0, 7}, AgentStep::addCustomer},  // whatever the invoice count
        {false, {3, 1, 2, 0}, AgentStep::addInvoice},
        {false, {3, 1, 2, 5}, AgentStep::completed},
        {false, {0, 1, 2, 5}, AgentStep::addInventory},
        {true, {0, 0, 0, 0}, AgentStep::completed},
        {true, {}, AgentStep::completed},
    };
    for (const Case& c : cases) EXPECT_EQ(agentStepFor(c.dismissed, c.counts), c.expected) << toString(c.expected).toStdString();
    EXPECT_EQ(toString(AgentStep::addBankAccount), QStringLiteral("AgentStep.addBankAccount"));
    EXPECT_EQ(toString(AgentStep::loading), QStringLiteral("AgentStep.loading"));
}

// The counts watch a real database holding the four tables the guide looks at.
class GuidedTourTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        // The tables carry only an id and a company, since rows are only counted here. Test bodies
        // create their containers locally, so the cells that watch this database are gone before
        // the fixture destroys it.
        db = std::make_unique<Database>(
            [this] { return Database::Location{root() + "/tour.sqlite", fakes.directories->temporary()}; },
            [](Connection& c) {
                for (const char* t : {"products", "bank_accounts", "customers", "invoices"})
                    c.execute(QStringLiteral("CREATE TABLE %1 (id TEXT PRIMARY KEY, company_id TEXT)").arg(QLatin1String(t)));
            });
    }
    // `failing` names a table whose count fails instead.
    std::vector<CellOverride> overrides(const char* failing = "") {
        auto count = [this, failing](const char* table) {
            const bool fails = qstrcmp(table, failing) == 0;
            // Captures by value, because count is gone by the time a container builds the cell.
            // The table pointer refers to a string literal and so stays valid.
            return [this, table, fails](CellRef ref, StreamSink<int> sink) {
                if (fails) sink.addError(QStringLiteral("no such table"));
                else watchRowCount(*db, QLatin1String(table), ref, sink);
            };
        };
        return {sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
                inventoryCountProvider.overrideWith(count("products")),
                bankCountProvider.overrideWith(count("bank_accounts")),
                customerCountProvider.overrideWith(count("customers")),
                invoiceCountProvider.overrideWith(count("invoices"))};
    }
    void insert(const char* table, const char* id, const char* company = "c1") {
        // The table name is put into the text because an SQL placeholder can stand only for a
        // value; the id and company are bound as values.
        const QString sql = QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(QLatin1String(table));
        await(db->run([sql, id, company](Connection& c) {
            c.execute(sql, {SqlValue::text(QString::fromLatin1(id)), SqlValue::text(QString::fromLatin1(company))});
        }));
    }
    std::unique_ptr<Database> db;
};

TEST_F(GuidedTourTest, StepLoadsThenFollowsTheRowsAsTheyAreWritten) {
    CellContainer cells(overrides());
    QList<AgentStep> heard;
    cells.listen(onboardingStepProvider, &cells, [&heard](AgentStep s) { heard << s; });
    EXPECT_EQ(cells.read(onboardingStepProvider), AgentStep::loading);
    ASSERT_TRUE(waitUntil([&] { return cells.read(onboardingStepProvider) == AgentStep::addInventory; }));

    insert("products", "p1");
    ASSERT_TRUE(waitUntil([&] { return cells.read(onboardingStepProvider) == AgentStep::addBankAccount; }));
    insert("bank_accounts", "b1");
    insert("invoices", "i1");
    // The counts are now 1, 1, 0 and 1. The invoice written early does not move the guide past the
    // empty customers table.
    ASSERT_TRUE(waitUntil([&] { return cells.read(onboardingStepProvider) == AgentStep::addCustomer; }));
    // Rows of another business count too: the guide is over for a second business.
    insert("customers", "k1", "c2");
    // Goes from addCustomer straight to completed: the invoice already exists, so no addInvoice
    // step is left to show.
    ASSERT_TRUE(waitUntil([&] { return cells.read(onboardingStepProvider) == AgentStep::completed; }));
    EXPECT_TRUE(heard.contains(AgentStep::addCustomer));
    EXPECT_EQ(heard.last(), AgentStep::completed);
    EXPECT_EQ(*cells.read(customerCountProvider).valueOrNull(), 1);
}

TEST_F(GuidedTourTest, CountsReadTheApplicationsOwnTables) {
    // No count overridden: the cells open the real database file with its real schema.
    CellContainer cells({sharedPreferencesProvider.overrideWithValue(fakes.preferences.get())});
    cells.read(onboardingStepProvider);
    // Leaving loading takes all four counts, so this also shows that each table could be read. On
    // a timeout the message gives the inventory count's error.
    ASSERT_TRUE(waitUntil([&] { return cells.read(onboardingStepProvider) != AgentStep::loading; }))
        << cells.read(inventoryCountProvider).errorMessage().toStdString();
    EXPECT_EQ(cells.read(onboardingStepProvider), AgentStep::addInventory);
    // The default of -1 keeps a count that has no value from passing as 0.
    for (const StreamCell<int>* count : {&inventoryCountProvider, &bankCountProvider, &customerCountProvider, &invoiceCountProvider})
        EXPECT_EQ(cells.read(*count).valueOr(-1), 0) << count->name();
}

TEST_F(GuidedTourTest, DismissedGuideIsCompletedWhateverTheCounts) {
    // Set before the container exists, so the first read already sees it. No wait follows, as a
    // dismissed guide does not need the counts.
    fakes.preferences->setValue(tourKeys::agentDismissed, true);
    CellContainer cells(overrides());
    EXPECT_EQ(cells.read(onboardingStepProvider), AgentStep::completed);
}

TEST_F(GuidedTourTest, ACountThatFailsKeepsTheStepLoading) {
    CellContainer cells(overrides("bank_accounts"));
    cells.read(onboardingStepProvider);
    // Waits until a working count has arrived, so that the step is not found loading merely
    // because nothing has been counted yet.
    ASSERT_TRUE(waitUntil([&] { return cells.read(inventoryCountProvider).hasValue(); }));
    testing::settle();
    EXPECT_TRUE(cells.read(bankCountProvider).hasError());
    // A failed count is treated as unknown, not as 0; taken as 0 it would have given addInventory,
    // since products is empty as well.
    EXPECT_EQ(cells.read(onboardingStepProvider), AgentStep::loading);
}

TEST_F(GuidedTourTest, EachTourFlagIsShownOnceAndRemembered) {
    const std::pair<const NotifierCell<WalkthroughNotifier>*, QString> flags[] = {
        {&inventoryWalkthroughProvider, "walkthrough_inventory"},
        {&contactsWalkthroughProvider, "walkthrough_contacts"},
        {&invoicesWalkthroughProvider, "walkthrough_invoices"},
        {&agentCustomerWalkthroughProvider, "agent_walkthrough_customer"},
        {&agentInventoryWalkthroughProvider, "agent_walkthrough_inventory"},
        {&agentInvoiceWalkthroughProvider, "agent_walkthrough_invoice"},
    };
    // The preferences are shared by all rounds, so flags completed in earlier rounds stay set.
    // That is why the inner loop looks only at the flags after this one.
    for (size_t i = 0; i < std::size(flags); ++i) {
        const auto& [cell, key] = flags[i];
        {
            CellContainer cells(overrides());
            EXPECT_FALSE(cells.read(*cell)) << key.toStdString();
            bool heard = false;
            // Listens without asking for the current value, so heard can become true only through
            // complete().
            cells.listen(*cell, &cells, [&heard](bool shown) { heard = shown; });
            cells.notifier(*cell).complete();
            EXPECT_TRUE(cells.read(*cell));
            EXPECT_TRUE(heard);
            EXPECT_EQ(fakes.preferences->values.value(key), QVariant(true)) << key.toStdString();
            // Tours not yet shown stay unshown.
            for (size_t j = i + 1; j < std::size(flags); ++j) EXPECT_FALSE(cells.read(*flags[j].first));
        }
        // A new container holds no values of its own, so a true here can only have come from the
        // preferences.
        CellContainer later(overrides());
        EXPECT_TRUE(later.read(*cell)) << key.toStdString();
    }
}

}  // namespace
}  // namespace kesto
