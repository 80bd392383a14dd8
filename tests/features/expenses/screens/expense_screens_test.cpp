/*
 * Drives the expense form and the expenses list as a user would, through clicks, keys and swipes,
 * then checks both the screen and the books behind it. Data reaches the widgets asynchronously, so
 * each step waits for a visible sign, such as filled category cells or a changed route, before the
 * next one acts. Saving returns the router to the list, which updates from the database by itself.
 * Two tests hold the database to keep a save running while Save is pressed again. The last test
 * only takes pictures of the screens.
 */
#include "features/expenses/screens/create_expense_screen.h"
#include "features/expenses/screens/expenses_list_screen.h"

#include "features/banking/data/banking_providers.h"
#include "features/expenses/data/expense_texts.h"
#include "features/expenses/widgets/expense_category_grid.h"
#include "posting_screen_test.h"
#include "held_database.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/text_label.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class ExpenseScreensTest : public testing::PostingScreenTest {
protected:
    // Creates a bank account through the repository and reads the row back by bank name, so names
    // must be unique within a test. A send limit of 0 leaves the account unlimited.
    BankAccount bank(const QString& bankName, double opening, double sendLimit = 0.0) {
        await(banking->create({.accountName = QStringLiteral("Current"), .bankName = bankName, .companyId = shop,
                               .currency = QStringLiteral("PKR"), .dailySendLimit = sendLimit, .openingBalance = opening}));
        const BankAccount made = *await(db->run([&](Connection& c) {
            const auto& ba = db->bankAccounts();
            return Select(ba).where(ba.bankName().equals(bankName)).first(c);
        }));
        return made;
    }
    CreateExpenseScreen* openForm() {
        // The flag is true once the router shows a page. The first test relies on this: after the
        // second save it is back at /expenses and goes on using the list it opened at the start.
        auto* form = open<CreateExpenseScreen>(QStringLiteral("/expenses/create"), router().canPop() || !router().currentLocation().isEmpty());
        // The categories arrive after the form itself, and pick needs their cells to exist.
        waitUntil([&] { return form && !form->categoryGrid()->cells().isEmpty(); });
        return form;
    }
    void pick(CreateExpenseScreen* form, const QString& category) {
        auto* cell = form->categoryGrid()->cell(acc(category));
        // ASSERT_TRUE leaves only this helper when the cell is missing; the calling test runs on.
        ASSERT_TRUE(cell);
        QTest::mouseClick(cell, Qt::LeftButton);
    }
    void saveAndWait(CreateExpenseScreen* form) {
        // A saved form leaves and is deleted, possibly before the wait looks at it again.
        const QPointer<CreateExpenseScreen> guarded(form);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Ends both when the form has gone after a save and when it stays open after a refusal, so
        // callers still check the route or the stored rows.
        waitUntil([&] { return !guarded || !guarded->isSaving(); });
    }
    QList<Expense> stored() { return rows(db->expenses()); }
};

