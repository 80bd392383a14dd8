// The screen kit: state switch, save button, fields, drop-downs, confirmation, list and form
// frames, on the real router and theme.
#include "core/localization/app_localization.h"
#include "core/routing/app_router.h"
#include "core/routing/way_back.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/currency_utils.h"
#include "screen_test.h"
#include "core/platform/secret_keys.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/form_screen.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/list_screen.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/tab_strip.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QCoro/QCoroFuture>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

// Drives the kit's widgets with synthetic mouse and key events and checks what a user would see:
// text, focus, colours, positions and the router's path. Most tests take a page from hostPage,
// stretch a widget over it with fill, act on it, and then wait for the result, because saves,
// database reads and layout finish through the event loop. Widgets placed with fill belong to the
// page. Tests that need accounts call addCompany before addAccount, as the rows carry the
// company's id.
class ScreenKitTest : public testing::ScreenTest {
protected:
    // A page of the real router to host kit widgets: the shown page while it is on top.
    QWidget* hostPage() {
        open<QWidget>(QStringLiteral("/dashboard"));
        activate();
        return router().currentPage();
    }
    // Shortcuts and focus need the window to be the active one, as it is for a user.
    void activate() {
        QWidget* window = router().view()->window();
        window->activateWindow();
        // Activation is granted by the window system some time after the request, so this runs the
        // event loop until it arrives. Going on earlier would leave QApplication::focusWidget()
        // unset for the tests that read it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The order matters: setParent hides a widget and resets its position, so geometry and show
    // come after it. The last call puts the newest widget on top, so a second fill on one page
    // covers the first. The size is taken once and does not follow later changes of the page.
    template <typename W>
    W* fill(QWidget* page, W* widget) {
        widget->setParent(page);
        widget->setGeometry(page->rect());
        widget->show();
        widget->raise();
        return widget;
    }
    // Drags the row from its end towards its start by most of its width.
    static void dragAcross(QWidget* row) {
        // Starts 30 pixels inside the right edge at half height. On a row 800 wide that is x =
        // 770, and the drag ends at x = 70.
        const QPoint from(row->width() - 30, row->height() / 2);
        QTest::mousePress(row, Qt::LeftButton, {}, from);
        // Eighteen moves, from 20 to 700 pixels in steps of 40, so the row sees a gradual drag and
        // the last move is already at the point of release.
        for (int dx = 20; dx <= 700; dx += 40) {
            // A move during a drag names no button as the one that changed but reports the left
            // one as held. Without the held button the row would see mere hovering.
            QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - dx, from.y()), row->mapToGlobal(QPointF(from.x() - dx, from.y())),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(row, &move);
        }
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(from.x() - 700, from.y()));
    }
    // Writes one account of the test's company and returns its id, which is built from the code:
    // "1010" gives "a-1010". Codes must therefore differ within a test. Waiting for the write
    // means the row can be read on return, and it keeps the arguments captured by reference alive
    // while the database uses them.
    QString addAccount(const QString& code, const QString& name, const QString& type) {
        auto d = db();
        const QString id = "a-" + code;
        await(d->run([&](Connection& c) {
            c.insert(d->accounts(), AccountsCompanion::insert({.id = id, .companyId = companyId, .code = code, .name = name,
                                                               .type = type, .createdAt = "2026-01-01T09:00:00"}));
        }));
        return id;
    }
};

