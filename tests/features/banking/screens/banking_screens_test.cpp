/*
 * Drives the banking list, the statement, the withdrawal form and the create form through the real
 * router, with a test database behind them. The fixture seeds one company and makes it the active
 * one; tests then add rows through the repository or straight into the tables, open a page with
 * open(), act on its widgets and compare both the screen and the stored rows. Screens load and
 * refresh asynchronously, so a change is awaited with waitUntil, while settle gives an unwanted
 * second effect time to show. Theme, language and the logo loader are shared by the whole process,
 * so the fixture puts them back after a test.
 */
#include "features/banking/screens/bank_account_detail_screen.h"
#include "features/banking/screens/banking_list_screen.h"
#include "features/banking/screens/create_bank_account_screen.h"
#include "shared/widgets/text_input_field.h"
#include "features/banking/screens/withdraw_screen.h"

#include "cells_test.h"
#include "held_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/account_service.h"
#include "features/banking/data/bank_logo_loader.h"
#include "features/banking/data/banking_providers.h"
#include "features/banking/widgets/bank_logo_view.h"
#include "features/banking/widgets/banking_parts.h"
#include "logo_server.h"
#include "screenshot.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"
#include "wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QUuid>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

// The seeded company's id. SetUp also stores it as the active account, so rows written under it
// are the ones the screens show.
const QString company = QStringLiteral("co-1");

