/*
 * Drives the chart of accounts, the create-account form and the journal through the router,
 * against a database that the fixture fills before each test. Accounts go in by direct insert,
 * while journal entries go through the ledger repository, so entry numbers, statuses and balances
 * come from the code the screens depend on. The screens load asynchronously: a test shows a
 * location, waits until a named widget appears, and only then reads labels or clicks. Several
 * tests also write through the repository while a page is open, to check that it follows the data.
 * Theme and language are shared by the whole process and are put back after each test.
 */
#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/account_service.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/screens/accounts_list_screen.h"
#include "features/general_ledger/screens/create_account_screen.h"
#include "features/general_ledger/screens/journal_entries_screen.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"
#include "cells_test.h"
#include "screenshot.h"
#include "wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

// A seeded shop: a small chart, a few postings, a reversed bill and a draft.
class LedgerScreensTest : public testing::CellsTest {
protected:
    // The order matters: accounts must exist before entries can name their ids, and entries are
    // created in date order, which makes the bill the third one, the JE-2026-0003 that the journal
    // test looks for. The seed leaves eight accounts and seven entries: six posted through the
    // helper below plus one reversal.
    void SetUp() override {
        CellsTest::SetUp();
        db = cells->read(databaseProvider);
        await(db->run([this](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = "c1", .name = "Green Valley Traders", .baseCurrency = "PKR",
                                                                  .createdAt = "2026-01-01T09:00:00"}));
        }));
        // Makes c1 the active company; the seeded accounts and entries all belong to it.
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, "c1");
        cash = addAccount("1000", "Cash", "asset", true);
        receivable = addAccount("1200", "Accounts Receivable", "asset", true);
        const QString payables = addAccount("2000", "Accounts Payable", "liability", true);
        sales = addAccount("4000", "Sales Revenue", "income", true);
        rent = addAccount("6100", "Rent Expense", "expense", true, "Shop on Main Street");
        // Accounts 6950 and 6960 are both non-system, so both get a delete button. Only 6960 has a
        // journal line, which gives the delete test one account that can go and one that must
        // stay.
        plants = addAccount("6950", "Office Plants", "expense", false);
        inUse = addAccount("6960", "Courier", "expense", false);
        addAccount("1900", "Synced Asset", "Asset", false);  // a spelling no group takes

        post("2026-06-01", "Invoice INV-2026-0001", "invoice", {{.accountId = receivable, .debit = 58500}, {.accountId = sales, .credit = 58500}});
        post("2026-06-03", "Payment received for INV-2026-0001", "payment",
             {{.accountId = cash, .debit = 58500}, {.accountId = receivable, .credit = 58500}});
        const QString bill = post("2026-06-05", "Bill BILL-2026-0001", "bill", {{.accountId = rent, .debit = 12000}, {.accountId = payables, .credit = 12000}});
        // Reversing adds a seventh entry with the opposite lines and turns the bill into a voided
        // one. Both still count towards the balances: rent gets 12,000 debit and 12,000 credit,
        // payables the same the other way round.
        await(gl()->reverseEntry(bill, "u1"));
        post("2026-06-06", "Office rent June", "expense", {{.accountId = rent, .debit = 25000}, {.accountId = cash, .credit = 25000}});
        post("2026-06-07", "Courier to Lahore", "expense", {{.accountId = inUse, .debit = 800}, {.accountId = cash, .credit = 800}});
        post("2026-06-08", "Draft expense", "expense", {{.accountId = rent, .debit = 10}, {.accountId = cash, .credit = 10}}, false);
    }
    // Dark mode and language live outside the fixture, so a test that ends in Arabic would
    // otherwise change the texts the next one compares. The fixture lets go of its database
    // reference before the base class tears down the rest.
    void TearDown() override {
        NeumorphicTheme::setDark(false);
        AppLocalization::instance().setLanguage("en");
        db.reset();
        CellsTest::TearDown();
    }

    std::shared_ptr<GLRepository> gl() { return cells->read(glRepositoryProvider); }
    // Inserts the row directly and returns an id built from the code, so "1200" becomes "a-1200".
    // The journal test relies on that form when it checks the shortened ids on entry lines. Codes
    // must be unique within a test, or two accounts would share an id.
    QString addAccount(const QString& code, const QString& name, const QString& type, bool system,
                       std::optional<QString> description = std::nullopt) {
        const QString id = "a-" + code;
        await(db->run([&](Connection& c) {
            c.insert(db->accounts(), AccountsCompanion::insert({.id = id, .companyId = "c1", .code = code, .name = name, .type = type,
                                                                .description = description, .isSystem = system,
                                                                .createdAt = "2026-01-01T09:00:00"}));
        }));
        return id;
    }
    // Creates the entry as a draft and posts it in a second step. With posted set to false it
    // stays a draft, which the journal lists but the balances leave out. Lines take account ids,
    // not codes, and debits must be matched by credits.
    QString post(const QString& date, const QString& text, const QString& source, QList<JournalLineInput> lines, bool posted = true) {
        const QString id = await(gl()->createEntry(
            {.companyId = "c1", .createdBy = "u1", .currency = "PKR", .description = text, .entryDate = date, .lines = lines, .source = source}));
        if (posted) await(gl()->postEntry(id));
        return id;
    }

    AppRouter& router() { return *cells->read(routerProvider); }
    // With push the location opens on top of the current page; otherwise the router goes straight
    // to it. The fixed size keeps the layout the same from run to run. The page may still be
    // loading on return, so wait for one of its widgets before checking anything.
    QWidget& show(const QString& location, bool push = false) {
        if (push)
            router().push(location);
        else
            router().go(location);
        QWidget* view = router().view();
        view->resize(1280, 820);
        view->show();
        return *view;
    }
    QWidget* page() { return router().currentPage(); }
    // Only what is shown: replaced content is hidden at once and deleted later.
    template <typename T = QWidget>
    T* find(const QString& name) {
        // Having no page counts as not found, which lets this be polled while the router is
        // between pages.
        if (!page()) return nullptr;
        for (auto* w : page()->findChildren<T*>(name))
            if (w->isVisibleTo(page())) return w;
        return nullptr;
    }
    // Collects labels in widget tree order, so comparing the whole list also checks the order on
    // screen. Unlike find, it needs a current page.
    QStringList texts(const QString& name) {
        QStringList out;
        for (auto* label : page()->findChildren<QLabel*>(name))
            if (label->isVisibleTo(page())) out << label->text();
        return out;
    }
    // Gives an empty string when the tile or its label is absent, so a wait can poll it while the
    // list is being rebuilt.
    QString balanceOf(const QString& code) {
        auto* tile = find(QStringLiteral("accountTile_") + code);
        auto* balance = tile ? tile->findChild<QLabel*>("accountBalance") : nullptr;
        return balance ? balance->text() : QString();
    }
    // Sends a real mouse press and release to the middle of the widget. The assertion only leaves
    // this helper: after a null widget the test is marked failed but carries on.
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Restyles the window, waits for the content, then lets the box animations run out so that no
    // half-finished shadow is captured. If the content does not appear, the assertion leaves
    // before saving, and the caller's loop goes on with the next picture.
    void shoot(const QString& name, const std::function<bool()>& ready) {
        QWidget& view = *router().view();
        view.setPalette(NeumorphicTheme::current());
        NeumorphicTheme::apply(*qApp);
        view.setFont(NeumorphicTheme::font());
        ASSERT_TRUE(waitUntil(ready)) << name.toStdString();
        testing::settle(NeumorphicBox::animationMs + 50);
        EXPECT_FALSE(testing::saveScreenshot(view, name).isEmpty());
    }

    std::shared_ptr<AppDatabase> db;
    // Account ids as returned by addAccount, for use in journal lines.
    QString cash, receivable, sales, rent, plants, inUse;
};

