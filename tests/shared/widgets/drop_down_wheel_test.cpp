// The mouse wheel over a drop-down: a user scrolling down a form must not change a choice on
// the way; once the drop-down has the focus, the wheel steps through it.
#include "shared/widgets/drop_down_wheel.h"

#include "features/invoices/screens/create_invoice_screen.h"
#include "features/invoices/screens/selling_screen_test.h"
#include "features/onboarding/screens/onboarding_screen.h"

#include "wheel.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kesto {
namespace {

using testing::settle;
using testing::waitUntil;

QScrollBar* pageScroll(QWidget* inside) {
    for (QWidget* up = inside->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) return area->verticalScrollBar();
    return nullptr;
}

// Brings the drop-down into the middle of a page that can still scroll down.
void placeMidPage(QComboBox* box) {
    QScrollBar* bar = pageScroll(box);
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->maximum(), 0) << "the page must be taller than the window";
    for (QWidget* up = box->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(box, 0, area->viewport()->height() / 3);
            break;
        }
    settle(50);
    ASSERT_LT(bar->value(), bar->maximum());
}

// What every case checks: unfocused, the page moves and the choice stays; focused, the
// choice moves and the page stays.
void expectWheelOnlyWhenFocused(QComboBox* box) {
    ASSERT_GE(box->count(), 2);
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus) << "a passing wheel gives no focus";
    placeMidPage(box);
    QScrollBar* bar = pageScroll(box);
    const int choice = box->currentIndex();
    const int scrolled = bar->value();
    ASSERT_TRUE(testing::turnWheel(box, -1)) << "the drop-down is covered";
    EXPECT_EQ(box->currentIndex(), choice) << "the wheel changed " << box->objectName().toStdString();
    EXPECT_FALSE(box->hasFocus());
    EXPECT_GT(bar->value(), scrolled) << "the page did not scroll";

    placeMidPage(box);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); }));
    if (box->currentIndex() == box->count() - 1) box->setCurrentIndex(0);
    const int before = box->currentIndex();
    const int still = bar->value();
    ASSERT_TRUE(testing::turnWheel(box, -1)) << "the drop-down is covered";
    EXPECT_EQ(box->currentIndex(), before + 1) << "a focused drop-down takes the wheel";
    EXPECT_EQ(bar->value(), still);
}

class DropDownWheelTest : public testing::SellingScreenTest {
protected:
    void SetUp() override {
        SellingScreenTest::SetUp();
        ASSERT_NE(QApplication::instance()->findChild<QObject*>(QStringLiteral("dropDownWheel")), nullptr);
    }
    // A short window, so every form scrolls.
    template <typename Screen>
    Screen* openShort(const QString& location) {
        Screen* screen = open<Screen>(location);
        router().view()->resize(1100, 460);
        settle(100);
        return screen;
    }
};

TEST_F(DropDownWheelTest, ScrollingTheInvoiceFormKeepsItsCustomer) {
    openShop();
    addCustomer(QStringLiteral("Bilal Ahmed"));
    addCustomer(QStringLiteral("Sana Malik"));
    auto* form = openShort<CreateInvoiceScreen>(QStringLiteral("/invoices/create"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return form->customerBox()->count() >= 2; }));
    expectWheelOnlyWhenFocused(form->customerBox());
}

TEST_F(DropDownWheelTest, ScrollingTheBusinessFormKeepsItsType) {
    // The form for another business: it stays (the first-run form moves on by itself).
    auto* form = openShort<OnboardingScreen>(QStringLiteral("/onboarding/add"));
    ASSERT_NE(form, nullptr);
    expectWheelOnlyWhenFocused(form->typeBox());
    expectWheelOnlyWhenFocused(form->countryBox());
}

}  // namespace
}  // namespace kesto