class BankingScreensTest : public testing::CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        AppLocalization::instance().setLanguage(QStringLiteral("en"));
        BankLogoLoader::setLoopbackHttpAllowed(true);
        BankLogoLoader::shared().clear();
        db = cells->read(databaseProvider);
        // The country and currency of this row matter to the tests: the create form preselects
        // both, and the cards of the list show their balances in this currency whatever the
        // account's own is.
        await(db->run([this](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = company,
                                                                  .name = QStringLiteral("Noor Traders"),
                                                                  .country = QStringLiteral("Pakistan"),
                                                                  .baseCurrency = QStringLiteral("PKR"),
                                                                  .createdAt = QStringLiteral("2026-01-01T09:00:00.000")}));
        }));
        // The seeded banks' logos live on the internet; tests stay on this machine.
        await(db->run([](Connection& c) { c.execute(QStringLiteral("UPDATE supported_banks SET logo_url = NULL")); }));
        // Set before a page is opened, because the screens take their company from the active
        // account.
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, company);
        repo = cells->read(bankingRepositoryProvider);
    }
    // Theme, language and the loopback permission would leak into the next test, also when this
    // one stopped at a failed assertion, so they are put back here and not at the end of the
    // tests. The fixture drops its own hold on the database and the repository before the base
    // class takes its part down.
    void TearDown() override {
        if (view) view->hide();
        NeumorphicTheme::setDark(false);
        NeumorphicTheme::apply(*qApp);
        AppLocalization::instance().setLanguage(QStringLiteral("en"));
        BankLogoLoader::setLoopbackHttpAllowed(false);
        db.reset();
        repo.reset();
        CellsTest::TearDown();
    }

    AppRouter& router() { return *cells->read(routerProvider); }
    // With push the page goes on top of the current one, which stays alive and comes back on pop;
    // without it the location is replaced, and the tests take a new pointer afterwards. The result
    // is null if no page of the wanted type turns up in time. A page of that type that is already
    // current satisfies the wait at once, so a test that reopens a form first waits for the old
    // one to leave.
    template <typename Screen>
    Screen* open(const QString& location, bool push = false) {
        if (push)
            router().push(location);
        else
            router().go(location);
        view = router().view();
        // A fixed size keeps the layout and the screenshots the same from run to run.
        view->resize(1280, 800);
        view->show();
        Screen* screen = nullptr;
        waitUntil([&] { return (screen = qobject_cast<Screen*>(router().currentPage())) != nullptr; });
        return screen;
    }
    // A withdrawal is posted in a user's name. Tests that expect one to succeed call this first,
    // and the test of the missing user leaves it out.
    void addUser() {
        await(db->run([this](Connection& c) {
            c.insert(db->users(), UsersCompanion::insert({.id = QStringLiteral("user-1"),
                                                          .companyId = company,
                                                          .name = QStringLiteral("Owner"),
                                                          .email = QStringLiteral("owner@example.com"),
                                                          .passwordHash = QStringLiteral("x"),
                                                          .createdAt = QStringLiteral("2026-01-01T09:00:00.000")}));
        }));
    }
    QString addLedgerAccount(const QString& code, const QString& type, const QString& name) {
        // The id follows from the code, "5000" giving "acc-5000", and is returned so that a test
        // can name the account as a withdrawal target.
        const QString id = QStringLiteral("acc-") + code;
        await(db->run([&](Connection& c) {
            c.insert(db->accounts(), AccountsCompanion::insert({.id = id,
                                                                .companyId = company,
                                                                .code = code,
                                                                .name = name,
                                                                .type = type,
                                                                .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
        }));
        return id;
    }
    // The name doubles as the id, so createBank can be handed a bank's name as its bankId. Without
    // a logo address the bank is shown with the plain icon.
    void addSupportedBank(const QString& name, const QString& country, std::optional<QString> logo) {
        await(db->run([&](Connection& c) {
            c.insert(db->supportedBanks(),
                     SupportedBanksCompanion::insert({.id = name, .name = name, .country = country, .logoUrl = logo}));
        }));
    }
    // Goes through the repository and not the table, so the ledger account belonging to the bank
    // is made as well: an account named "Main" appears in the chart as "1000-MAIN". The row
    // returned is the newest by creation time.
    BankAccount createBank(const QString& name, double opening, const QString& currency = QStringLiteral("PKR"),
                           std::optional<QString> bankId = std::nullopt, const QString& type = QStringLiteral("savings")) {
        await(repo->create({.accountName = name,
                            .accountNumber = QStringLiteral("0012-3456"),
                            .accountType = type,
                            .bankId = bankId,
                            .bankName = bankId.value_or(QStringLiteral("Meezan Bank")),
                            .companyId = company,
                            .currency = currency,
                            .openingBalance = opening}));
        return banks().last();
    }
    QList<BankAccount> banks() {
        return await(db->run([this](Connection& c) {
            const auto& ba = db->bankAccounts();
            return Select(ba).where(ba.companyId().equals(company)).orderBy({ba.createdAt().asc()}).get(c);
        }));
    }
    // Writes a statement row directly, past the ledger, so nothing computes the balance: the
    // caller has to pass one that fits. Debit is money in and credit money out, as in 1000 with a
    // credit of 250 giving 750. The stamp decides the order among lines of the same date.
    void addLine(const QString& bankId, const QString& date, double debit, double credit, double balance,
                 const QString& description, const QString& stamp) {
        await(db->run([&](Connection& c) {
            c.insert(db->bankTransactions(), BankTransactionsCompanion::insert({.id = QUuid::createUuid().toString(),
                                                                                 .bankAccountId = bankId,
                                                                                 .transactionDate = date,
                                                                                 .description = description,
                                                                                 .debit = debit,
                                                                                 .credit = credit,
                                                                                 .balance = balance,
                                                                                 .createdAt = stamp}));
        }));
    }
    QList<BankTransaction> statement(const QString& bankId) {
        return await(db->run([&](Connection& c) {
            const auto& bt = db->bankTransactions();
            return Select(bt).where(bt.bankAccountId().equals(bankId)).get(c);
        }));
    }
    // Searches from the window down, since a snack bar need not sit inside the page. Bars that are
    // hidden are passed over, and an empty text means that none is showing.
    QString snack() {
        for (SnackBar* bar : view->window()->findChildren<SnackBar*>())
            if (bar->isVisible()) return bar->text();
        return {};
    }
    static QString cell(QTableView* table, int row, int column, int role = Qt::DisplayRole) {
        return table->model()->index(row, column).data(role).toString();
    }
    // Takes the same picture in light, dark and Arabic. The callback runs after the look is set,
    // so the page is built in that look from the start. It usually replaces the page, so callers
    // capture their screen pointer by reference and let the callback renew it; a pointer from
    // before would be stale.
    void shoot(const QString& name, const std::function<void()>& build) {
        const std::pair<const char*, std::pair<bool, const char*>> looks[] = {
            {"_light", {false, "en"}}, {"_dark", {true, "en"}}, {"_arabic", {false, "ar"}}};
        for (const auto& [suffix, look] : looks) {
            NeumorphicTheme::setDark(look.first);
            NeumorphicTheme::apply(*qApp);
            // The provider holds the app's own idea of the theme and the lines above set the
            // painted one; both are changed together so that they agree.
            cells->notifier(themeModeProvider).toggle(look.first);
            AppLocalization::instance().setLanguage(QString::fromLatin1(look.second));
            build();
            settle(250);  // shadows and fades finish
            EXPECT_FALSE(testing::saveScreenshot(*view, name + QString::fromLatin1(suffix)).isEmpty());
        }
        // Back to light and English before the test goes on, since later expectations compare
        // English texts and light colours.
        NeumorphicTheme::setDark(false);
        NeumorphicTheme::apply(*qApp);
        cells->notifier(themeModeProvider).toggle(false);
        AppLocalization::instance().setLanguage(QStringLiteral("en"));
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<BankingRepository> repo;
    QWidget* view = nullptr;
};

TEST_F(BankingScreensTest, ListShowsTheAddTileAndAnEmptyNotice) {
    auto* screen = open<BankingListScreen>("/banking");
    ASSERT_TRUE(waitUntil([&] { return screen->messageShown() == QStringLiteral("No bank accounts yet"); }));
    EXPECT_TRUE(screen->addTile()->isVisibleTo(screen));
    QTest::mouseClick(screen->addTile(), Qt::LeftButton);
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/banking/create"));
}

TEST_F(BankingScreensTest, CardsShowBalancesInTheBaseCurrencyWithSignColoursAndLogos) {
    testing::LogoServer server;
    server.replies["/meezan.png"] = {200, "Content-Type: image/png\r\n", testing::LogoServer::png({48, 48}, QColor(0, 128, 96))};
    addSupportedBank(QStringLiteral("Loopback Bank"), QStringLiteral("Pakistan"), server.url("/meezan.png"));
    addSupportedBank(QStringLiteral("Logo-less Bank"), QStringLiteral("Pakistan"), std::nullopt);
    const BankAccount withLogo = createBank(QStringLiteral("Main a/c"), 0.0, QStringLiteral("USD"), QStringLiteral("Loopback Bank"));
    const BankAccount noLogo = createBank(QStringLiteral("Petty Cash"), 0.0, QStringLiteral("PKR"), QStringLiteral("Logo-less Bank"), "current");
    const BankAccount typed = createBank(QStringLiteral("Savings"), 125000.5);
    // One cent below zero is the smallest amount that has to turn the balance red; the zero
    // balance of the first account still counts as green.
    addLine(noLogo.id(), "2026-06-15", 0, 0.01, -0.01, "fee", "2026-06-15T10:00:00.000");

    auto* screen = open<BankingListScreen>("/banking");
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 3; }));
    struct Expect {
        QString id;
        QString balance;
        QColor colour;
        bool logo;
    };
    const Expect expected[] = {
        {withLogo.id(), "PKR 0.00", QColor(0xFF057A55), true},  // base currency, not the account's USD
        {noLogo.id(), "PKR -0.01", QColor(0xFFE02424), false},
        {typed.id(), "PKR 125,000.50", QColor(0xFF057A55), false},
    };
    // A card shows the plain icon until its logo has arrived, so checking sooner could fail by
    // chance.
    ASSERT_TRUE(waitUntil([&] { return BankLogoLoader::shared().state(server.url("/meezan.png")) == BankLogoLoader::State::Ready; }));
    for (const Expect& e : expected) {
        // Looked up by the account id in the object name, so the expectations do not depend on the
        // order of the cards.
        ClickableBox* card = screen->findChild<ClickableBox*>(QStringLiteral("bankCard_") + e.id);
        ASSERT_NE(card, nullptr);
        auto* balance = card->findChild<QLabel*>(QStringLiteral("balance"));
        EXPECT_EQ(balance->text(), e.balance);
        EXPECT_EQ(balance->palette().color(QPalette::WindowText), e.colour) << e.balance.toStdString();
        EXPECT_EQ(card->findChild<BankLogoView*>()->showsLogo(), e.logo) << e.balance.toStdString();
    }
    EXPECT_NE(screen->findChild<ClickableBox*>(QStringLiteral("bankCard_") + noLogo.id())->findChild<QLabel*>(QStringLiteral("accountTypeBadge")), nullptr);
    EXPECT_EQ(server.requests.value("/meezan.png"), 1);

    // The list is live: a new line re-reads the balances.
    addLine(typed.id(), "2026-06-15", 0, 500.5, 124500, "cheque", "2026-06-15T11:00:00.000");
    ASSERT_TRUE(waitUntil([&] {
        auto* c = screen->findChild<ClickableBox*>(QStringLiteral("bankCard_") + typed.id());
        return c && c->findChild<QLabel*>(QStringLiteral("balance"))->text() == QStringLiteral("PKR 124,500.00");
    }));

    shoot(QStringLiteral("banking_list"), [&] {
        screen = open<BankingListScreen>("/banking");
        waitUntil([&] { return screen->cards().size() == 3; });
    });

    // The screenshots opened the list anew, so the card is looked up on the screen the callback
    // left behind.
    auto* card = screen->findChild<ClickableBox*>(QStringLiteral("bankCard_") + typed.id());
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/banking/detail/") + typed.id());
}