TEST_F(ExpenseScreensTest, ACashExpenseAndABankExpenseArePostedAndListedByDay) {
    const BankAccount meezan = bank(QStringLiteral("Meezan Bank"), 200.0);
    auto* list = open<ExpensesListScreen>(QStringLiteral("/expenses"));
    // Waits for the empty state, so the later tiles are known to come from updates to a list
    // already on screen.
    ASSERT_TRUE(waitUntil([&] { return list->showsEmptyState(); }));
    QTest::mouseClick(list->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/expenses/create"); }));
    auto* form = qobject_cast<CreateExpenseScreen*>(router().currentPage());
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return !form->categoryGrid()->cells().isEmpty(); }));
    // The expense accounts in code order, the first one chosen.
    EXPECT_EQ(form->categoryGrid()->cells().first()->name(), QStringLiteral("Cost of Goods Sold"));
    // The number of expense accounts in the fixture's chart; adding or removing one there changes
    // it.
    EXPECT_EQ(form->categoryGrid()->cells().size(), 23);
    EXPECT_EQ(form->selectedCategory()->id(), acc("5000"));
    EXPECT_EQ(form->dateField()->lineEdit()->text(), expenseFormDate(QDate::currentDate()));

    // Cash, with the description left empty: the category's name is saved.
    pick(form, QStringLiteral("6100"));
    form->setSelectedDate(QDate(2026, 3, 5));
    EXPECT_EQ(form->dateField()->lineEdit()->text(), QStringLiteral("05 / 03 / 2026"));
    form->amountField()->setText(QStringLiteral("1,250.50"));
    saveAndWait(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/expenses"); }));
    ASSERT_EQ(stored().size(), 1);
    const Expense rent = stored().first();
    // The comma typed in "1,250.50" is dropped on the way to the stored amount.
    EXPECT_DOUBLE_EQ(rent.amount(), 1250.5);
    EXPECT_EQ(rent.description(), QStringLiteral("Rent Expense"));
    EXPECT_EQ(rent.expenseDate(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(rent.paidFrom(), QStringLiteral("cash"));
    const auto cashEntry = entriesFrom(QStringLiteral("expense"));
    ASSERT_EQ(cashEntry.size(), 1);
    // The category is debited and cash account 1000 credited, both with the full amount.
    EXPECT_EQ(legs(cashEntry.first().id()), (QList<testing::Leg>{{"6100", 'D', 1250.5}, {"1000", 'C', 1250.5}}));

    // From the bank, on the same day.
    form = openForm();
    ASSERT_TRUE(form);
    pick(form, QStringLiteral("6010"));
    form->setSelectedDate(QDate(2026, 3, 5));
    form->bankChoice()->click();
    // The bank box is filled asynchronously after the choice is clicked. isVisibleTo asks whether
    // it would show within the form, whatever the state of the window around it.
    ASSERT_TRUE(waitUntil([&] { return form->bankBox()->isVisibleTo(form) && form->bankBox()->count() == 1; }));
    EXPECT_EQ(form->bankBox()->currentText(), QStringLiteral("Meezan Bank — Current"));
    form->amountField()->setText(QStringLiteral("50"));
    QTest::keyClicks(form->descriptionField(), QStringLiteral("June bill"));
    saveAndWait(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/expenses"); }));
    const auto lines = statement(meezan.id());
    ASSERT_EQ(lines.size(), 1);
    // A payment out is a credit on the statement, taking the opening 200 down to 150. Its date is
    // the one picked in the form, not the day of the test.
    EXPECT_DOUBLE_EQ(lines.first().credit(), 50.0);
    EXPECT_DOUBLE_EQ(lines.first().balance(), 150.0);
    EXPECT_EQ(lines.first().transactionDate(), QStringLiteral("2026-03-05"));

    // One older expense: the headings run newest first, each with its day's total.
    await(expenses->create({.accountId = QStringLiteral("gone"), .amount = 9, .companyId = shop, .createdBy = user,
                            .description = QStringLiteral("Old"), .expenseDate = QStringLiteral("2026-02-28")}));
    // This expense went in through the repository, not the form, and the open list must still pick
    // it up.
    ASSERT_TRUE(waitUntil([&] { return list->tiles().size() == 3; }));
    // 1,250.50 + 50 + 9 = 1,309.50 over all days; the heading for 5 March adds only the first two,
    // 1,300.50.
    EXPECT_EQ(list->totalText(), QStringLiteral("PKR 1,309.50"));
    EXPECT_EQ(list->dayHeadings(), (QList<QPair<QString, QString>>{{"5 Mar 2026", "PKR 1,300.50"}, {"28 Feb 2026", "PKR 9.00"}}));
    // Three texts, because this description equals the category name and is not shown twice. The
    // electricity tile below has four, with "June bill" as its own text.
    EXPECT_EQ(list->tileTexts(rent.id()), (QStringList{"Rent Expense", "Cash", "PKR 1,250.50"}));
    QString electricity;
    // The expense made through the form has an id the test never saw, so it is found by being the
    // only one paid from the bank.
    for (const Expense& e : stored())
        if (e.paidFrom() == QLatin1String("bank")) electricity = e.id();
    EXPECT_EQ(list->tileTexts(electricity), (QStringList{"Electricity Bill", "June bill", "Via Bank", "PKR 50.00"}));
    // An account the list does not know is named "Expense".
    QString old;
    for (const Expense& e : stored())
        if (e.description() == QLatin1String("Old")) old = e.id();
    EXPECT_EQ(list->tileTexts(old).first(), QStringLiteral("Expense"));
}

TEST_F(ExpenseScreensTest, RefusedInputIsNamedAndNothingIsSaved) {
    auto* form = open<CreateExpenseScreen>(QStringLiteral("/expenses/create"));
    ASSERT_TRUE(waitUntil([&] { return !form->categoryGrid()->cells().isEmpty(); }));
    // Covers zero, a negative number, plain text, NaN, an empty field and a number too large for a
    // double.
    for (const char* text : {"0", "-5", "abc", "NaN", "", "1e400"}) {
        // Each refusal shows the same message, so without clearing, the one from the previous text
        // would satisfy the check.
        clearSnacks();
        form->amountField()->setText(QString::fromLatin1(text));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        EXPECT_EQ(snack(), QStringLiteral("Please enter a valid amount.")) << text;
        EXPECT_EQ(snackKind(), SnackBar::Kind::Error);
    }
    // "Bank" with no bank account: the notice, and saving is refused.
    form->amountField()->setText(QStringLiteral("10"));
    // This test creates no bank account, so the form shows a notice.
    form->bankChoice()->click();
    ASSERT_TRUE(waitUntil([&] { return form->bankNotice()->isVisibleTo(form); }));
    EXPECT_EQ(form->bankNotice()->fullText(), QStringLiteral("No bank accounts. Please add one first."));
    clearSnacks();
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The amount is now valid, so this message can only come from the missing bank account.
    EXPECT_EQ(snack(), QStringLiteral("Please select a bank account."));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/expenses/create"));

    // In cash it saves, once however often Save is pressed while it runs.
    form->cashChoice()->click();
    // Taken before the first press, so that save is still waiting for the database when the second
    // press comes.
    testing::HeldDatabase held(*db);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    form->saveButton()->click();
    held.release();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/expenses") && stored().size() == 1; }));
    // Gives a second save time to land; a count read at once could miss it.
    settle(100);
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(ExpenseScreensTest, TheDailyLimitIsShownAndTheFormKeepsItsInput) {
    // Opening balance 500 and send limit 20: the 30 typed below is covered by the balance, so only
    // the limit can refuse it.
    const BankAccount tight = bank(QStringLiteral("Tight Bank"), 500.0, 20.0);
    // Waits until the shared bank accounts stream has delivered the new account before the form
    // opens. While it is still loading, valueOr gives an empty list.
    ASSERT_TRUE(waitUntil([&] { return cells->read(bankAccountsStreamProvider(shop)).valueOr({}).size() == 1; }));
    auto* form = open<CreateExpenseScreen>(QStringLiteral("/expenses/create"));
    ASSERT_TRUE(waitUntil([&] { return !form->categoryGrid()->cells().isEmpty(); }));
    form->bankChoice()->click();
    ASSERT_TRUE(waitUntil([&] { return form->bankBox()->count() == 1; }));
    form->amountField()->setText(QStringLiteral("30"));
    // Read before the database is held, since the footprint comes from that same database.
    const auto before = footprint();
    // The database is held by a job of the test, so the save cannot end before the second press.
    testing::HeldDatabase held(*db);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The form must count as saving from the press itself, before any database work has run; that
    // is what makes it ignore the second press.
    EXPECT_TRUE(form->isSaving());
    form->saveButton()->click();  // ignored while the first runs
    held.release();
    // Both conditions are needed: the save has ended and its message is on screen.
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving() && !snack().isEmpty(); }));
    // The form shows the repository's message with "Exception: " in front.
    EXPECT_EQ(snack(), QStringLiteral("Exception: ") + ExpensesRepository::sendLimitMessage);
    EXPECT_EQ(footprint(), before);
    EXPECT_TRUE(statement(tight.id()).isEmpty());
    // After a failed save the form stays open with the amount as typed, so the user can correct it
    // and try again.
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("30"));
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/expenses/create"));
}