TEST_F(ScreenKitTest, AsyncViewShowsEachStateOfTheValue) {
    auto* content = new QLabel("rows");
    AsyncView view(content);
    view.setEmptyText("Nothing yet");
    // What counts as empty is decided by the caller: the view is given this test along with the
    // value and shows the empty text only when it returns true.
    const auto isEmpty = [](const QStringList& rows) { return rows.isEmpty(); };
    // The cases run in order on one view, so each also checks that nothing is left of the one
    // before: "Error: disk full" gives way to "Nothing yet", and that to no message. Loading that
    // still carries earlier rows counts as content, so a reload does not blank the list.
    struct Case {
        const char* name;
        AsyncValue<QStringList> value;
        AsyncView::Shown shown;
        QString message;
    } cases[] = {
        {"loading", AsyncValue<QStringList>::loading(), AsyncView::Shown::Busy, {}},
        {"reload keeps rows", AsyncValue<QStringList>::loading(QStringList{"a"}), AsyncView::Shown::Content, {}},
        {"error", AsyncValue<QStringList>::error(QStringLiteral("disk full")), AsyncView::Shown::Error, "Error: disk full"},
        {"empty", AsyncValue<QStringList>::data({}), AsyncView::Shown::Empty, "Nothing yet"},
        {"rows", AsyncValue<QStringList>::data({"a", "b"}), AsyncView::Shown::Content, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.show(c.value, isEmpty);
        EXPECT_EQ(view.shown(), c.shown);
        EXPECT_EQ(view.message(), c.message);
    }
    // Without an emptiness test any data is content.
    view.show(AsyncValue<QStringList>::data({}));
    EXPECT_EQ(view.shown(), AsyncView::Shown::Content);
}

// The job's future stays open until the test finishes the promise, which gives a stretch of time
// in which the busy state can be examined and further presses tried.
TEST_F(ScreenKitTest, SaveButtonIsBusyWhileItsJobRunsAndRunsItOnce) {
    QWidget* page = hostPage();
    auto* save = fill(page, new SaveButton("Save", NeumorphicTheme::colors().brand));
    save->setFixedSize(300, 80);
    int runs = 0, done = 0;
    // QPromise can be moved but not copied. Shared ownership lets the job's lambda be copied while
    // the test keeps hold of the same promise to finish it later.
    auto promise = std::make_shared<QPromise<void>>();
    save->setJob([&, promise] {
        ++runs;
        promise->start();
        return promise->future();
    });
    save->setDone(&router(), [&] { ++done; });
    bool valid = false;
    // The check reads the variable at the time of each press, so turning it to true below is
    // enough to let the next click through.
    save->setCheck([&] { return valid; });

    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(runs, 0) << "a failed check runs no job";
    valid = true;
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(runs, 1);
    EXPECT_TRUE(save->isBusy());
    EXPECT_EQ(save->text(), "Save");
    // Presses while busy, by mouse and keyboard, are ignored.
    QTest::mouseClick(save, Qt::LeftButton);
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    QTest::keyClick(save, Qt::Key_Space);
    save->press();
    // The second mouse click, Return, Space and the direct press() have all come while the first
    // job was open, and the count has not moved.
    EXPECT_EQ(runs, 1);
    promise->finish();
    // The end of the future reaches the button through the event loop, so the ready state has to
    // be waited for. Only then is the done callback counted, once for the one job that ran.
    ASSERT_TRUE(waitUntil([&] { return !save->isBusy(); }));
    EXPECT_EQ(done, 1);
}

TEST_F(ScreenKitTest, SaveButtonShowsAFailureAndIsReadyAgain) {
    QWidget* page = hostPage();
    auto* save = fill(page, new SaveButton("Save", NeumorphicTheme::colors().brand));
    int done = 0, runs = 0;
    // The job is given as a coroutine here instead of a future. It refers to the test's local
    // variables, so the test must not return while a run is still going.
    save->setTask([&]() -> QCoro::Task<> {
        ++runs;
        auto later = std::make_shared<QPromise<void>>();
        later->start();
        // Finishing five milliseconds later makes the coroutine really suspend, so the exception
        // is thrown after press() has returned and not inside it.
        QTimer::singleShot(5, [later] { later->finish(); });
        co_await later->future();
        throw AppException(QStringLiteral("Name already used"));
    });
    save->setDone(&router(), [&] { ++done; });
    QString failure;
    QObject::connect(save, &SaveButton::failed, [&](const QString& m) { failure = m; });
    save->press();
    ASSERT_TRUE(waitUntil([&] { return !save->isBusy(); }));
    // The text shown is "Exception: " followed by the text of the AppException, and the failed
    // signal and the snack bar carry the same string.
    EXPECT_EQ(failure, "Exception: Name already used");
    EXPECT_EQ(snack(), "Exception: Name already used");
    // The search also returns bars that are hidden, so only the visible ones are checked for the
    // error kind.
    for (SnackBar* bar : router().view()->findChildren<SnackBar*>())
        if (bar->isVisible()) {
            EXPECT_EQ(bar->kind(), SnackBar::Kind::Error);
        }
    // The done callback belongs to success alone; after a failure it must not run, or a form would
    // be left with its data unsaved.
    EXPECT_EQ(done, 0);
    save->press();
    // Waiting for the second run as well as for the ready state proves that the failure did not
    // lock the button, and lets the coroutine end before its captured variables go.
    ASSERT_TRUE(waitUntil([&] { return runs == 2 && !save->isBusy(); }));
}

TEST_F(ScreenKitTest, AFormWhoseSaveEndsAfterTheLockWasPushedLeavesTheLockPage) {
    open<QWidget>(QStringLiteral("/dashboard"));
    // The second argument puts this page on top of the dashboard, so the form has somewhere to go
    // back to when its save ends.
    open<QWidget>(QStringLiteral("/settings"), true);
    QWidget* page = router().currentPage();
    auto* form = fill(page, new FormScreen(*cells));
    form->setTitle("Thing");
    auto* name = form->addField(new TextInputField("Name"));
    auto promise = std::make_shared<QPromise<void>>();
    form->saveButton()->setJob([promise] {
        promise->start();
        return promise->future();
    });
    name->setText("x");
    form->saveButton()->press();
    ASSERT_TRUE(form->saveButton()->isBusy());

    // The lock comes up while the save is still on its way (a PIN is set, or it would give way).
    fakes.secureStore->values.insert(secretKeys::pin, QStringLiteral("set"));
    router().push(QStringLiteral("/unlock"));
    ASSERT_TRUE(waitUntil([&] { return router().currentPath() == "/unlock"; }));
    // The path alone would not tell if the form's page were removed from under the lock page,
    // since "/unlock" would still be on top. The depth of the stack shows that too.
    const int depth = router().depth();
    promise->finish();
    ASSERT_TRUE(waitUntil([&] { return !form->saveButton()->isBusy(); }));
    // The checks that follow are that nothing happened, so a wrongly triggered navigation is first
    // given time to take place.
    settle(50);
    EXPECT_EQ(router().currentPath(), "/unlock");
    EXPECT_EQ(router().depth(), depth);

    // Back on the form, a save that ends while it is shown leaves it.
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return router().currentPath() == "/settings"; }));
    auto second = std::make_shared<QPromise<void>>();
    // The first promise is spent, so a new job is set. This one is already finished when it is
    // handed over, which also covers a save that ends at once.
    form->saveButton()->setJob([second] {
        second->start();
        second->finish();
        return second->future();
    });
    form->saveButton()->press();
    ASSERT_TRUE(waitUntil([&] { return router().currentPath() == "/dashboard"; }));
}

TEST_F(ScreenKitTest, FormScreenGoesBackWithEscapeAndAltLeft) {
    // Each key gets its own fresh pair of pages, because the first one leaves the settings page
    // and there would be nothing left to go back from.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::AltModifier, Qt::Key_Left)}) {
        open<QWidget>(QStringLiteral("/dashboard"));
        open<QWidget>(QStringLiteral("/settings"), true);
        auto* form = fill(router().currentPage(), new FormScreen(*cells));
        auto* name = form->addField(new TextInputField("Name"));
        activate();
        // The keys are sent to a focused text field on purpose: a line edit handles cursor keys
        // itself, and going back has to work from there as well.
        name->lineEdit()->setFocus();
        QTest::keyClick(name->lineEdit(), keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(waitUntil([&] { return router().currentPath() == "/dashboard"; })) << keys.toCombined();
    }
}