TEST_F(BankingScreensTest, CardsGroupTheirBalancesWhileTheStatementHeaderWritesThemPlain) {
    struct Case {
        double opening;
        double out;
        QString card;
        QString header;
    };
    // 1234567.125 is exact in binary and so a true tie, which goes up to .13. 100 less 100.004 is
    // -0.004, which rounds to zero and must lose its sign. 999.995 carries through all the digits,
    // so the card gains a separator where the header has none.
    const Case cases[] = {
        {232000.0, 0.0, "PKR 232,000.00", "PKR 232000.00"},
        {0.0, 232000.0, "PKR -232,000.00", "PKR -232000.00"},
        {1234567.125, 0.0, "PKR 1,234,567.13", "PKR 1234567.13"},  // ties away from zero
        {100.0, 100.004, "PKR 0.00", "PKR 0.00"},                     // no "-0.00"
        {999.995, 0.0, "PKR 1,000.00", "PKR 1000.00"},
    };
    QList<BankAccount> made;
    for (const Case& k : cases) {
        made.append(createBank(QStringLiteral("Acct %1").arg(made.size()), k.opening));
        // A case with nothing going out gets no line, so its balance comes from the opening alone;
        // the others take the balance of their one line.
        if (k.out > 0) addLine(made.last().id(), "2026-06-15", 0, k.out, k.opening - k.out, "out", "2026-06-15T10:00:00.000");
    }
    auto* list = open<BankingListScreen>("/banking");
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == int(std::size(cases)); }));
    for (int i = 0; i < made.size(); ++i) {
        auto* card = list->findChild<ClickableBox*>(QStringLiteral("bankCard_") + made[i].id());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("balance"))->text(), cases[i].card);
        auto* detail = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + made[i].id());
        EXPECT_TRUE(waitUntil([&] { return detail->headerBalanceText() == cases[i].header; }))
            << detail->headerBalanceText().toStdString() << " for " << cases[i].header.toStdString();
        // Opening the statement replaced the list, so the pointer is renewed before the next round
        // looks for its card.
        list = open<BankingListScreen>("/banking");
        ASSERT_TRUE(waitUntil([&] { return list->cards().size() == int(std::size(cases)); }));
    }
}

TEST_F(BankingScreensTest, StatementRoundsSignsAndColoursItsLinesNewestFirst) {
    const BankAccount a = createBank(QStringLiteral("Current"), 1000.0, QStringLiteral("AED"));
    addLine(a.id(), "2026-12-14", 0, 250, 750, "Withdrawal: rent for the shop on the main road, paid in cash at the branch",
            "2026-12-14T09:00:00.000");
    addLine(a.id(), "2026-12-14", 99.6, 0, 849.6, "Deposit", "2026-12-14T12:00:00.000");
    // The oldest line is written last, and the two of 14 December from early to late, so an
    // unsorted table could not pass. The header has to take 849.60 from the newest line and not
    // from the one inserted last.
    addLine(a.id(), "2026-11-02", 0, 0, 1000, "Opening check", "2026-11-02T08:00:00.000");

    auto* screen = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
    ASSERT_TRUE(waitUntil([&] { return screen->statementTable()->model()->rowCount() == 3; }));
    EXPECT_EQ(screen->headerBalanceText(), QStringLiteral("AED 849.60"));  // the account's own currency, no grouping
    QTableView* t = screen->statementTable();
    EXPECT_EQ(cell(t, 0, 0), QStringLiteral("12-14"));
    // 99.6 becomes +100 and, two cells on, 849.6 becomes 850, while the header keeps the cents of
    // the same balance.
    EXPECT_EQ(cell(t, 0, 2), QStringLiteral("+100"));  // rounded, not cut
    EXPECT_EQ(t->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFF057A55));
    EXPECT_EQ(cell(t, 0, 3), QStringLiteral("850"));
    EXPECT_EQ(cell(t, 1, 2), QStringLiteral("-250"));
    EXPECT_EQ(t->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFFE02424));
    // The whole description in the model; the view cuts it at 150 units (and the cell's padding).
    EXPECT_EQ(cell(t, 1, 1), QStringLiteral("Withdrawal: rent for the shop on the main road, paid in cash at the branch"));
    // 150 for the text and 14 of padding on either side make 178.
    EXPECT_EQ(t->columnWidth(1), 150 + 2 * 14);
    EXPECT_EQ(cell(t, 2, 0), QStringLiteral("11-02"));
    EXPECT_EQ(t->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Balance"));

    shoot(QStringLiteral("bank_statement"), [&] {
        screen = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
        waitUntil([&] { return screen->statementTable()->model()->rowCount() == 3; });
    });

    // An id without an account ends in a message on the page instead of an empty statement.
    auto* unknown = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/nope"));
    EXPECT_TRUE(waitUntil([&] { return unknown->messageShown() == QStringLiteral("Error: Bad state: No element"); }))
        << unknown->messageShown().toStdString();
}