TEST_F(ExpenseScreensTest, TheDatePickerReplacesTheDateOnlyWhenADateIsTaken) {
    auto* form = open<CreateExpenseScreen>(QStringLiteral("/expenses/create"));
    ASSERT_TRUE(form);
    form->setSelectedDate(QDate(2026, 3, 5));
    form->dateField()->openCalendar();
    // calendar() is null until the popup exists, so each opening is waited for before the pointer
    // is used.
    ASSERT_TRUE(waitUntil([&] { return form->dateField()->calendar() != nullptr; }));
    QCalendarWidget* calendar = form->dateField()->calendar();
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 5));
    // The picker runs from 1 January 2000 to 1 January 2100; the typed date at the end of this
    // test falls a year before that.
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->close();  // cancelled: the date stays
    EXPECT_EQ(form->selectedDate(), QDate(2026, 3, 5));
    form->dateField()->openCalendar();
    ASSERT_TRUE(waitUntil([&] { return form->dateField()->calendar() != nullptr; }));
    // QCalendarWidget emits activated when the user double-clicks a day or presses Enter on it;
    // emitting it by hand stands for taking that date.
    emit form->dateField()->calendar()->activated(QDate(2026, 4, 9));
    EXPECT_EQ(form->selectedDate(), QDate(2026, 4, 9));
    EXPECT_EQ(form->dateField()->lineEdit()->text(), QStringLiteral("09 / 04 / 2026"));
    // A typed date outside the picker's range is refused and the last good date kept.
    form->dateField()->lineEdit()->setText(QStringLiteral("01 / 01 / 1999"));
    // Setting the text from code does not count as finishing an edit, so the field's check is run
    // directly.
    EXPECT_FALSE(form->dateField()->validate());
    EXPECT_EQ(form->selectedDate(), QDate(2026, 4, 9));
}