TEST_F(ScreenKitTest, AmountFieldReadsThroughTheOneParser) {
    AmountField field("Amount");
    field.setCurrency("USD");
    EXPECT_EQ(field.currency(), "USD");
    struct Case {
        const char* text;
        // Blanks around a number are dropped, but the rest must be a number as a whole: "12abc" is
        // not read as 12, "1,000" is refused for its comma, and "nan" is no amount. "-3" does
        // parse, since the sign is a matter for validate and not for reading.
        std::optional<double> value;
    } cases[] = {{"12.50", 12.5}, {" 7 ", 7.0}, {"", std::nullopt}, {"1,000", std::nullopt}, {"nan", std::nullopt},
                 {"12abc", std::nullopt}, {"-3", -3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field.setText(c.text);
        EXPECT_EQ(field.value(), c.value);
    }
    field.setText("-3");
    // The default rule refuses -3 although value() can read it: validate returns nothing and
    // leaves the given message as the field's error.
    EXPECT_EQ(field.validate("Enter an amount above zero"), std::nullopt);
    EXPECT_EQ(field.error(), "Enter an amount above zero");
    field.setText("0");
    // With a minimum of 0 and the last argument false, zero itself is accepted. The returned value
    // is 0.0, which differs from no value, and the error of the earlier check is cleared.
    EXPECT_EQ(field.validate("Enter an amount", 0, false), 0.0);
    EXPECT_EQ(field.error(), "");
    // A value set from code is written with two decimals and no grouping, 1234.5 as "1234.50".
    // With a thousands comma the field could not read its own text back.
    field.setValue(1234.5);
    EXPECT_EQ(field.text(), "1234.50");
}

TEST_F(ScreenKitTest, DateFieldRefusesTextThatIsNotADate) {
    DateField field("Due date");
    field.setRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // This is the last accepted date the refused cases must fall back on. It also shows the format
    // the field writes: year, month and day with dashes.
    field.setDate(QDate(2026, 3, 31));
    EXPECT_EQ(field.lineEdit()->text(), "2026-03-31");
    struct Case {
        const char* text;
        bool accepted;
        QString error;
        // The date expected after the check. Refused text stays in the line edit but leaves date()
        // at 2026-03-31; only the last case, with its blanks trimmed, moves it to 2026-06-15.
        // "2026-02-30" has the right form yet is no day of the calendar, while "2027-01-01" is a
        // real day past the range and so gets the other message.
        QDate date;
    } cases[] = {
        {"2026-02-30", false, DateField::invalidDateText(), QDate(2026, 3, 31)},
        {"tomorrow", false, DateField::invalidDateText(), QDate(2026, 3, 31)},
        {"2027-01-01", false, DateField::outOfRangeText(), QDate(2026, 3, 31)},
        {" 2026-06-15 ", true, {}, QDate(2026, 6, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field.lineEdit()->setText(c.text);
        EXPECT_EQ(field.validate(), c.accepted);
        EXPECT_EQ(field.error(), c.error);
        EXPECT_EQ(field.date(), c.date);
    }
    EXPECT_FALSE(DateField::invalidDateText().isEmpty());
    // If the translation were missing, the bare key could be shown instead, which would pass the
    // check for a text that is not empty.
    EXPECT_NE(DateField::invalidDateText(), "enter_valid_date");

    // Leaving the field checks it as well.
    field.show();
    field.lineEdit()->setFocus();
    field.lineEdit()->setText("31/31/2026");
    // The signal is sent by hand in place of a real loss of focus, so the check does not depend on
    // which window is active.
    emit field.lineEdit()->editingFinished();
    EXPECT_EQ(field.error(), DateField::invalidDateText());

    // The month view picks a date within the range.
    QTest::mouseClick(field.calendarButton(), Qt::LeftButton);
    ASSERT_NE(field.calendar(), nullptr);
    EXPECT_EQ(field.calendar()->maximumDate(), QDate(2026, 12, 31));
    QDate picked;
    QObject::connect(&field, &DateField::dateChanged, [&](const QDate& d) { picked = d; });
    // Stands for a click on 4 July in the month view. The pick has to do three things: announce
    // the date, replace the refused text "31/31/2026", and clear the error that text left.
    emit field.calendar()->clicked(QDate(2026, 7, 4));
    EXPECT_EQ(picked, QDate(2026, 7, 4));
    EXPECT_EQ(field.lineEdit()->text(), "2026-07-04");
    EXPECT_EQ(field.error(), "");
}

TEST_F(ScreenKitTest, ComboFieldUsesTheThemedListAndSelectsByData) {
    ComboField field("Type");
    field.addItem("Savings", "SAVINGS");
    field.addItem("Current", "CURRENT");
    // The result says whether an entry with that data exists. When none does, as with "NONE"
    // below, the present choice is kept and not emptied.
    EXPECT_TRUE(field.setCurrentData("CURRENT"));
    EXPECT_EQ(field.currentText(), "Current");
    EXPECT_FALSE(field.setCurrentData("NONE"));
    EXPECT_EQ(field.currentData(), "CURRENT");
    // The styled delegate is what lets the style sheet draw the list (the default one draws
    // Qt's own menu look).
    EXPECT_NE(qobject_cast<QStyledItemDelegate*>(field.comboBox()->itemDelegate()), nullptr);
    // The list's object name is what a style sheet rule can address it by, so a changed name would
    // drop such a rule without any error.
    EXPECT_EQ(field.comboBox()->view()->objectName(), "comboPopup");

    // In dark, the selected row of the open list reads light on a dark tint, never dark on blue.
    setLook(true, "en");
    field.resize(400, 90);
    field.show();
    field.comboBox()->showPopup();
    QAbstractItemView* view = field.comboBox()->view();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    // Row 1 is "Current". The picture is taken only after a short wait, so that the highlight has
    // been painted.
    view->setCurrentIndex(view->model()->index(1, 0));
    settle(50);
    const QImage shot = view->grab().toImage();
    const QRect selected = view->visualRect(view->model()->index(1, 0));
    // Each starts at the opposite extreme, so the first pixel looked at replaces both, and the
    // loop then narrows down to the real range of the row.
    QColor darkest = Qt::white, lightest = Qt::black;
    // Two pixels are left out on each side, which keeps borders and the neighbouring rows out of
    // the measurement.
    for (int x = selected.left() + 2; x < selected.right() - 2; ++x)
        for (int y = selected.top() + 2; y < selected.bottom() - 2; ++y) {
            const QColor c = shot.pixelColor(x, y);
            if (c.lightness() < darkest.lightness()) darkest = c;
            if (c.lightness() > lightest.lightness()) lightest = c;
        }
    // Lightness runs from 0 to 255. The darkest pixel stands for the row's fill and the lightest
    // for the strokes of its text, so the two limits together demand light text on a dark ground.
    EXPECT_LT(darkest.lightness(), 110) << "selected row background";
    EXPECT_GT(lightest.lightness(), 170) << "selected row text";
    field.comboBox()->hidePopup();
}

TEST_F(ScreenKitTest, AccountPickerListsTheAccountsOfItsTypesByCodeAndName) {
    addCompany();
    addAccount("1000", "Cash", "ASSET");
    const QString bank = addAccount("1010", "Bank", "ASSET");
    addAccount("5000", "Rent", "EXPENSE");
    addAccount("4000", "Sales", "REVENUE");
    AccountPicker picker("Paid from", {"ASSET", "EXPENSE"});
    // The accounts are read in the background and the picker fills later, so the signal is
    // connected before load is called and is then waited for.
    bool loaded = false;
    QObject::connect(&picker, &AccountPicker::loaded, [&] { loaded = true; });
    picker.load(*cells);
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    QStringList texts;
    for (int i = 0; i < picker.count(); ++i) texts << picker.comboBox()->itemText(i);
    // Entries read as code, dash and name, in order of code. "4000 - Sales" is absent because its
    // type, REVENUE, was not among those asked for.
    EXPECT_EQ(texts, QStringList({"1000 - Cash", "1010 - Bank", "5000 - Rent"}));
    // Loading selects nothing by itself, so a form cannot be saved with an account the user never
    // chose.
    EXPECT_TRUE(picker.accountId().isEmpty());
    ASSERT_TRUE(picker.setAccountId(bank));
    EXPECT_EQ(picker.account()->name(), "Bank");
    // A refill keeps the choice.
    picker.setAccounts(picker.accounts());
    EXPECT_EQ(picker.accountId(), bank);
}

TEST_F(ScreenKitTest, ConfirmActionAnswersOnce) {
    QWidget* page = hostPage();
    // Each case is one way to answer. The key cases send their key to whichever widget has the
    // focus, as a real keyboard would, and so rely on where the dialog puts it. The outside case
    // clicks the dialog widget near its corner, at (3, 3), away from the question itself.
    struct Case {
        const char* name;
        std::function<void(ConfirmDialog*)> act;
        bool answer;
    } cases[] = {
        {"confirm", [](ConfirmDialog* d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); }, true},
        {"cancel", [](ConfirmDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
        {"escape", [](ConfirmDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, false},
        {"outside", [](ConfirmDialog* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3)); }, false},
        // Enter on a destructive question presses Cancel, where the focus starts.
        {"enter", [](ConfirmDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFuture<bool> answer = confirmAction(page, "Delete Alice?", "This cannot be undone.", "Delete", true);
        ConfirmDialog* dialog = ConfirmDialog::of(page);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), "Delete Alice?");
        // Checked before acting, because the Enter case gets its answer of no from this starting
        // focus.
        EXPECT_TRUE(dialog->cancelButton()->hasFocus());
        c.act(dialog);
        ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        EXPECT_EQ(answer.result(), c.answer);
        // Gives the closed dialog time to go. Otherwise the next round could find the old question
        // on the page instead of its own.
        settle(10);
        EXPECT_EQ(ConfirmDialog::of(page), nullptr);
    }
}

// The title's icon stands on the reading side of the title, in the confirming button's colour
// unless given its own; a question without one shows none.
TEST_F(ScreenKitTest, AQuestionsTitleIconLeadsTheTitleInItsColour) {
    const struct {
        const char* name;
        const char* language;
        bool destructive;
        std::optional<QColor> color;
    } cases[] = {
        {"red, left to right", "en", true, std::nullopt},
        {"red, right to left", "ar", true, std::nullopt},
        {"own green", "en", false, QColor(0x05, 0x96, 0x69)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The look and language are set before the page and dialog are made, so both are laid out
        // in the case's direction from the start.
        setLook(false, c.language);
        QWidget* page = hostPage();
        ConfirmDialog* dialog = ConfirmDialog::open(page, "Erase All Data?", "This cannot be undone.", "Erase", c.destructive);
        EXPECT_EQ(dialog->titleIcon(), nullptr);
        dialog->setTitleIcon(AppIcon::Trash, c.color);
        IconGlyph* icon = dialog->titleIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->icon(), AppIcon::Trash);
        // The positions compared below mean something only once the layout has given the icon a
        // size.
        ASSERT_TRUE(waitUntil([&] { return icon->isVisible() && icon->width() > 0; }));
        settle(50);
        auto* title = dialog->findChild<TextLabel*>("confirmTitle");
        // Middles are compared and not edges, and both are mapped to the dialog, so it does not
        // matter which inner widget holds the icon or the title.
        const int iconX = icon->mapTo(dialog, QPoint(icon->width() / 2, 0)).x();
        const int titleX = title->mapTo(dialog, QPoint(title->width() / 2, 0)).x();
        if (QString::fromLatin1(c.language) == "ar")
            EXPECT_GT(iconX, titleX) << "the icon on the right, where Arabic starts";
        else
            EXPECT_LT(iconX, titleX);
        // Its strokes are drawn in the colour: some pixel of the glyph is that colour.
        const QColor want = c.color.value_or(dialog->confirmButton()->color());
        const QImage shot = icon->grab().toImage();
        bool found = false;
        for (int y = 0; y < shot.height() && !found; ++y)
            for (int x = 0; x < shot.width() && !found; ++x) {
                const QColor px(shot.pixel(x, y));
                // Smoothing blends the edges of strokes, so each channel may be off by up to 23.
                // For the green (5, 150, 105) that admits red up to 28, green from 127 to 173 and
                // blue from 82 to 128.
                found = std::abs(px.red() - want.red()) < 24 && std::abs(px.green() - want.green()) < 24 &&
                        std::abs(px.blue() - want.blue()) < 24;
            }
        EXPECT_TRUE(found);
        dialog->finish(false);
        settle(10);
    }
}

TEST_F(ScreenKitTest, ADragOrDeleteAsksBeforeACardIsDeleted) {
    QWidget* page = hostPage();
    auto* list = fill(page, new CardList);
    QList<CardRow*> rows;
    for (const char* name : {"Alice", "Bob"}) {
        // The second argument is the row's key: list->row() finds the card by it, and the swiped
        // signal reports it.
        auto* row = new CardRow(new TextLabel(name), name);
        row->setDeletable(true);
        row->setAccessibleName(name);
        rows << row;
    }
    list->setRows(rows);
    settle(20);
    QStringList deleted;
    QObject::connect(list, &CardList::swiped, [&](const QString& key) { deleted << key; });

    // A drag past the threshold asks; cancelling puts the card back. Meanwhile the card, its
    // text with it, stands off by the drag over its delete mark.
    CardRow* alice = list->row("Alice");
    auto* aliceText = alice->findChild<TextLabel*>();
    ASSERT_NE(aliceText, nullptr);
    // Where the text rests is measured relative to the row, so that the shift caused by the swipe
    // can be told apart from the row's own place in the list.
    const int restX = aliceText->mapTo(alice, QPoint()).x();
    dragAcross(alice);
    ASSERT_LT(alice->swipeOffset(), 0);
    // The offset is negative for a drag to the left, so it is added: with an offset of -100 the
    // text stands 100 pixels left of its rest.
    EXPECT_EQ(aliceText->mapTo(alice, QPoint()).x(), restX + alice->swipeOffset());
    {
        const QImage swiped = alice->grab().toImage();
        // Beside the bin, on the red band the card uncovered.
        const QColor band = swiped.pixelColor(alice->width() - NeumorphicBox::shadowMargin - 80, alice->height() / 2);
        EXPECT_GT(band.red(), 200) << "the delete band shows where the card slid from";
        EXPECT_LT(band.green(), 100);
    }
    ConfirmDialog* question = ConfirmDialog::of(page);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), tx("delete_card_title").arg("Alice"));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(alice->isVisible());
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    // The card's return is waited for, since it need not be complete at the moment Cancel is
    // clicked.
    ASSERT_TRUE(waitUntil([&] { return alice->swipeOffset() == 0; }));
    EXPECT_EQ(aliceText->mapTo(alice, QPoint()).x(), restX);
    EXPECT_TRUE(deleted.isEmpty());

    // Confirmed, the card goes, and the next closes the gap it leaves.
    const int aliceTop = alice->y();
    // Bob has to start below Alice, or the later check that he has taken her place would prove
    // nothing.
    ASSERT_GT(list->row("Bob")->y(), aliceTop);
    dragAcross(alice);
    ASSERT_NE(ConfirmDialog::of(page), nullptr);
    QTest::mouseClick(ConfirmDialog::of(page)->confirmButton(), Qt::LeftButton);
    // The whole list is compared, so this also shows that the cancelled drag before it reported no
    // deletion.
    ASSERT_TRUE(waitUntil([&] { return deleted == QStringList{"Alice"}; }));
    EXPECT_FALSE(alice->isVisible());
    EXPECT_EQ(list->row("Bob")->y(), aliceTop);

    // Delete on a card asks as well.
    CardRow* bob = list->row("Bob");
    bob->setFocus();
    QTest::keyClick(bob, Qt::Key_Delete);
    ASSERT_NE(ConfirmDialog::of(page), nullptr);
    // The key press alone has deleted nothing: Bob is added only after his own question is
    // confirmed.
    EXPECT_EQ(deleted, QStringList{"Alice"});
    QTest::mouseClick(ConfirmDialog::of(page)->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return deleted == QStringList({"Alice", "Bob"}); }));
}