// Where the ink of a statement cell starts and ends, and how tall it is within a few pixels of
// each end: the dots of an ellipsis are short, a capital letter is tall.
struct InkEnds {
    // Both stay zero when the cell holds no ink at all.
    int startHeight = 0, endHeight = 0;
};
// Works on the painted pixels, because the model holds the whole text and cannot tell where the
// view cut it. The background is sampled just inside the cell's corner; the first and last columns
// with ink then mark the ends, whose heights are measured.
static InkEnds inkEnds(QTableView* table, const QModelIndex& index) {
    const QImage image = table->viewport()->grab().toImage();
    const QRect cellRect = table->visualRect(index).adjusted(0, 0, 0, -3);  // above the row's line
    const QColor background = image.pixelColor(cellRect.topLeft() + QPoint(2, 2));
    // A pixel counts as ink when its lightness differs from the background by more than 40, which
    // leaves out the faint edges of smoothed letters.
    auto inked = [&](int x, int y) { return std::abs(image.pixelColor(x, y).lightness() - background.lightness()) > 40; };
    int left = -1, right = -1;
    for (int x = cellRect.left(); x <= cellRect.right(); ++x)
        for (int y = cellRect.top(); y <= cellRect.bottom(); ++y)
            if (inked(x, y)) {
                if (left < 0) left = x;
                right = x;
            }
    auto height = [&](int from, int to) {
        // Starts with an empty span, top below bottom, so that the first inked pixel sets both.
        // Without ink the difference is negative and the result is held at 0: for rows 0 to 30 it
        // would be -1 - 31 + 1 = -31.
        int top = cellRect.bottom() + 1, bottom = cellRect.top() - 1;
        for (int x = from; x <= to; ++x)
            for (int y = cellRect.top(); y <= cellRect.bottom(); ++y)
                if (inked(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        return std::max(0, bottom - top + 1);
    };
    if (left < 0) return {};
    // Six columns at the left are enough to catch the slope of a capital letter; three at the
    // right keep the measure to the last dot and out of the letters before it.
    return {height(left, left + 5), height(right - 2, right)};
}

// An English line cut short in Arabic ends in "..." at its right, where it stops reading.
TEST_F(BankingScreensTest, ACutDescriptionEndsInItsEllipsisAtItsOwnEndInEveryLanguage) {
    const BankAccount a = createBank(QStringLiteral("Current"), 1000.0);
    addLine(a.id(), "2026-12-14", 0, 250, 750, "Withdrawal rent for the shop on the main road paid in cash",
            "2026-12-14T09:00:00.000");
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        AppLocalization::instance().setLanguage(QString::fromLatin1(language));
        auto* screen = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
        ASSERT_TRUE(waitUntil([&] { return screen->statementTable()->model()->rowCount() == 1; }));
        settle(100);
        QTableView* t = screen->statementTable();
        EXPECT_EQ(t->columnWidth(1), 150 + 2 * 14);
        const InkEnds ends = inkEnds(t, t->model()->index(0, 1));
        // Laid out from right to left, the line would have its dots at the left and this height
        // would drop to that of a dot. Checking both ends therefore fixes the side on which the
        // text was cut.
        EXPECT_GE(ends.startHeight, 7) << "the W of Withdrawal at the left";
        EXPECT_GT(ends.endHeight, 0);
        EXPECT_LE(ends.endHeight, 4) << "a dot of the ellipsis at the right";
    }
}

// The targets follow the chart: an account added while the screen is open, or since it was
// last open, is offered at once, and the one chosen stays chosen.
TEST_F(BankingScreensTest, WithdrawalTargetsFollowTheChartAsItChanges) {
    addUser();
    addLedgerAccount("5000", "expense", "Office Expenses");
    const BankAccount a = createBank(QStringLiteral("Main"), 1000.0);
    // The statement is opened first so that the form lies on top of it and pop has a page to
    // return to.
    auto* detail = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
    ASSERT_TRUE(detail);
    auto* screen = open<WithdrawScreen>(QStringLiteral("/banking/withdraw/") + a.id(), true);
    ASSERT_TRUE(waitUntil([&] { return screen->accountBox()->count() == 1; }));
    // Code 3100 sorts before 5000, so the chosen account moves from place 0 to place 1. The checks
    // below show that the choice follows the account and not its place; the income account is no
    // target, which keeps the count at 2.
    addLedgerAccount("3100", "equity", "Owner Drawings");
    addLedgerAccount("4000", "income", "Sales");
    ASSERT_TRUE(waitUntil([&] { return screen->accountBox()->count() == 2; }));
    EXPECT_EQ(screen->accountBox()->itemText(0), QStringLiteral("3100 - Owner Drawings"));
    EXPECT_EQ(screen->accountBox()->currentText(), QStringLiteral("5000 - Office Expenses"));
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return router().currentPage() == detail; }));
    // Added while no form is open; the next form has to offer it too, in third place after 3100
    // and 5000.
    addLedgerAccount("6200", "expense", "Fuel");
    screen = open<WithdrawScreen>(QStringLiteral("/banking/withdraw/") + a.id(), true);
    ASSERT_TRUE(waitUntil([&] { return screen->accountBox()->count() == 3; }));
    EXPECT_EQ(screen->accountBox()->itemText(2), QStringLiteral("6200 - Fuel"));
}