TEST_F(LedgerScreensTest, ChartListsFiveGroupsInCodeOrderWithPostedBalances) {
    show("/accounts");
    ASSERT_TRUE(waitUntil([&] { return find("accountTile_1000") != nullptr; }));
    // Cash: 58,500 in, 25,000 and 800 out; the draft never counts. The reversed bill and its
    // mirror net to nothing, so rent shows only June's rent.
    EXPECT_EQ(balanceOf("1000"), "PKR 32,700.00");
    // The invoice debits 58,500 and the payment credits the same amount, so the receivable is
    // settled.
    EXPECT_EQ(balanceOf("1200"), "PKR 0.00");
    // Sales carries a credit balance, yet it is shown as a positive amount, as income and
    // liabilities normally are.
    EXPECT_EQ(balanceOf("4000"), "PKR 58,500.00");
    EXPECT_EQ(balanceOf("6100"), "PKR 25,000.00");
    EXPECT_EQ(balanceOf("2000"), "PKR 0.00");
    EXPECT_EQ(find("accountTile_1900"), nullptr);  // "Asset" is none of the five types
    EXPECT_EQ(find<QLabel>("accountGroup_equity"), nullptr);  // an empty group has no heading
    ASSERT_NE(find<QLabel>("accountGroup_income"), nullptr);
    EXPECT_EQ(find<QLabel>("accountGroup_income")->text(), "Revenue");
    // Seven names for eight stored accounts, grouped by type and sorted by code within each group.
    // The one left out is the account whose type is spelled "Asset".
    EXPECT_EQ(texts("accountName"), (QStringList{"Cash", "Accounts Receivable", "Accounts Payable", "Sales Revenue", "Rent Expense",
                                                 "Office Plants", "Courier"}));
    // Only rent was given a description; the other tiles must not show an empty label.
    EXPECT_EQ(texts("accountDescription"), QStringList{"Shop on Main Street"});
    // Only accounts made by hand can be deleted.
    EXPECT_EQ(find("accountTile_1000")->findChild<DeleteIconButton*>(), nullptr);
    EXPECT_NE(find("accountTile_6950")->findChild<DeleteIconButton*>(), nullptr);

    // A posting made elsewhere shows at once.
    post("2026-06-09", "Cash sale", "invoice", {{.accountId = cash, .debit = 100}, {.accountId = sales, .credit = 100}});
    EXPECT_TRUE(waitUntil([&] { return balanceOf("1000") == "PKR 32,800.00"; })) << balanceOf("1000").toStdString();

    click(find("journalButton"));
    EXPECT_EQ(router().currentLocation(), "/accounts/journal");
    router().pop();
    click(find("createAccountButton"));
    ASSERT_EQ(router().currentLocation(), "/accounts/create");
    EXPECT_EQ(router().depth(), 2);
    auto* form = qobject_cast<CreateAccountScreen*>(page());
    ASSERT_NE(form, nullptr);
    // Nothing happens while the code or the name is empty.
    form->nameField()->setText("Delivery Income");
    click(form->saveButton());
    // There is no event to wait for when a click should do nothing, so the test gives a wrongly
    // started save a moment to change the page. Only the name is filled in at this point.
    testing::settle(50);
    EXPECT_EQ(router().currentLocation(), "/accounts/create");
    form->codeField()->setText("4300");
    form->typeField()->setCurrentIndex(3);
    // Qt emits activated only when the user picks an item, not on setCurrentIndex, so the signal
    // is sent by hand for the form to take up the new type.
    emit form->typeField()->activated(3);
    EXPECT_EQ(form->selectedType(), "income");
    click(form->saveButton());
    // Both conditions are needed: the route can return to the list before the reloaded chart
    // contains the new tile.
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/accounts" && find("accountTile_4300"); }));
    EXPECT_EQ(balanceOf("4300"), "PKR 0.00");
    EXPECT_EQ(balanceOf("1000"), "PKR 32,800.00");
    const QList<Account> chart = await(cells->read(accountsRepositoryProvider)->getAll("c1"));
    // Eight seeded accounts plus the new one. The repository also returns the 1900 account that
    // the screen leaves out, which is why 4300 sits at index 5: 1000, 1200, 1900, 2000, 4000,
    // 4300.
    ASSERT_EQ(chart.size(), 9);
    const Account& created = chart.at(5);  // code order, after "4000"
    EXPECT_EQ(created.code(), "4300");
    EXPECT_EQ(created.name(), "Delivery Income");
    EXPECT_EQ(created.type(), "income");
    EXPECT_FALSE(created.isSystem());
}