// A list of things that are no records (notifications) deletes on a swipe or Delete unasked.
TEST_F(ScreenKitTest, AListMayDeleteAtOnceWithoutAsking) {
    QWidget* page = hostPage();
    auto* list = fill(page, new CardList);
    list->setDeletesWithoutAsking(true);
    QList<CardRow*> rows;
    for (const char* name : {"Alice", "Bob"}) {
        auto* row = new CardRow(new TextLabel(name), name);
        row->setDeletable(true);
        rows << row;
    }
    list->setRows(rows);
    settle(20);
    QStringList deleted;
    QObject::connect(list, &CardList::swiped, [&](const QString& key) { deleted << key; });
    dragAcross(list->row("Alice"));
    EXPECT_EQ(ConfirmDialog::of(page), nullptr);
    // Nothing is waited for here: the deletion is reported by the time the mouse button has been
    // released.
    EXPECT_EQ(deleted, QStringList{"Alice"});
    CardRow* bob = list->row("Bob");
    bob->setFocus();
    QTest::keyClick(bob, Qt::Key_Delete);
    EXPECT_EQ(ConfirmDialog::of(page), nullptr);
    EXPECT_EQ(deleted, QStringList({"Alice", "Bob"}));
    EXPECT_FALSE(bob->isVisible());
}