// The heading over the statement says what it is, through a theme switch and a language
// change; the statement scrolls from the keyboard like any page.
TEST_F(BankingScreensTest, StatementHeadingIsShownAndTheTableScrollsFromTheKeyboard) {
    const BankAccount a = createBank(QStringLiteral("Current"), 1000.0);
    // Sixty lines are more than the table can show at once, which the scroll checks need. The days
    // run from 01 to 28 and start again, so the dates stay valid, and the minutes from 00 to 59
    // give each line its own stamp.
    for (int i = 0; i < 60; ++i)
        addLine(a.id(), QStringLiteral("2026-11-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 10, 0, 1000 + 10 * i,
                QStringLiteral("Sale %1").arg(i), QStringLiteral("2026-11-01T09:%1:00.000").arg(i % 60, 2, 10, QLatin1Char('0')));
    auto* screen = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
    ASSERT_TRUE(waitUntil([&] { return screen->statementTable()->model()->rowCount() == 60; }));
    auto* heading = screen->findChild<TextLabel*>(QStringLiteral("transactionHistoryHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Transaction History"));
    cells->notifier(themeModeProvider).toggle(true);
    NeumorphicTheme::apply(*qApp);
    settle(50);
    EXPECT_EQ(heading->text(), QStringLiteral("Transaction History"));
    AppLocalization::instance().setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(heading->fullText(), tx("transaction_history"));
    // A missing translation that fell back on the English text would pass the check above, since
    // both sides would be equal; this one catches it.
    EXPECT_NE(heading->fullText(), QStringLiteral("Transaction History"));
    AppLocalization::instance().setLanguage(QStringLiteral("en"));
    cells->notifier(themeModeProvider).toggle(false);
    NeumorphicTheme::apply(*qApp);

    QTableView* table = screen->statementTable();
    QScrollBar* bar = table->verticalScrollBar();
    // Without a range to scroll, the key checks below would mean nothing, so the test stops here.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(table->focusPolicy() & Qt::TabFocus);  // Tab reaches it
    // The very first press has to move the view; a table that merely moved a current row would
    // still stand at 0 while that row is in sight.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(table, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(table, Qt::Key_PageUp);
    EXPECT_LT(bar->value(), bar->maximum());
    QTest::keyClick(table, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(BankingScreensTest, WithdrawalPostsOnceAndUpdatesTheStatementAndItsHeader) {
    addUser();
    addLedgerAccount("5000", "expense", "Office Expenses");
    const QString drawings = addLedgerAccount("3100", "equity", "Owner Drawings");
    // The asset and the income account are there to be left out: the form may offer only the other
    // two.
    addLedgerAccount("1200", "asset", "Receivables");
    addLedgerAccount("4000", "income", "Sales");
    const BankAccount a = createBank(QStringLiteral("Main"), 1000.0);

    auto* detail = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
    // An opening balance of 1000 brings no statement line, yet the header already shows it.
    ASSERT_TRUE(waitUntil([&] { return detail->messageShown() == QStringLiteral("No transactions yet"); }));
    EXPECT_EQ(detail->headerBalanceText(), QStringLiteral("PKR 1000.00"));
    // Pressed as a user would. The form opens on top of the statement, so the detail pointer stays
    // good for the checks after the withdrawal.
    QTest::mouseClick(detail->findChild<QToolButton*>(QStringLiteral("withdrawButton")), Qt::LeftButton);
    ASSERT_EQ(router().currentLocation(), QStringLiteral("/banking/withdraw/") + a.id());
    auto* screen = qobject_cast<WithdrawScreen*>(router().currentPage());
    ASSERT_NE(screen, nullptr);
    // The statement's button says what it does; the form names the account it draws from.
    EXPECT_EQ(detail->findChild<QToolButton*>(QStringLiteral("withdrawButton"))->text(), QStringLiteral("Withdraw Funds"));
    EXPECT_TRUE(waitUntil([&] { return screen->sourceText() == QStringLiteral("Main · Meezan Bank\nCurrent Balance: PKR 1,000.00"); }))
        << screen->sourceText().toStdString();
    // Only equity and expense accounts, in code order, the lowest preselected.
    ASSERT_TRUE(waitUntil([&] { return screen->accountBox()->count() == 2; }));
    EXPECT_EQ(screen->accountBox()->itemText(0), QStringLiteral("3100 - Owner Drawings"));
    EXPECT_EQ(screen->accountBox()->itemText(1), QStringLiteral("5000 - Office Expenses"));
    EXPECT_EQ(screen->accountBox()->currentIndex(), 0);

    // Nothing happens for amounts that are not positive numbers.
    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("abc"), QStringLiteral("nan"), QString()}) {
        screen->amountField()->setText(bad);
        screen->confirmButton()->click();
        // There is no event to wait for when nothing should happen, so a withdrawal started by
        // mistake gets time to show itself.
        settle(100);
        EXPECT_EQ(router().currentPage(), screen) << bad.toStdString();
        EXPECT_EQ(snack(), tx("enter_amount_above_zero")) << "the press says why nothing happened";
    }
    EXPECT_TRUE(statement(a.id()).isEmpty());

    screen->amountField()->setText(QStringLiteral("250"));
    screen->confirmButton()->click();
    // Three presses in a row without a return to the event loop by the test; the single statement
    // line below proves that the later ones were ignored while the first was running.
    screen->confirmButton()->click();  // pressed again while the first runs
    QMetaObject::invokeMethod(screen->confirmButton(), "click");
    ASSERT_TRUE(waitUntil([&] { return router().currentPage() == detail; }));
    // A second withdrawal would perhaps be written after the page has closed, so the lines are
    // counted a little later.
    settle(200);
    const QList<BankTransaction> lines = statement(a.id());
    ASSERT_EQ(lines.size(), 1);
    // The first word is the prefix put before every description, the second the text the form
    // holds when the user leaves it alone.
    EXPECT_EQ(lines.first().description(), QStringLiteral("Withdrawal: Withdrawal"));
    EXPECT_DOUBLE_EQ(lines.first().credit(), 250.0);
    EXPECT_DOUBLE_EQ(lines.first().balance(), 750.0);
    EXPECT_EQ(await(db->run([&](Connection& c) {
                  const auto& jl = db->journalLines();
                  return Select(jl).where(jl.accountId().equals(drawings)).count(c);
              })),
              1);
    // The table shows the new line and the header the same balance.
    ASSERT_TRUE(waitUntil([&] { return detail->statementTable()->model()->rowCount() == 1; }));
    EXPECT_EQ(cell(detail->statementTable(), 0, 2), QStringLiteral("-250"));
    EXPECT_EQ(cell(detail->statementTable(), 0, 3), QStringLiteral("750"));
    EXPECT_TRUE(waitUntil([&] { return detail->headerBalanceText() == QStringLiteral("PKR 750.00"); }))
        << detail->headerBalanceText().toStdString();
    EXPECT_DOUBLE_EQ(await(repo->getRealTimeBalance(a.id())), 750.0);

}

// The opening balance lives only on the bank account (no journal entry is written for it), so the
// chart's ledger account and the statement agree for an account opened at zero: the withdrawal's entry
// and its bank line move both by the same amount.
TEST_F(BankingScreensTest, AfterAWithdrawalTheStatementAndTheChartShowTheSameBalance) {
    addUser();
    addLedgerAccount("1000", "asset", "Cash");
    addLedgerAccount("3100", "equity", "Owner Drawings");
    const QString rent = addLedgerAccount("6100", "expense", "Rent Expense");
    // Opened at zero, so the withdrawal is the one movement and both places have to show -2500.
    const BankAccount a = createBank(QStringLiteral("Main"), 0.0);
    await(repo->withdraw({.bankAccountId = a.id(), .description = QStringLiteral("Shop rent"), .targetAccountId = rent,
                          .createdBy = QStringLiteral("user-1"), .amount = 2500.0}));
    EXPECT_DOUBLE_EQ(await(repo->getRealTimeBalance(a.id())), -2500.0);

    auto* detail = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
    ASSERT_TRUE(waitUntil([&] { return detail->statementTable()->model()->rowCount() == 1; }));
    // Each place writes the money its own way: plain on the statement, grouped in the chart.
    EXPECT_TRUE(waitUntil([&] { return detail->headerBalanceText() == QStringLiteral("PKR -2500.00"); }))
        << detail->headerBalanceText().toStdString();
    EXPECT_EQ(cell(detail->statementTable(), 0, 3), QStringLiteral("-2500"));
    // This local hides the fixture's member of the same name. The lambda below captures it by
    // reference, so setting it anew after a change of page is enough to make the search look in
    // the right place.
    QWidget* view = router().view();
    // Gives an empty text as long as the tile or its label is missing, which lets waitUntil poll
    // it while the chart is loading.
    const auto chartBalance = [&](const QString& code) {
        auto* tile = view->findChild<QWidget*>(QStringLiteral("accountTile_") + code);
        auto* label = tile ? tile->findChild<QLabel*>(QStringLiteral("accountBalance")) : nullptr;
        return label ? label->text() : QString();
    };
    router().go(QStringLiteral("/accounts"));
    view = router().view();
    EXPECT_TRUE(waitUntil([&] { return chartBalance("1000-MAIN") == QStringLiteral("PKR -2,500.00"); }))
        << chartBalance("1000-MAIN").toStdString();
    // The other side of the same entry: the bank falls by 2500 and the expense grows by 2500.
    EXPECT_EQ(chartBalance("6100"), QStringLiteral("PKR 2,500.00"));

    shoot(QStringLiteral("bank_statement_after_withdrawal"), [&] {
        auto* shown = open<BankAccountDetailScreen>(QStringLiteral("/banking/detail/") + a.id());
        // The rows and the header may arrive at different moments, so the picture waits for both.
        waitUntil([&] { return shown->statementTable()->model()->rowCount() == 1 && !shown->headerBalanceText().isEmpty(); });
    });
    shoot(QStringLiteral("chart_after_withdrawal"), [&] {
        router().go(QStringLiteral("/accounts"));
        view = router().view();
        waitUntil([&] { return chartBalance("1000-MAIN") == QStringLiteral("PKR -2,500.00"); });
    });
}

// Enter in the amount, the description or the closed account drop-down withdraws.
TEST_F(BankingScreensTest, WithdrawalSavesOnEnterFromEveryField) {
    addUser();
    addLedgerAccount("3100", "equity", "Owner Drawings");
    const BankAccount a = createBank(QStringLiteral("Main"), 1000.0);
    qsizetype expected = statement(a.id()).size();
    // The rounds take the amount, the description and the account drop-down in turn; the amount is
    // filled in each time because a new form is opened for each round.
    for (int field = 0; field < 3; ++field) {
        SCOPED_TRACE(field);
        auto* screen = open<WithdrawScreen>(QStringLiteral("/banking/withdraw/") + a.id(), true);
        ASSERT_TRUE(waitUntil([&] { return screen->accountBox()->count() == 1; }));
        screen->amountField()->setText(QStringLiteral("10"));
        // The casts give the three branches a common type, without which the conditional
        // expression would not compile.
        QWidget* target = field == 0 ? static_cast<QWidget*>(screen->amountField())
                          : field == 1 ? static_cast<QWidget*>(screen->descriptionField())
                                       : static_cast<QWidget*>(screen->accountBox());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        ++expected;
        ASSERT_TRUE(waitUntil([&] { return statement(a.id()).size() == expected; }));
        // The old form has to be gone before the next round, because open() takes a page of this
        // type that is already current for the new one.
        ASSERT_TRUE(waitUntil([&] { return router().currentPage() != screen; }));
    }
}

TEST_F(BankingScreensTest, WithdrawalWithoutAUserDoesNothing) {
    addLedgerAccount("3100", "equity", "Owner Drawings");
    const BankAccount a = createBank(QStringLiteral("Main"), 100.0);
    auto* screen = open<WithdrawScreen>(QStringLiteral("/banking/withdraw/") + a.id());
    ASSERT_TRUE(waitUntil([&] { return screen->accountBox()->count() == 1; }));
    screen->amountField()->setText(QStringLiteral("500"));  // above the balance is allowed, but there is no user
    screen->confirmButton()->click();
    // The press is over once the form is no longer busy; the pause after it gives a late write
    // time to appear before the empty statement is checked.
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    settle(100);
    EXPECT_TRUE(statement(a.id()).isEmpty());
    EXPECT_EQ(router().currentPage(), screen);
    shoot(QStringLiteral("withdraw_form"), [&] {
        // The form is opened anew for each look, so the amount has to be typed again to be in the
        // picture.
        screen = open<WithdrawScreen>(QStringLiteral("/banking/withdraw/") + a.id());
        waitUntil([&] { return screen->accountBox()->count() == 1; });
        screen->amountField()->setText(QStringLiteral("250"));
    });
}

TEST_F(BankingScreensTest, AFailedWithdrawalIsShownWritesNothingAndCanBeRetried) {
    addUser();
    addLedgerAccount("3100", "equity", "Owner Drawings");
    const BankAccount a = createBank(QStringLiteral("Main"), 100.0);
    // Makes the insert of a statement line fail inside the database, in the middle of the
    // withdrawal. The trigger's text has to come through to the snack bar, and the form has to
    // stay open with its amount and a working button.
    await(db->run([](Connection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_lines BEFORE INSERT ON bank_transactions BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));
    auto* screen = open<WithdrawScreen>(QStringLiteral("/banking/withdraw/") + a.id());
    ASSERT_TRUE(waitUntil([&] { return screen->accountBox()->count() == 1; }));
    screen->amountField()->setText(QStringLiteral("500"));
    screen->descriptionField()->setText(QStringLiteral("Owner's draw"));
    screen->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return snack().contains(QStringLiteral("disk full")); })) << snack().toStdString();
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(router().currentPage(), screen);
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("500"));
    EXPECT_TRUE(screen->confirmButton()->isEnabled());
    EXPECT_EQ(await(db->run([this](Connection& c) { return Select(db->journalEntries()).count(c); })), 0);

    // Once the statement can be written again, more than the balance may be taken out.
    await(db->run([](Connection& c) { c.execute(QStringLiteral("DROP TRIGGER refuse_lines")); }));
    // Pressed again without retyping, so the amount and description kept by the form are what is
    // saved: 100 - 500 = -400.
    screen->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return statement(a.id()).size() == 1; }));
    EXPECT_DOUBLE_EQ(statement(a.id()).first().balance(), -400.0);
    EXPECT_EQ(statement(a.id()).first().description(), QStringLiteral("Withdrawal: Owner's draw"));
}