TEST_F(ExpenseScreensTest, DeletingAsksFirstAndSaysWhatTheDeletionReverses) {
    const BankAccount meezan = bank(QStringLiteral("Meezan Bank"), 200.0);
    // Paid from the bank, so that deleting it has both a journal entry to reverse and a bank line
    // to offset.
    await(expenses->create({.accountId = acc("6010"), .amount = 50, .bankAccountId = meezan.id(), .companyId = shop,
                            .createdBy = user, .description = QStringLiteral("June"), .expenseDate = QStringLiteral("2026-03-05"),
                            .paidFrom = QStringLiteral("bank")}));
    const QString id = stored().first().id();
    auto* list = open<ExpensesListScreen>(QStringLiteral("/expenses"));
    ASSERT_TRUE(waitUntil([&] { return list->tiles().size() == 1; }));

    // A swipe towards the start asks; Cancel keeps the expense and its tile.
    CardRow* row = list->tile(id);
    const int y = row->height() / 2;
    // The drag starts 20 pixels from the right edge and moves left in steps of 40, so the row sees
    // a continuous movement and not one jump. On a row 400 wide it goes from 380 through 360, 320
    // and so on to 120, and is released at 100.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(row->width() - 20, y));
    for (int x = row->width() - 40; x > row->width() / 4; x -= 40) QTest::mouseMove(row, QPoint(x, y));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(row->width() / 4, y));
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(list) != nullptr; }));
    EXPECT_EQ(ConfirmDialog::of(list)->title(), QStringLiteral("Delete Expense"));
    const QString question = ConfirmDialog::of(list)->message();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Are you sure you want to delete this expense?")));
    // The question must name both effects on the books, the reversed entry and the offsetting bank
    // line.
    EXPECT_TRUE(question.contains(QStringLiteral("journal entry will be reversed")));
    EXPECT_TRUE(question.contains(QStringLiteral("offsetting line")));
    QTest::mouseClick(ConfirmDialog::of(list)->cancelButton(), Qt::LeftButton);
    // Cancelling has to close the dialog and also slide the row back to offset 0; the next part of
    // the test uses the same tile.
    ASSERT_TRUE(waitUntil([&] { return !ConfirmDialog::of(list) && list->tile(id)->swipeOffset() == 0; }));
    EXPECT_TRUE(list->tile(id)->isVisibleTo(list));
    EXPECT_EQ(stored().size(), 1);

    // Delete pressed on the focused tile asks too; confirmed, the expense is gone from the
    // list, its entry reversed and its bank line offset.
    list->tile(id)->setFocus();
    QTest::keyClick(list->tile(id), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(list) != nullptr; }));
    QTest::mouseClick(ConfirmDialog::of(list)->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return list->showsEmptyState(); }));
    EXPECT_TRUE(stored().isEmpty());
    const auto lines = statement(meezan.id());
    ASSERT_EQ(lines.size(), 2);
    // The payment itself is a credit, so only the offsetting line has a debit. Adding both lines
    // makes the check independent of their order in the statement.
    EXPECT_DOUBLE_EQ(lines.last().debit() + lines.first().debit(), 50.0);
    EXPECT_TRUE(everyEntryBalances());
}

