// The bank list of the demo shop that a first run receives: no account overdrawn, in each look.
#include "features/reports/screens/report_screen_test.h"

#include "shared/widgets/text_label.h"

#include <QLabel>

namespace kesto {
namespace {

using testing::waitUntil;

class DemoBanksTest : public testing::ReportScreenTest {};

TEST_F(DemoBanksTest, NoAccountOfTheDemoShopIsOverdrawn) {
    seedDemoShop();
    shootLooks(QStringLiteral("banking_list_demo"), [&]() -> QWidget* {
        QWidget* screen = open<QWidget>(QStringLiteral("/banking"));
        QStringList balances;
        const bool shown = waitUntil([&] {
            balances.clear();
            for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("balance"))) {
                auto* kit = qobject_cast<TextLabel*>(l);
                if (l->isVisible()) balances << (kit ? kit->fullText() : l->text());
            }
            return balances.size() >= 2;
        });
        EXPECT_TRUE(shown) << "no balances shown";
        for (const QString& b : balances) EXPECT_FALSE(b.contains(u'-')) << b.toStdString();
        return screen;
    });
}

}  // namespace
}  // namespace kesto