TEST_F(BankingScreensTest, CreateFormOffersTheCompanysCountryAndSavesAPickedBank) {
    auto* screen = open<CreateBankAccountScreen>("/banking/create");
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->isVisibleTo(screen) && screen->bankBox()->count() > 0; }));
    EXPECT_EQ(screen->countryBox()->currentText(), QStringLiteral("Pakistan"));
    EXPECT_EQ(screen->countryBox()->count(), 33);
    EXPECT_EQ(screen->currencyBox()->currentText(), QStringLiteral("PKR"));
    EXPECT_EQ(screen->currencyBox()->count(), 28);
    EXPECT_EQ(screen->typeBox()->itemText(0), QStringLiteral("SAVINGS"));
    QStringList names;
    for (int i = 0; i < screen->bankBox()->count(); ++i) names.append(screen->bankBox()->itemText(i));
    QStringList sorted = names;
    // Compares the UTF-8 bytes, which is SQLite's default order for text and puts capitals before
    // small letters; a sort by the rules of a language could differ.
    std::sort(sorted.begin(), sorted.end(), [](const QString& x, const QString& y) { return x.toUtf8() < y.toUtf8(); });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("Meezan Bank Limited")));
    // No bank is chosen in advance, so the user has to pick one, as the first error below says.
    EXPECT_EQ(screen->bankBox()->currentIndex(), -1);

    shoot(QStringLiteral("bank_create"), [&] {
        screen = open<CreateBankAccountScreen>("/banking/create");
        waitUntil([&] { return screen->bankBox()->count() > 0; });
    });

    // Nothing filled in: the checks answer under their fields.
    screen->saveButton()->click();
    EXPECT_EQ(screen->fieldErrors(), (QStringList{"Please select a bank", "Please enter the account name"}));
    screen->bankBox()->setCurrentIndex(names.indexOf(QStringLiteral("Meezan Bank Limited")));
    // A combo box emits activated for a choice made by the user and not for setCurrentIndex, so
    // the signal is sent by hand; without it the form would not learn of the choice.
    emit screen->bankBox()->activated(names.indexOf(QStringLiteral("Meezan Bank Limited")));
    QTest::keyClicks(screen->accountNameField(), QStringLiteral(" Shop a/c "));
    // Cleared first so that the keys do not add to a figure already in the field. Of "5x0.5" the
    // letter and the point are dropped, which leaves 505.
    screen->openingBalanceField()->clear();
    QTest::keyClicks(screen->openingBalanceField(), QStringLiteral("5x0.5"));  // only digits get through
    // A limit left empty is saved as 0, as the last check of this test shows.
    screen->receiveLimitField()->clear();
    screen->currencyBox()->setCurrentText(QStringLiteral("USD"));
    {
        // The database is held by a job of the test, so the save cannot end before the second press.
        testing::HeldDatabase held(*db);
        screen->saveButton()->click();
        EXPECT_TRUE(screen->saveButton()->isBusy());
        screen->saveButton()->click();  // a second press while saving
    }
    // The hold on the database ended with the block above; a wait inside it would never see the
    // save finish.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BankingListScreen*>(router().currentPage()) != nullptr; }));
    // Gives a second account time to appear, should the second press have started another save.
    settle(200);
    const QList<BankAccount> saved = banks();
    ASSERT_EQ(saved.size(), 1);
    const BankAccount& b = saved.first();
    EXPECT_EQ(b.bankId(), std::optional<QString>(QStringLiteral("Meezan Bank Limited")));
    EXPECT_EQ(b.bankName(), QStringLiteral("Meezan Bank Limited"));
    EXPECT_EQ(b.manualBankName(), std::nullopt);
    // The name keeps the blanks typed around it, unlike the name of a bank typed by hand, which is
    // trimmed.
    EXPECT_EQ(b.accountName(), QStringLiteral(" Shop a/c "));
    EXPECT_EQ(b.currency(), QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(b.openingBalance(), 505.0);
    EXPECT_DOUBLE_EQ(b.dailyReceiveLimit(), 0.0);
}