// The search that trims its query offers the clear cross only for more than blanks; a list's
// own box, which does not trim, offers it for any text.
TEST_F(ScreenKitTest, TheClearCrossFollowsWhatTheSearchCountsAsText) {
    QWidget* page = hostPage();
    auto* plain = fill(page, new SearchField);
    // This field covers the first one. That does no harm, as keys are sent straight to each line
    // edit and isVisible() does not consider whether a widget is covered by a sibling.
    auto* trimming = fill(page, new SearchField);
    trimming->setBlankCountsAsEmpty(true);
    for (SearchField* f : {plain, trimming}) QTest::keyClicks(f->lineEdit(), "   ");
    EXPECT_TRUE(plain->clearButton()->isVisible());
    EXPECT_FALSE(trimming->clearButton()->isVisible());
    // The text is now three blanks and an "a", which is not empty even after trimming, so the
    // cross appears.
    QTest::keyClicks(trimming->lineEdit(), "a");
    EXPECT_TRUE(trimming->clearButton()->isVisible());
}

// The search field draws its hint itself, from a kept shaping: pixel for pixel where and as a
// line edit draws its placeholder, in either direction, cut when it does not fit, and gone once
// something is typed.
TEST_F(ScreenKitTest, TheSearchHintIsDrawnAsALineEditDrawsItsPlaceholder) {
    QWidget* page = hostPage();
    auto* field = fill(page, new SearchField);
    auto* plain = fill(page, new QLineEdit);
    // A frame would paint a border and move the text inwards, and the two pictures could never
    // match.
    plain->setFrame(false);
    // Font, palette and size are copied from the field's line edit after this wait, so that
    // styling and layout have reached it first.
    settle();
    QLineEdit* edit = field->lineEdit();
    plain->setFont(edit->font());
    plain->setPalette(edit->palette());
    plain->setFixedSize(edit->size());
    // Renders a widget into an image of its own size on a transparent ground. The empty flags
    // leave out the window background and child widgets, so only what the line edit paints itself
    // is compared.
    auto picture = [](QWidget* w) {
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const struct {
        const char* name;
        QString hint;
        Qt::Alignment alignment;
    } cases[] = {
        {"left to right", QStringLiteral("Search by invoice number or customer"), Qt::AlignLeft | Qt::AlignVCenter},
        {"right to left", QStringLiteral("ابحث برقم الفاتورة أو العميل"), Qt::AlignLeft | Qt::AlignVCenter},
        {"centred", QStringLiteral("Search"), Qt::AlignHCenter | Qt::AlignVCenter},
        {"too long to fit", QString(QStringLiteral("a long hint ")).repeated(20), Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setHint(c.hint);
        edit->setAlignment(c.alignment);
        plain->setPlaceholderText(c.hint);
        plain->setAlignment(c.alignment);
        EXPECT_EQ(field->hint(), c.hint);
        // The hint is also given as the accessible description, so a screen reader can read it
        // although it is not set as the line edit's own placeholder.
        EXPECT_EQ(edit->accessibleDescription(), c.hint);
        for (int round = 0; round < 2; ++round) {  // the second from the kept shaping
            SCOPED_TRACE(round);
            EXPECT_EQ(picture(edit), picture(plain));
        }
    }
    edit->setText(QStringLiteral("INV"));
    plain->setText(QStringLiteral("INV"));
    EXPECT_EQ(picture(edit), picture(plain)) << "the hint is gone under a text";
}

TEST_F(ScreenKitTest, AListsFilterIsTheTextOfItsOwnBox) {
    QWidget* page = hostPage();
    auto* first = fill(page, new ListScreen(*cells));
    QStringList seen;
    QObject::connect(first, &ListScreen::filterChanged, [&](const QString& f) { seen << f; });
    QTest::keyClicks(first->searchField()->lineEdit(), "ab");
    EXPECT_EQ(first->filter(), "ab");
    // The signal comes with each typed character and not only at the end, so the list narrows
    // while the user types.
    EXPECT_EQ(seen, QStringList({"a", "ab"}));
    // Another list starts unfiltered, whatever the first one holds.
    auto* second = fill(page, new ListScreen(*cells));
    EXPECT_EQ(second->filter(), "");
    EXPECT_EQ(second->searchField()->text(), "");
    first->searchField()->clear();
    EXPECT_EQ(first->filter(), "");
    // Clearing is announced like any other change; a listener that missed it would keep showing
    // the filtered rows.
    EXPECT_EQ(seen.last(), "");
}

TEST_F(ScreenKitTest, ALiveThemeSwitchRestylesAnOpenScreen) {
    addCompany();
    for (const char* location : {"/accounts", "/banking", "/settings/tax-rates"}) {
        SCOPED_TRACE(location);
        // The round before ended in dark, so each screen starts again in light. Otherwise the
        // first colour check would fail from the second location on.
        setLook(false, "en");
        open<QWidget>(QString::fromLatin1(location));
        auto* header = router().currentPage()->findChild<ScreenHeader*>();
        ASSERT_NE(header, nullptr);
        auto* title = header->findChild<QLabel*>("headerTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), NeumorphicPalette::light().textPrimary);
        // Switched while the screen stays open.
        setLook(true, "en");
        QApplication::processEvents();
        // The title is the same object that was found before the switch, so this shows the open
        // screen taking the new colours and not a rebuilt one.
        EXPECT_EQ(title->palette().color(QPalette::WindowText), NeumorphicPalette::dark().textPrimary);
    }
}

TEST_F(ScreenKitTest, ListTabsHoldTheirOwnCardsAndTheSearchLeadsIntoTheShownTab) {
    QWidget* page = hostPage();
    auto* screen = fill(page, new ListScreen(*cells));
    screen->setTabs({"One", "Two"});
    ASSERT_EQ(screen->tabCount(), 2);
    EXPECT_EQ(screen->list(), screen->list(0)) << "the first tab's list is the list";
    screen->list(0)->setRows({new CardRow(new TextLabel("A"), "a")});
    screen->list(1)->setRows({new CardRow(new TextLabel("B"), "b")});
    // Cards of a list that is not showing its content cannot take the focus, so both tabs are
    // switched to content before the keyboard is tried.
    screen->tabView(1)->showContent();
    screen->listView()->showContent();
    // Renaming keeps the tabs.
    screen->setTabs({"Uno", "Dos"});
    EXPECT_EQ(screen->tabBar()->count(), 2);
    EXPECT_EQ(screen->tabBar()->tabText(1), "Dos");

    activate();
    screen->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(screen->currentList(), screen->list(1));
    screen->searchField()->lineEdit()->setFocus();
    // Down in the search box moves the focus to the first card of the shown tab. Return, tried on
    // the other tab below, does the same.
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), screen->list(1)->row("b"));
    screen->searchField()->lineEdit()->setFocus();
    screen->tabBar()->setCurrentIndex(0);
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->list(0)->row("a"));
}