TEST_F(ExpenseScreensTest, Screenshots) {
    // The form pictures below choose "bank" and wait for one entry in the bank box, so one account
    // must exist.
    bank(QStringLiteral("Meezan Bank"), 5000.0);
    // Three different days, two expenses sharing the newest, so the picture shows headings with
    // one tile and with several.
    const std::tuple<const char*, double, const char*, const char*> made[] = {
        {"6010", 4200, "March electricity", "2026-03-05"}, {"6100", 35000, "Shop rent", "2026-03-05"},
        {"6300", 1800, "Transportation & Fuel", "2026-03-04"}, {"6210", 950, "Team lunch", "2026-03-02"}};
    for (const auto& [code, amount, description, date] : made)
        await(expenses->create({.accountId = acc(QString::fromLatin1(code)), .amount = amount, .companyId = shop, .createdBy = user,
                                .description = QString::fromLatin1(description), .expenseDate = QString::fromLatin1(date)}));
    // Each callback opens its page, waits for the data to arrive and returns the router's view, so
    // the picture shows a filled page.
    shootLooks(QStringLiteral("expenses_list"), [&]() -> QWidget* {
        auto* list = open<ExpensesListScreen>(QStringLiteral("/expenses"));
        waitUntil([&] { return list->tiles().size() == 4; });
        return router().view();
    });
    shootLooks(QStringLiteral("expense_form"), [&]() -> QWidget* {
        auto* form = open<CreateExpenseScreen>(QStringLiteral("/expenses/create"));
        waitUntil([&] { return !form->categoryGrid()->cells().isEmpty(); });
        form->categoryGrid()->select(acc("6010"));
        form->amountField()->setText(QStringLiteral("4,200"));
        form->bankChoice()->setChecked(true);
        waitUntil([&] { return form->bankBox()->count() == 1; });
        return router().view();
    });
    shootLooks(QStringLiteral("expense_form_fields"), [&]() -> QWidget* {
        auto* form = open<CreateExpenseScreen>(QStringLiteral("/expenses/create"));
        waitUntil([&] { return !form->categoryGrid()->cells().isEmpty(); });
        form->amountField()->setText(QStringLiteral("1,250.50"));
        form->bankChoice()->setChecked(true);
        waitUntil([&] { return form->bankBox()->count() == 1; });
        // Showing the bank box changes the height of the form, and the scroll range is right only
        // after the layout has caught up.
        settle(50);
        // Scrolls to the end, so this picture shows the lower fields that the one before may cut
        // off.
        for (QScrollArea* area : form->findChildren<QScrollArea*>()) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        return router().view();
    });
    shootLooks(QStringLiteral("expense_delete_dialog"), [&]() -> QWidget* {
        auto* list = open<ExpensesListScreen>(QStringLiteral("/expenses"));
        waitUntil([&] { return list->tiles().size() == 4; });
        // The tile's key is the expense id; asking through the list opens the dialog without a
        // swipe, which would leave the row shifted in the picture.
        list->askToDelete(list->tiles().first()->key());
        waitUntil([&] { return ConfirmDialog::of(list) != nullptr; });
        return router().view();
    });
}

}  // namespace
}  // namespace kesto
