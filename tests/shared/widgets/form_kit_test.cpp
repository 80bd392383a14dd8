// The form kit's own pieces: fields side by side, the first field's focus, and a form's stop of
// the new user's guide, on the real router, theme and preferences.
#include "core/state/guided_tour.h"
#include "screen_test.h"
#include "shared/widgets/form_screen.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"

#include <QLineEdit>
#include <QTest>

namespace kesto {
namespace {

using testing::settle;
using testing::waitUntil;

class FormKitTest : public testing::ScreenTest {
protected:
    // A form over the shown page, as a routed form would be (FormScreen is no route of its own).
    FormScreen* form() {
        open<QWidget>(QStringLiteral("/dashboard"));
        QWidget* page = router().currentPage();
        auto* f = new FormScreen(*cells, page);
        f->setGeometry(page->rect());
        return f;
    }
};

TEST_F(FormKitTest, FieldsInARowShareItsWidthAndTheFirstFieldHasTheFocusOnceOnly) {
    FormScreen* f = form();
    auto* name = f->addField(new TextInputField("Name"));
    auto* price = new TextInputField("Price");
    auto* cost = new TextInputField("Cost");
    QWidget* row = f->addRow({price, cost});
    f->addDivider();
    auto* stock = f->addField(new TextInputField("Stock"));
    f->setFirstField(stock);
    router().view()->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(router().view()->window()));
    f->show();
    settle(20);
    EXPECT_EQ(price->mapTo(f, QPoint()).y(), cost->mapTo(f, QPoint()).y());
    EXPECT_LE(std::abs(price->width() - cost->width()), 1);
    EXPECT_LE(std::abs(row->width() - name->width()), 1);
    EXPECT_LT(name->mapTo(f, QPoint()).y(), price->mapTo(f, QPoint()).y());
    EXPECT_LT(price->mapTo(f, QPoint()).y(), stock->mapTo(f, QPoint()).y());
    EXPECT_TRUE(stock->lineEdit()->hasFocus());

    // Shown again (a page on top went away), the form does not take the focus back to it.
    name->lineEdit()->setFocus();
    f->hide();
    f->show();
    settle(20);
    EXPECT_FALSE(stock->lineEdit()->hasFocus());
}

// An empty book stands at the guide's first step, adding inventory.
TEST_F(FormKitTest, TheGuideStopShowsOnceAtItsStepAfterTheFormsContentShows) {
    auto* host = new ShowcaseHost(router().view());
    FormScreen* f = form();
    auto* name = f->addField(new TextInputField("Name"));
    f->setGuideTour(AgentStep::addInventory, agentInventoryWalkthroughProvider, QStringLiteral("Test form"),
                    {{name, QStringLiteral("name_tooltip")}, {f->saveButton(), QStringLiteral("save_tooltip")}});
    // Still loading what it needs: no tour over a spinner.
    f->pageView()->showBusy();
    f->show();
    settle(100);
    EXPECT_FALSE(host->isRunning());
    EXPECT_FALSE(cells->read(agentInventoryWalkthroughProvider));

    f->pageView()->showContent();
    ASSERT_TRUE(waitUntil([&] { return host->isRunning(); }));
    EXPECT_TRUE(host->cutout().intersects(QRect(name->mapTo(router().view(), QPoint()), name->size())));
    EXPECT_TRUE(cells->read(agentInventoryWalkthroughProvider)) << "the flag is set as the tour starts";
    EXPECT_TRUE(fakes.preferences->boolean(tourKeys::agentInventory, false)) << "and kept for the next start";
    host->next();
    host->next();
    EXPECT_FALSE(host->isRunning());

    // Shown again, or a second form at the same stop: the tour is not repeated.
    f->hide();
    f->show();
    FormScreen* again = form();
    again->setGuideTour(AgentStep::addInventory, agentInventoryWalkthroughProvider, QStringLiteral("Test form"),
                        {{again->saveButton(), QStringLiteral("save_tooltip")}});
    again->show();
    settle(100);
    EXPECT_FALSE(host->isRunning());
}

TEST_F(FormKitTest, AGuideStopOfAnotherStepShowsNothingAndLeavesItsFlag) {
    auto* host = new ShowcaseHost(router().view());
    FormScreen* f = form();
    f->setGuideTour(AgentStep::addCustomer, agentCustomerWalkthroughProvider, QStringLiteral("Test form"),
                    {{f->saveButton(), QStringLiteral("save_client_tooltip")}});
    f->show();
    settle(150);
    EXPECT_FALSE(host->isRunning());
    EXPECT_FALSE(cells->read(agentCustomerWalkthroughProvider));
}

// Without an overlay to show it in, the stop is passed: the flag is set so it is not tried again.
TEST_F(FormKitTest, AGuideStopThatCannotBeShownIsPassedForGood) {
    FormScreen* f = form();
    f->setGuideTour(AgentStep::addInventory, agentInventoryWalkthroughProvider, QStringLiteral("Test form"),
                    {{f->saveButton(), QStringLiteral("save_tooltip")}});
    f->show();
    EXPECT_TRUE(waitUntil([&] { return cells->read(agentInventoryWalkthroughProvider); }));
}

}  // namespace
}  // namespace kesto
