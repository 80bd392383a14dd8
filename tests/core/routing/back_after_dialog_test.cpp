// Escape after something laid over a pushed page has closed: the keys go where the keyboard
// sends them (the focused widget, or the window when nothing has the focus), and the page's
// back step still works.
#include "screen_test.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/form_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace kesto {
namespace {

using testing::settle;
using testing::waitUntil;

class BackAfterDialogTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        addCompany();
    }
    // "/settings/tax-rates" pushed over the dashboard, with a button of the page focused.
    QWidget* pushedPage() {
        open<QWidget>(QStringLiteral("/dashboard"));
        QWidget* view = router().view();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        QWidget* page = open<QWidget>(QStringLiteral("/settings/tax-rates"), true);
        EXPECT_EQ(router().depth(), 2);
        return page;
    }
    // Where a key typed now arrives: the focused widget of the window, else the window itself.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* window = router().view()->window();
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window) target = window;
        QTest::keyClick(target, key, modifiers);
    }
    void expectBackWith(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(key, modifiers);
        EXPECT_TRUE(waitUntil([&] { return router().depth() == 1; }, 3000)) << "still on " << router().currentLocation().toStdString();
        EXPECT_EQ(router().currentLocation(), QStringLiteral("/dashboard"));
    }
    static QPushButton* focusedButton(QWidget* page) {
        auto* button = new QPushButton(QStringLiteral("Open"), page);
        button->show();
        button->setFocus();
        return button;
    }
};

TEST_F(BackAfterDialogTest, ASheetClosedWithTheMouseHandsTheKeysBack) {
    QWidget* page = pushedPage();
    QPushButton* opener = focusedButton(page);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QPushButton(QStringLiteral("Standard A4 PDF Invoice")));
    column->addWidget(new QPushButton(QStringLiteral("80mm Thermal Slip")));
    QPointer<BottomSheet> sheet = BottomSheet::open(page, content);
    ASSERT_TRUE(waitUntil([&] { return content->isAncestorOf(QApplication::focusWidget()); }));
    // A click on the dimmed page above the panel closes it.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 10));
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_EQ(QApplication::focusWidget(), opener) << "the focus is back where it was";
    expectBackWith(Qt::Key_Escape);
}

TEST_F(BackAfterDialogTest, AFocusThatFellToNothingStillLeavesByEscapeOrAltLeft) {
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        QWidget* page = pushedPage();
        delete focusedButton(page);  // the focused widget goes, say with the sheet it was in
        settle();
        ASSERT_TRUE(QApplication::focusWidget() == nullptr || !page->isAncestorOf(QApplication::focusWidget()));
        expectBackWith(key, modifiers);
    }
}

TEST_F(BackAfterDialogTest, TheSidebarHoldingTheFocusStillLetsEscapeLeave) {
    QWidget* page = pushedPage();
    // Where Qt may put the focus when the one it had went: a stop of the window's chain outside
    // the page, in the sidebar.
    QWidget* view = router().view();
    QWidget* stop = view->nextInFocusChain();
    while (stop != view && (!(stop->focusPolicy() & Qt::TabFocus) || !stop->isVisible() || page->isAncestorOf(stop) ||
                            !view->isAncestorOf(stop)))
        stop = stop->nextInFocusChain();
    ASSERT_NE(stop, view);
    stop->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), stop);
    expectBackWith(Qt::Key_Escape);
}

TEST_F(BackAfterDialogTest, AfterAQuestionOrADialogEscapeLeavesThePage) {
    {
        QWidget* page = pushedPage();
        focusedButton(page);
        QFuture<bool> answer = confirmAction(page, QStringLiteral("Clear all notifications?"), QStringLiteral("Sure?"),
                                             QStringLiteral("Clear All"), true);
        press(Qt::Key_Escape);  // the question takes this one
        ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        EXPECT_FALSE(answer.result());
        EXPECT_EQ(router().depth(), 2) << "the first Escape closed the question only";
        expectBackWith(Qt::Key_Escape);
    }
    {
        QWidget* page = pushedPage();
        focusedButton(page);
        QPointer<FormDialog> dialog = new FormDialog(QStringLiteral("Mark as paid"), page);
        dialog->addCancelAction(QStringLiteral("Cancel"));
        dialog->open();
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
        dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
        router().view()->window()->activateWindow();
        settle();
        expectBackWith(Qt::Key_Escape);
        delete dialog.data();
    }
}

// Keys meant for what lies over the page stay there: Alt+Left in an open sheet does not take
// the page away under it.
TEST_F(BackAfterDialogTest, AnOpenSheetKeepsItsKeys) {
    QWidget* page = pushedPage();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QPushButton(QStringLiteral("Tile")));
    QPointer<BottomSheet> sheet = BottomSheet::open(page, content);
    ASSERT_TRUE(waitUntil([&] { return content->isAncestorOf(QApplication::focusWidget()); }));
    press(Qt::Key_Left, Qt::AltModifier);
    settle(100);
    EXPECT_EQ(router().depth(), 2);
    EXPECT_TRUE(sheet);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_EQ(router().depth(), 2) << "Escape closed the sheet only";
}

}  // namespace
}  // namespace kesto
