/*
 * Drives the search page through the router, from typed text to the hits in each tab and on to a
 * record and back. seed() has to come before the page is opened, since it writes the rows and
 * names the active business. Each tab has a result list that searches by itself, so the tests wait
 * until none is still searching before they read titles. Other tests cover answers that arrive
 * late, the wording of a hit and a start without any business.
 */
#include "features/search/screens/search_screen.h"

#include "bound.h"
#include "features/auth/data/current_company.h"
#include "screen_test.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/state_stack.h"

#include <QLineEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::bound;
using testing::waitUntil;

class SearchScreenTest : public testing::ScreenTest {
protected:
    void seed() {
        addCompany();
        addCompany("c2");
        // This stored id tells the page which business is active.
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, companyId);
        for (const QString& co : {QString("c1"), QString("c2")}) {
            // The first and third customers match "acme" by name, the second only by its e-mail
            // address. Both businesses get the same rows, so only the "c1-" or "c2-" in an id
            // tells them apart.
            sql("INSERT INTO customers (id, company_id, name, email, phone, created_at) VALUES (?, ?, 'Acme Traders', NULL, ?, 'x'),"
                " (?, ?, 'Bilal Stores', 'orders@acme.pk', NULL, 'x'), (?, ?, 'Acme Kiosk', NULL, NULL, 'x')",
                bound(co + "-cu1", co, "+92300111", co + "-cu2", co, co + "-cu3", co));
            sql("INSERT INTO suppliers (id, company_id, name, email, created_at) VALUES (?, ?, 'Acme Wholesale', NULL, 'x')", bound(co + "-su1", co));
            sql("INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, total, currency,"
                " notes, created_by, created_at) VALUES (?, ?, 'INV-0001', 'cu', 'd', 'd', 'paid', 1500, 'USD', 'For acme', 'u', 'x')",
                bound(co + "-in1", co));
            // The bill carries the word in its number, unlike the invoice above, which has it only
            // in its notes.
            sql("INSERT INTO bills (id, company_id, bill_number, supplier_id, bill_date, due_date, status, total, currency,"
                " created_by, created_at) VALUES (?, ?, 'ACME-B7', 's', 'd', 'd', 'draft', 99.5, 'PKR', 'u', 'x')", bound(co + "-bi1", co));
            sql("INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, amount, status, created_by,"
                " created_at) VALUES (?, ?, 'd', 'a', 'cash', 'Acme van fuel', 40, 'paid', 'u', 'x')", bound(co + "-ex1", co));
            sql("INSERT INTO products (id, company_id, code, name, type) VALUES (?, ?, 'ACME-1', 'Acme Rice', 'product')", bound(co + "-pr1", co));
        }
    }
    void sql(const QString& text, const SqlParams& params) {
        auto d = db();
        await(d->run([text, params](Connection& c) { c.execute(text, params); }));
    }
    // One query starts a search in every tab and they may end in any order, so a single list that
    // is done says nothing about the rest.
    bool settled(SearchScreen* s) {
        for (int i = 0; i < SearchScreen::tabCount; ++i)
            if (s->results(i)->isSearching()) return false;
        return true;
    }
    void type(SearchScreen* s, const QString& text) {
        // Removes the earlier query first, because the keys would otherwise be added to it.
        s->searchField()->lineEdit()->clear();
        QTest::keyClicks(s->searchField()->lineEdit(), text);
        // On a timeout the ASSERT leaves only this helper, and the calling test carries on with
        // whatever the page shows.
        ASSERT_TRUE(waitUntil([&] { return settled(s); }));
    }
};