TEST_F(LedgerScreensTest, DeletingAnAccountAsksFirstAndRefusesOneInUse) {
    show("/accounts");
    ASSERT_TRUE(waitUntil([&] { return find("accountTile_6950") != nullptr; }));
    // Clicks the tile's delete button and polls until the dialog is up, keeping the pointer found
    // by the last poll. A timeout gives null, so callers assert on the result. The tile must
    // already be visible, since it is used without a check.
    const auto openDialog = [&](const QString& code) -> ConfirmDialog* {
        click(find("accountTile_" + code)->findChild<DeleteIconButton*>());
        ConfirmDialog* box = nullptr;
        waitUntil([&] { return (box = ConfirmDialog::of(router().view())) != nullptr; });
        return box;
    };
    // Searches the whole router view rather than the page, and skips hidden bars and bars of
    // another kind.
    const auto errorSnack = [&]() -> SnackBar* {
        for (SnackBar* bar : router().view()->findChildren<SnackBar*>())
            if (bar->isVisible() && bar->kind() == SnackBar::Kind::Error) return bar;
        return nullptr;
    };
    ConfirmDialog* dialog = openDialog("6960");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message(), "Are you sure you want to delete Courier?");
    dialog->confirmButton()->click();
    // Lines post to it: refused, said in red, nothing removed.
    ASSERT_TRUE(waitUntil([&] { return errorSnack() != nullptr; }));
    EXPECT_EQ(errorSnack()->text(), "Exception: " + AccountsRepository::accountInUseMessage);
    EXPECT_NE(find("accountTile_6960"), nullptr);
    EXPECT_EQ(await(cells->read(accountsRepositoryProvider)->getAll("c1")).size(), 8);

    // Cancel leaves the account alone.
    dialog = openDialog("6950");
    ASSERT_NE(dialog, nullptr);
    dialog->cancelButton()->click();
    // The cancelled dialog must be gone before the next one is opened, or openDialog would find
    // the old one and return it.
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(router().view()) == nullptr; }));
    EXPECT_NE(find("accountTile_6950"), nullptr);

    dialog = openDialog("6950");
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton()->click();
    // A list that is empty while it reloads would also lack the 6950 tile, so the cash tile must
    // be there as well before the deletion counts as shown.
    ASSERT_TRUE(waitUntil([&] { return find("accountTile_6950") == nullptr && find("accountTile_1000"); }));
    EXPECT_EQ(await(cells->read(accountsRepositoryProvider)->getAll("c1")).size(), 7);
}