TEST_F(ScreenKitTest, ListTabsAreMadeWhenFirstShownOrAskedForAndSetUpOnceEach) {
    QWidget* page = hostPage();
    auto* screen = fill(page, new ListScreen(*cells));
    screen->setTabs({"One", "Two", "Three"});
    QList<int> setUp;
    // The callback is set after the tabs, when the first one already exists, so it is called for
    // tab 0 at once. That way code that fills tabs needs no special case for the first.
    screen->setTabSetup([&setUp](int tab) { setUp.append(tab); });
    EXPECT_EQ(setUp, QList<int>{0}) << "the first tab is there from the start";
    EXPECT_EQ(screen->tabCount(), 3);
    // The count covers all the titles, while the contents of a tab are made only when needed, so
    // the two must not be confused.
    EXPECT_FALSE(screen->tabBuilt(1));
    EXPECT_FALSE(screen->tabBuilt(2));
    screen->pageView()->showContent();
    screen->listView()->showContent();

    activate();
    screen->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(setUp, (QList<int>{0, 2}));
    EXPECT_EQ(screen->currentList(), screen->list(2));
    EXPECT_TRUE(screen->tabView(2)->isVisible());
    EXPECT_FALSE(screen->tabBuilt(1));
    // Asking for the list is itself what makes tab 1, so this line has an effect beyond its check:
    // the setup callback has run for it afterwards.
    ASSERT_NE(screen->list(1), nullptr);
    EXPECT_EQ(setUp, (QList<int>{0, 2, 1}));
    EXPECT_TRUE(screen->tabView(2)->isVisible()) << "making another tab keeps the shown one";
    EXPECT_FALSE(screen->tabView(1)->isVisible());
    screen->tabBar()->setCurrentIndex(1);
    screen->tabBar()->setCurrentIndex(0);
    // Tab 1 was made by request and tab 0 at the start, so showing them now sets up nothing again.
    EXPECT_EQ(setUp.size(), 3);
    EXPECT_TRUE(screen->tabView(0)->isVisible());
}