TEST_F(SearchScreenTest, TypedTextIsTrimmedLowerCasedAndFoundInEveryTab) {
    seed();
    auto* s = open<SearchScreen>("/search");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !s->body()->isBusy(); }));
    EXPECT_EQ(s->body()->message(), "Search");  // empty query: the empty state
    // Three blanks are trimmed to an empty query, so the page stays in its empty state and does
    // not search.
    type(s, "   ");
    EXPECT_EQ(s->query(), "");
    EXPECT_EQ(s->body()->message(), "Search");
    EXPECT_FALSE(s->searchField()->clearButton()->isVisible());  // blanks: nothing to clear

    type(s, " ACME ");
    EXPECT_EQ(s->query(), "acme");
    EXPECT_TRUE(s->searchField()->clearButton()->isVisible());
    EXPECT_TRUE(s->body()->isShowingContent());
    // The first tab lists the kinds one after another: customers, suppliers, invoices, purchases,
    // expenses and inventory. The invoice is here because of its note "For acme", which its title
    // does not show.
    EXPECT_EQ(s->results(0)->titles(), (QStringList{"Acme Traders", "Bilal Stores", "Acme Kiosk", "Acme Wholesale", "Invoice INV-0001",
                                                    "Purchase ACME-B7", "Acme van fuel", "Acme Rice"}));
    EXPECT_EQ(s->results(1)->titles(), (QStringList{"Acme Traders", "Bilal Stores", "Acme Kiosk"}));
    EXPECT_EQ(s->results(4)->titles(), QStringList{"Purchase ACME-B7"});
    // No other company's rows, in any tab.
    for (int i = 0; i < SearchScreen::tabCount; ++i)
        for (const QString& route : s->results(i)->routes()) EXPECT_FALSE(route.contains("c2-")) << route.toStdString();

    type(s, "zzz");
    EXPECT_EQ(s->results(0)->body()->message(), "No results found");

    // A hit opens its record on top; Back returns to the same query and tab.
    type(s, "acme");
    // Tab 0 holds all kinds and the others follow in the order above, so 3 is invoices and 4 is
    // purchases.
    s->tabs()->setCurrentIndex(3);
    CardList* invoices = s->results(3)->list();
    ASSERT_EQ(invoices->rows().size(), 1);
    // Sends the list's own signal with the key of the row, which stands in for a click and does
    // not depend on where the row is drawn.
    emit invoices->activated(invoices->rows().first()->key());
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/c1-in1"; }));
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/search"; }));
    auto* back = qobject_cast<SearchScreen*>(router().currentPage());
    // It must be the same page object, not a new one with the same route. That is how the query
    // and the tab survive the visit to the record.
    ASSERT_EQ(back, s);
    EXPECT_EQ(back->query(), "acme");
    EXPECT_EQ(back->tabs()->currentIndex(), 3);
}

TEST_F(SearchScreenTest, AnOlderAnswerIsDroppedWhenANewerQueryIsOnItsWay) {
    seed();
    auto* s = open<SearchScreen>("/search");
    ASSERT_TRUE(waitUntil([&] { return !s->body()->isBusy(); }));
    SearchResultList* list = s->results(1);
    // Counts the answers the list really shows, so a dropped one must leave no trace here.
    QSignalSpy shown(list, &SearchResultList::searched);
    // The database is held, so the first answer cannot come before the second query is asked.
    auto held = std::make_shared<QSemaphore>(0);
    // The semaphore starts at zero, so this job blocks the database until the release below, and
    // both searches have to queue behind it. The shared pointer keeps the semaphore alive for as
    // long as the job or the test needs it.
    QFuture<void> hold = db()->run([held](Connection&) { held->acquire(); });
    list->search(companyId, "bilal");
    list->search(companyId, "kiosk");
    // Must come after both searches are asked, otherwise the first could be answered while it is
    // still the newest. The test would also hang here without it.
    held->release();
    ASSERT_TRUE(waitUntil([&] { return hold.isFinished() && !list->isSearching(); }));
    // Leaves time for a late answer to "bilal", which would raise the count to two or replace the
    // title.
    testing::settle(100);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(list->titles(), QStringList{"Acme Kiosk"});
}