TEST_F(LedgerScreensTest, JournalShowsEveryEntryNewestFirstWithStatusSourceAndLines) {
    show("/accounts/journal");
    const auto references = [&] { return texts("entryReference"); };
    ASSERT_TRUE(waitUntil([&] { return references().size() == 7; }));
    // Newest entry date first; the reversal is dated today (15 June), after every other entry.
    const QStringList descriptions = texts("entryDescription");
    EXPECT_EQ(descriptions.first(), "Reversal of JE-2026-0003");
    EXPECT_EQ(descriptions.mid(1), (QStringList{"Draft expense", "Courier to Lahore", "Office rent June", "Bill BILL-2026-0001",
                                                "Payment received for INV-2026-0001", "Invoice INV-2026-0001"}));

    // Picks a card by its position among the visible ones, newest first. In the seeded list 0 is
    // the reversal, 1 the draft, 4 the voided bill, 5 the payment and 6 the invoice. A new entry
    // dated later moves them all down by one.
    const auto card = [&](int index) {
        QList<NeumorphicBox*> shown;
        for (auto* box : page()->findChildren<NeumorphicBox*>(QRegularExpression("^entryCard_")))
            if (box->isVisibleTo(page())) shown << box;
        return shown.at(index);
    };
    const auto badges = [&](int index) {
        QStringList out;
        for (auto* b : card(index)->findChildren<Badge*>()) out << b->text();
        return out;
    };
    // The first badge is the status and the second the source, both in capitals.
    EXPECT_EQ(badges(0), (QStringList{"POSTED", "REVERSAL"}));
    EXPECT_EQ(badges(1), (QStringList{"DRAFT", "EXPENSE"}));
    EXPECT_EQ(badges(4), (QStringList{"VOIDED", "BILL"}));
    EXPECT_EQ(card(4)->findChild<Badge*>("statusBadge")->color(), QColor(0xFFFF9800));
    EXPECT_EQ(card(6)->findChild<Badge*>("statusBadge")->color(), QColor(0xFF4CAF50));
    // Accent: money in is green (an invoice, a payment received); the rest orange.
    for (auto [index, green] : {std::pair{0, false}, {3, false}, {5, true}, {6, true}})
        EXPECT_EQ(card(index)->property("accent").value<QColor>(), green ? QColor(0xFF4CAF50) : QColor(0xFFFF9800)) << index;

    // Lines: debit in green at the end, credit italic in red; amounts in the company's currency.
    QWidget* invoice = card(6);
    // Entry lines load separately from the card, so the loaded property must be true before the
    // line labels are looked up.
    ASSERT_TRUE(waitUntil([&] { return invoice->findChild<QWidget*>("entryLines")->property("loaded").toBool(); }));
    const auto accounts = invoice->findChildren<TextLabel*>("lineAccount");
    ASSERT_EQ(accounts.size(), 2);
    // "Account", then the first four characters of the account's id (a-1200, a-4000).
    EXPECT_EQ(accounts[0]->fullText(), "Account a-12...");
    EXPECT_EQ(accounts[1]->fullText(), "Account a-40...");
    EXPECT_FALSE(accounts[0]->font().italic());
    EXPECT_TRUE(accounts[1]->font().italic());
    EXPECT_EQ(invoice->findChild<QLabel*>("lineDebit")->text(), "PKR 58,500.00");
    EXPECT_EQ(invoice->findChild<QLabel*>("lineCredit")->text(), "PKR 58,500.00");

    // A new posting shows up at once.
    post("2026-06-20", "Bank DEPOSIT", "bank", {{.accountId = cash, .debit = 5}, {.accountId = sales, .credit = 5}});
    ASSERT_TRUE(waitUntil([&] { return references().size() == 8; }));
    // Dated 20 June, it sorts ahead of the reversal of 15 June.
    EXPECT_EQ(texts("entryDescription").at(0), "Bank DEPOSIT");
    EXPECT_EQ(card(0)->property("accent").value<QColor>(), QColor(0xFF4CAF50));  // "deposit" in any case
}