// The country and currency drop-downs carry the globe and the currency icons, and Enter in any
// field saves as the button does.
TEST_F(BankingScreensTest, CreateFormIconsAndEnterSaves) {
    auto* screen = open<CreateBankAccountScreen>("/banking/create");
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() > 0; }));
    // Climbs from the combo box through its parents to the field that wraps it and reads the icon
    // there. A field without an icon yields nullopt, because qobject_cast of a null pointer is
    // null.
    auto iconOf = [](QComboBox* box) -> std::optional<AppIcon> {
        for (QWidget* w = box; w; w = w->parentWidget())
            if (auto* field = qobject_cast<ComboField*>(w))
                if (auto* glyph = qobject_cast<IconGlyph*>(field->leadingIcon())) return glyph->icon();
        return std::nullopt;
    };
    EXPECT_EQ(iconOf(screen->countryBox()), AppIcon::Globe);
    EXPECT_EQ(iconOf(screen->currencyBox()), AppIcon::CurrencyExchange);
    EXPECT_EQ(iconOf(screen->typeBox()), std::nullopt);
    {
        // Drawn before the country's name, at the field's start side.
        QComboBox* country = screen->countryBox();
        QWidget* glyph = nullptr;
        for (QWidget* w = country; w && !glyph; w = w->parentWidget())
            if (auto* field = qobject_cast<ComboField*>(w)) glyph = field->leadingIcon();
        ASSERT_NE(glyph, nullptr);
        EXPECT_TRUE(glyph->isVisibleTo(screen));
        // The two widgets may have different parents, so both corners are turned into the screen's
        // coordinates before they are compared. In English the start side is the left, hence the
        // smaller x.
        EXPECT_LT(glyph->mapTo(screen, QPoint()).x(), country->mapTo(screen, QPoint()).x());
    }

    // Enter in a field with a check failing: the checks answer, nothing is saved.
    screen->accountNameField()->setFocus();
    QTest::keyClick(screen->accountNameField(), Qt::Key_Return);
    EXPECT_EQ(screen->fieldErrors(), (QStringList{"Please select a bank", "Please enter the account name"}));
    // The place of the bank in the list is used again for the second form below, which offers the
    // same country's banks in the same order.
    const int meezan = screen->bankBox()->findText(QStringLiteral("Meezan Bank Limited"));
    screen->bankBox()->setCurrentIndex(meezan);
    emit screen->bankBox()->activated(meezan);
    QTest::keyClicks(screen->accountNameField(), QStringLiteral("Till"));
    // Enter on a closed drop-down saves too.
    screen->typeBox()->setFocus();
    QTest::keyClick(screen->typeBox(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return banks().size() == 1; }));
    EXPECT_EQ(banks().first().accountName(), QStringLiteral("Till"));
    // The first form has to give way to the list before another is opened, or open() could return
    // the old one.
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/banking"); }));

    screen = open<CreateBankAccountScreen>("/banking/create");
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() > 0; }));
    screen->bankBox()->setCurrentIndex(meezan);
    emit screen->bankBox()->activated(meezan);
    screen->accountNameField()->setText(QStringLiteral("Savings"));
    screen->sendLimitField()->setFocus();
    QTest::keyClicks(screen->sendLimitField(), QStringLiteral("5"));
    // Key_Enter is the key on the number pad, while the presses above use Key_Return, the main
    // one; both have to save.
    QTest::keyClick(screen->sendLimitField(), Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return banks().size() == 2; }));
}

// A limit or opening balance the books cannot keep to the cent is refused on its field and no
// account is written.
TEST_F(BankingScreensTest, CreateFormRefusesFiguresBeyondTheBooks) {
    auto* screen = open<CreateBankAccountScreen>("/banking/create");
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() > 0; }));
    // Typing the bank's name avoids the choice from the list, so the limit is the one thing left
    // that can be refused.
    screen->manualModeButton()->click();
    screen->manualBankField()->setText(QStringLiteral("Town Credit Union"));
    screen->accountNameField()->setText(QStringLiteral("Till"));
    // The error belongs to the field that wraps the line edit, so the search climbs to the nearest
    // TextInputField; it gives null if there is none, which the assertion below rules out.
    auto sendLimit = [&] {
        QWidget* w = screen->sendLimitField();
        while (w && !qobject_cast<TextInputField*>(w)) w = w->parentWidget();
        return qobject_cast<TextInputField*>(w);
    };
    ASSERT_NE(sendLimit(), nullptr);
    screen->sendLimitField()->clear();
    // Fourteen nines come to 9,999,999,999,999,900 cents. That is above 2^53, about
    // 9,007,199,254,740,992, from where a double no longer holds every whole number, so single
    // cents would be lost.
    QTest::keyClicks(screen->sendLimitField(), QStringLiteral("99999999999999"));
    screen->saveButton()->click();
    EXPECT_EQ(sendLimit()->error(),
              QStringLiteral("Too large for the books to keep to the cent"));
    EXPECT_TRUE(banks().isEmpty());
    screen->sendLimitField()->clear();
    QTest::keyClicks(screen->sendLimitField(), QStringLiteral("1000"));
    // With a figure in range the same form saves, so the earlier error does not stick.
    screen->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return banks().size() == 1; }));
    EXPECT_DOUBLE_EQ(banks().first().dailySendLimit(), 1000.0);
}