TEST_F(ScreenKitTest, HeadingsStandBetweenCardsAndTheKeyboardPassesOverThem) {
    QWidget* page = hostPage();
    auto* list = fill(page, new CardList);
    auto* a = new CardRow(new TextLabel("A"), "a");
    auto* b = new CardRow(new TextLabel("B"), "b");
    auto* top = new TextLabel("Total");
    auto* between = new TextLabel("Yesterday");
    // The number with each heading is the index of the card it stands above: 0 puts "Total" over
    // the first card, 1 puts "Yesterday" between the two.
    list->setRows({a, b}, {{0, top}, {1, between}});
    settle(20);
    // The added one allows the heading to end exactly where the card begins, but not to overlap
    // it.
    EXPECT_LT(top->y() + top->height(), a->y() + 1);
    EXPECT_GE(between->y(), a->y() + a->height() - 1) << "below the first card, shadow and all";
    EXPECT_GE(b->y(), between->y() + between->height());
    // The content's height has to reach down to about the last card's end, or the headings' extra
    // height would leave that card out of reach of scrolling.
    EXPECT_GT(list->widget()->sizeHint().height(), b->y() + b->height() - 20);

    activate();
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), a);

    // New rows take the place of the old headings too.
    const QPointer<QWidget> old(between);
    list->setRows({new CardRow(new TextLabel("C"), "c")}, {});
    EXPECT_FALSE(old->isVisible());
    // The old heading is hidden at once but deleted later through a posted event. Those events are
    // delivered here explicitly, because ordinary event processing inside a running test need not
    // carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(list->rows().size(), 1);
}

TEST_F(ScreenKitTest, AFloatingAddButtonSitsInTheEndCornerOnEitherSide) {
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        QWidget* page = hostPage();
        auto* screen = fill(page, new ListScreen(*cells));
        screen->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        ColorButton* add = screen->setFloatingAddButton(AppIcon::Plus, "Add", NeumorphicTheme::colors().brand);
        // A fixed size gives exact figures: with a margin of 16 the button's lower edge is at 584,
        // its right edge at 784 when reading left to right, and its left edge at 16 when reading
        // right to left.
        screen->resize(800, 600);
        settle(20);
        EXPECT_EQ(add->parentWidget(), screen);
        EXPECT_EQ(add->y() + add->height(), 600 - 16);
        if (rtl)
            EXPECT_EQ(add->x(), 16);
        else
            EXPECT_EQ(add->x() + add->width(), 800 - 16);
        EXPECT_EQ(add->toolTip(), "Add");
        int clicks = 0;
        QObject::connect(screen, &ListScreen::addClicked, [&] { ++clicks; });
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
        // Removes the screen and its connection before the counter captured by reference goes out
        // of scope, and clears the page for the other direction.
        delete screen;
    }
}