// The subtitle of a customer is the e-mail address, else the phone, else the name of the kind.
// Amounts keep at least one decimal, so 1500 becomes "1500.0" and 1234.5 stays as it is. An
// expense has no currency in front, and its route is the plain list without an id.
TEST_F(SearchScreenTest, SubtitlesOfEachKind) {
    struct Case {
        SearchHit hit;
        QString title, subtitle, label, route;
    } cases[] = {
        {{.kind = "customer", .id = "a", .text = "Acme", .email = "a@b.c", .phone = "+92"}, "Acme", "a@b.c", "Customers", "/customers/detail/a"},
        {{.kind = "customer", .id = "a", .text = "Acme", .phone = "+92"}, "Acme", "+92", "Customers", "/customers/detail/a"},
        {{.kind = "customer", .id = "a", .text = "Acme"}, "Acme", "Customers", "Customers", "/customers/detail/a"},
        {{.kind = "supplier", .id = "s", .text = "Noor"}, "Noor", "Suppliers", "Suppliers", "/suppliers/detail/s"},
        {{.kind = "invoice", .id = "i", .text = "INV-1", .currency = "USD", .amount = 1500, .status = "paid"},
         "Invoice INV-1", "USD 1500.0 \u2022 PAID", "Invoices", "/invoices/detail/i"},
        {{.kind = "purchase", .id = "b", .text = "BILL-2", .currency = "PKR", .amount = 1234.5, .status = "draft"},
         "Purchase BILL-2", "PKR 1234.5 \u2022 DRAFT", "Purchases", "/purchases/detail/b"},
        {{.kind = "expense", .id = "e", .text = "Fuel", .amount = 40, .status = "paid"}, "Fuel", "40.0 \u2022 PAID", "Expenses", "/expenses"},
        {{.kind = "inventory", .id = "p", .text = "Rice", .type = "product", .code = "R-1"}, "Rice", "PRODUCT \u2022 Product Code: R-1",
         "Inventory", "/inventory/detail/p"},
    };
    for (const Case& c : cases) {
        const auto card = SearchScreen::describe(c.hit);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.subtitle, c.subtitle);
        EXPECT_EQ(card.label, c.label);
        EXPECT_EQ(card.route, c.route);
    }
}

TEST_F(SearchScreenTest, WithoutABusinessNothingIsSearched) {
    // Opened without seed(), so there is neither a company nor an active account.
    auto* s = open<SearchScreen>("/search");
    ASSERT_TRUE(waitUntil([&] { return !s->body()->isBusy(); }));
    type(s, "acme");
    // This differs from "No results found", which is shown when a search ran and matched nothing.
    EXPECT_EQ(s->body()->message(), "No data available");
    for (int i = 0; i < SearchScreen::tabCount; ++i) EXPECT_TRUE(s->results(i)->titles().isEmpty());
}

TEST_F(SearchScreenTest, Screenshots) {
    seed();
    // Indexed by tab number below, so the names must stay in the order of the tabs, with one for
    // each of them.
    const char* names[] = {"all", "customers", "suppliers", "invoices", "purchases", "expenses", "inventory"};
    shootLooks("search_empty", [&]() -> QWidget* {
        auto* s = open<SearchScreen>("/search");
        waitUntil([&] { return !s->body()->isBusy(); });
        return s;
    });
    for (int tab = 0; tab < SearchScreen::tabCount; ++tab)
        shootLooks(QString("search_") + names[tab], [&]() -> QWidget* {
            // Leaves the search page first, so that each picture starts from a newly opened one
            // and not from the query and tab of the last.
            router().go("/dashboard");
            auto* s = open<SearchScreen>("/search");
            waitUntil([&] { return !s->body()->isBusy(); });
            type(s, "acme");
            s->tabs()->setCurrentIndex(tab);
            return s;
        });
}

}  // namespace
}  // namespace kesto