TEST_F(LedgerScreensTest, Screenshots) {
    // One picture: the page, theme and language to use, and the name of the widget whose presence
    // means the page is ready.
    struct Shot {
        const char* name;
        const char* location;
        bool dark;
        const char* language;
        const char* ready;
    };
    for (const Shot& s : {Shot{"accounts_light", "/accounts", false, "en", "accountTile_6960"},
                          Shot{"accounts_dark", "/accounts", true, "en", "accountTile_6960"},
                          Shot{"accounts_arabic", "/accounts", false, "ar", "accountTile_6960"},
                          Shot{"journal_light", "/accounts/journal", false, "en", "entryLines"},
                          Shot{"journal_dark", "/accounts/journal", true, "en", "entryLines"},
                          Shot{"journal_arabic", "/accounts/journal", false, "ar", "entryLines"},
                          Shot{"create_account_light", "/accounts/create", false, "en", "saveButton"},
                          Shot{"create_account_dark", "/accounts/create", true, "en", "saveButton"},
                          Shot{"create_account_arabic", "/accounts/create", false, "ar", "saveButton"}}) {
        cells->notifier(themeModeProvider).toggle(s.dark);
        NeumorphicTheme::apply(*qApp);  // the window's colours, as the program applies them on a toggle
        // The provider expects the language's name, while the table holds its code, hence the
        // conversion.
        cells->notifier(languageProvider).setLanguage(AppLocalization::languageNameForCode(s.language));
        // Each round starts from the chart, and the other pages are pushed on top of it, the way a
        // user reaches them.
        show("/accounts");
        if (QString(s.location) != "/accounts") show(s.location, true);
        shoot(s.name, [&] {
            auto* ready = find(s.ready);
            // The lines widget exists before its rows have arrived, so for the journal its loaded
            // flag is checked too.
            return ready && (QString(s.ready) != "entryLines" || ready->property("loaded").toBool());
        });
    }
}

}  // namespace
}  // namespace kesto