TEST_F(ScreenKitTest, AFixedFooterKeepsTheSaveInViewAndAFormWithNothingBelowGoesToItsFallback) {
    open<QWidget>(QStringLiteral("/dashboard"));
    // The fallback is used only when there is no page to return to, so the test makes sure of that
    // first.
    ASSERT_FALSE(router().canPop());
    auto* form = fill(router().currentPage(), new FormScreen(*cells));
    // Thirty fields are more than the page can show at once, so the save button would be out of
    // sight if it scrolled with them.
    for (int i = 0; i < 30; ++i) form->addField(new TextInputField(QString::number(i)));
    auto* total = new TextLabel("Total 30.00");
    form->setFixedFooter(total);
    settle(20);
    EXPECT_FALSE(form->scrollArea()->widget()->isAncestorOf(form->saveButton())) << "the save does not scroll away";
    EXPECT_TRUE(form->saveButton()->isVisible());
    // Compares the button's lower edge with the form's height, both in the form's coordinates, so
    // the whole button must lie inside the form.
    EXPECT_LE(form->saveButton()->mapTo(form, QPoint(0, form->saveButton()->height())).y(), form->height());
    EXPECT_LT(total->mapTo(form, QPoint()).y(), form->saveButton()->mapTo(form, QPoint()).y());
    EXPECT_TRUE(form->pageView()->isShowingContent());

    // With nothing below, the form's back arrow leads to its fallback.
    form->setFallback(QStringLiteral("/settings"));
    QAbstractButton* back = nullptr;
    // The header may hold several buttons, so the back arrow is picked out by its role and not by
    // its position or text.
    for (QAbstractButton* b : form->header()->findChildren<QAbstractButton*>())
        if (isBackButton(b)) back = b;
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return router().currentPath() == "/settings"; }));
}

// A form with every kit field and a list with cards, in light, dark and Arabic.
TEST_F(ScreenKitTest, KitScreenshots) {
    addCompany();
    addAccount("1000", "Cash", "ASSET");
    addAccount("1010", "Bank", "ASSET");
    // The page is built inside the function handed over, so texts and colours are looked up when
    // the function runs and follow the look set at that time.
    shootLooks("kit_form", [&]() -> QWidget* {
        QWidget* page = hostPage();
        auto* form = fill(page, new FormScreen(*cells));
        form->setTitle(tx("save"));
        form->addField(new TextInputField(tx("name"), AppIcon::Person));
        auto* amount = form->addField(new AmountField(tx("amount")));
        amount->setCurrency("USD");
        amount->setText("1250.00");
        form->addSection(tx("date"));
        auto* date = form->addField(new DateField(tx("date")));
        date->setDate(QDate(2026, 3, 31));
        auto* bad = form->addField(new DateField(tx("date")));
        // Writes an impossible day straight into the line edit and then validates, so that the
        // picture includes a field in its error state.
        bad->lineEdit()->setText("2026-02-30");
        bad->validate();
        auto* combo = form->addField(new ComboField(tx("type")));
        combo->addItem("Savings");
        combo->addItem("Current");
        auto* picker = form->addField(new AccountPicker(tx("account"), {"ASSET"}));
        picker->load(*cells);
        // The picker fills in the background. Its two accounts must be there before the second is
        // chosen, or the picture would show an empty field.
        waitUntil([&] { return picker->count() == 2; });
        picker->setCurrentIndex(1);
        return form;
    });
    shootLooks("kit_list", [&]() -> QWidget* {
        QWidget* page = hostPage();
        auto* screen = fill(page, new ListScreen(*cells, AppIcon::People));
        screen->setTitle(tx("customers"));
        screen->setAddButton(tx("create_customer"), NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Blue));
        QList<CardRow*> rows;
        for (const char* name : {"Alice Traders", "Bilal & Sons", "Zed Foods"}) {
            auto* row = new CardRow(new TextLabel(name, 15, QFont::Bold), name);
            row->setDeletable(true);
            rows << row;
        }
        screen->list()->setRows(rows);
        screen->pageView()->showContent();
        screen->listView()->showContent();
        return screen;
    });
    // Tabs, cards with figures and status chips, headings between cards, a floating button.
    shootLooks("kit_tabbed_list", [&]() -> QWidget* {
        QWidget* page = hostPage();
        auto* screen = fill(page, new ListScreen(*cells, AppIcon::Document));
        screen->setTitle(tx("invoices"));
        screen->setTabs({tx("all"), tx("draft"), tx("paid")});
        screen->setFloatingAddButton(AppIcon::Plus, tx("create_invoice"), NeumorphicTheme::colors().brand);
        QList<CardRow*> rows;
        const QColor green = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Green);
        const QColor grey = NeumorphicTheme::colors().textSecondary;
        // One paid and one draft invoice, so the picture shows both colours: the flag picks the
        // tile's colour, the chip's text and the chip's colour together.
        for (const auto& [number, amount, paid] : {std::tuple{"INV-2026-0001", 1250.0, true}, std::tuple{"INV-2026-0002", 38.5, false}}) {
            auto* card = new CardContent(CardContent::Tile{AppIcon::Document, paid ? green : grey, 50});
            card->addLine(number, "number", CardContent::Title);
            card->addLine("2026-03-31", "date");
            card->setFigureSpacing(4);
            card->addFigure(CurrencyUtils::format("USD", amount), "amount");
            card->setChip(tx(paid ? "paid" : "draft"), paid ? green : grey);
            rows << new CardRow(card, number);
        }
        screen->list(0)->setRows(rows, {{0, new TextLabel("31 Mar 2026", 14, QFont::Bold, TextLabel::Tone::Secondary)}});
        // The page, the list and the tab each have their own state, and all are set to content so
        // that no loading or empty message hides the cards.
        screen->pageView()->showContent();
        screen->listView()->showContent();
        screen->tabView(0)->showContent();
        return screen;
    });
    shootLooks("kit_confirm", [&]() -> QWidget* {
        QWidget* page = hostPage();
        while (ConfirmDialog* old = ConfirmDialog::of(page)) old->finish(false);
        // The answer is not waited for, since the picture needs the question still open. Any
        // question left from an earlier look has been closed just before, so only one is on the
        // page.
        confirmAction(page, tx("delete_card_title").arg("Alice"), tx("delete_card_message"), tx("delete"), true);
        // The page is returned and not the dialog, so the picture shows the question together with
        // what lies behind it.
        return page;
    });
}

}  // namespace
}  // namespace kesto