TEST_F(BankingScreensTest, CreateFormTypedBanks) {
    // After "not in the list": no bank id, both names trimmed.
    auto* screen = open<CreateBankAccountScreen>("/banking/create");
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() > 0; }));
    screen->manualModeButton()->click();
    EXPECT_TRUE(screen->manualBankField()->isVisibleTo(screen));
    EXPECT_TRUE(screen->backToListButton()->isVisibleTo(screen));
    screen->saveButton()->click();
    // In this mode the first error asks for a name to be entered and not for a choice from the
    // list.
    EXPECT_EQ(screen->fieldErrors(), (QStringList{"Please enter the bank name", "Please enter the account name"}));
    // Blanks get past the check under the field but trim down to nothing, so the refusal comes at
    // saving and as a snack bar.
    screen->manualBankField()->setText(QStringLiteral("   "));
    screen->accountNameField()->setText(QStringLiteral("Till"));
    screen->saveButton()->click();
    EXPECT_TRUE(waitUntil([&] { return snack() == QStringLiteral("Enter or select a bank"); }));
    screen->manualBankField()->setText(QStringLiteral("  Town Credit Union "));
    screen->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return banks().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/banking"); }));
    EXPECT_EQ(banks().first().bankId(), std::nullopt);
    EXPECT_EQ(banks().first().bankName(), QStringLiteral("Town Credit Union"));
    EXPECT_EQ(banks().first().manualBankName(), std::optional<QString>(QStringLiteral("Town Credit Union")));

    // A country without supported banks: the typed name without the way back; manual name stays empty.
    addSupportedBank(QStringLiteral("Far Bank"), QStringLiteral("Japan"), std::nullopt);
    screen = open<CreateBankAccountScreen>("/banking/create");
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() > 0; }));
    const int nepal = screen->countryBox()->findText(QStringLiteral("Nepal"));
    screen->countryBox()->setCurrentIndex(nepal);
    emit screen->countryBox()->activated(nepal);
    ASSERT_TRUE(waitUntil([&] { return !screen->banksAvailable(); }));
    EXPECT_TRUE(screen->manualBankField()->isVisibleTo(screen));
    EXPECT_FALSE(screen->backToListButton()->isVisibleTo(screen));
    // The field for the name is shown because there is no list, not because the user asked for it.
    // This is why the same typed text ends up in bankName alone here, while the account made above
    // has it in manualBankName as well.
    EXPECT_FALSE(screen->isManualMode());
    screen->manualBankField()->setText(QStringLiteral(" Himal Bank "));
    screen->accountNameField()->setText(QStringLiteral("   "));  // blanks pass the check
    screen->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return banks().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/banking"); }));
    const BankAccount typed = banks().last();
    EXPECT_EQ(typed.bankName(), QStringLiteral("Himal Bank"));
    EXPECT_EQ(typed.manualBankName(), std::nullopt);
    EXPECT_EQ(typed.accountName(), QStringLiteral("   "));

    // Changing the country drops the picked bank.
    screen = open<CreateBankAccountScreen>("/banking/create");
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() > 0; }));
    // Picks the first bank in the form's eyes. After the change of country the save has to ask for
    // a bank again, although Japan offers just one: the old pick is dropped and the new list
    // chooses nothing by itself.
    emit screen->bankBox()->activated(0);
    const int japan = screen->countryBox()->findText(QStringLiteral("Japan"));
    screen->countryBox()->setCurrentIndex(japan);
    emit screen->countryBox()->activated(japan);
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() == 1; }));
    screen->accountNameField()->setText(QStringLiteral("Yen"));
    screen->saveButton()->click();
    EXPECT_EQ(screen->fieldErrors(), QStringList{"Please select a bank"});

    // Logos of the banks in the open list are fetched and replace the bank icon.
    testing::LogoServer server;
    server.replies["/far.png"] = {200, "Content-Type: image/png\r\n", testing::LogoServer::png({40, 40}, QColor(255, 140, 0))};
    // The two banks come in the order of their names, so place 0 has a logo address and place 1
    // has none.
    addSupportedBank(QStringLiteral("Far East Bank"), QStringLiteral("South Korea"), server.url("/far.png"));
    addSupportedBank(QStringLiteral("Plain Bank"), QStringLiteral("South Korea"), std::nullopt);
    const int korea = screen->countryBox()->findText(QStringLiteral("South Korea"));
    screen->countryBox()->setCurrentIndex(korea);
    emit screen->countryBox()->activated(korea);
    ASSERT_TRUE(waitUntil([&] { return screen->bankBox()->count() == 2; }));
    EXPECT_EQ(server.totalRequests(), 0);  // nothing fetched before the list is seen
    // Draws the entry's icon at 22 by 22 and reads the pixel at its centre, where the flat orange
    // of the served picture cannot be mistaken for the bank icon.
    auto centreOf = [&](int i) { return screen->bankBox()->itemIcon(i).pixmap(22, 22).toImage().pixelColor(11, 11); };
    // Taken before the list opens, as the measure for the bank without a logo: its icon must look
    // the same after the other one has changed.
    const QColor iconCentre = centreOf(1);
    screen->bankBox()->showPopup();
    EXPECT_TRUE(waitUntil([&] { return centreOf(0) == QColor(255, 140, 0); })) << centreOf(0).name().toStdString();
    EXPECT_EQ(centreOf(1), iconCentre);
    screen->bankBox()->hidePopup();

    // "Other" offers every supported bank of every country.
    const int other = screen->countryBox()->findText(QStringLiteral("Other"));
    screen->countryBox()->setCurrentIndex(other);
    emit screen->countryBox()->activated(other);
    // The figure includes the three banks added in this test, so 177 come from the seeded list;
    // adding or removing a seeded bank changes it.
    EXPECT_TRUE(waitUntil([&] { return screen->bankBox()->count() == 180; })) << screen->bankBox()->count();
}

}  // namespace
}  // namespace kesto
