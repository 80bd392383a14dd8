// A coloured button's leading icon: it stands before the label on the reading side and gives
// way to the spinner while the button is busy.
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "screen_test.h"
#include "shared/widgets/color_button.h"

#include <QImage>
#include <QLabel>

namespace kesto {
namespace {

class ColorButtonIconTest : public testing::ScreenTest {
protected:
    // The horizontal extent of the white ink on the button's middle row, outside the label.
    static std::pair<int, int> inkBesideLabel(ColorButton& button) {
        const QImage image = button.grab().toImage();
        const QLabel* label = nullptr;
        for (const QLabel* l : button.findChildren<QLabel*>())
            if (l->text() == button.text()) label = l;
        EXPECT_NE(label, nullptr);
        if (!label) return {-1, -1};
        const QRect text(label->mapTo(&button, QPoint()), label->size());
        const int textLeft = text.left() + (text.width() - label->fontMetrics().horizontalAdvance(label->text())) / 2;
        const int textRight = text.right() - (text.width() - label->fontMetrics().horizontalAdvance(label->text())) / 2;
        int left = -1, right = -1;
        const int y = image.height() / 2;
        // Inside the coloured surface only: its light shadow is pale too.
        const QRect surface = button.surface()->geometry().adjusted(NeumorphicBox::shadowMargin + 16, 0,
                                                                     -NeumorphicBox::shadowMargin - 16, 0);
        for (int x = surface.left(); x <= surface.right(); ++x) {
            if (x >= textLeft - 2 && x <= textRight + 2) continue;
            if (image.pixelColor(x, y).lightness() > 235 && image.pixelColor(x, y).saturation() < 40) {
                if (x < textLeft) left = x;
                if (x > textRight && right < 0) right = x;
            }
        }
        return {left, right};
    }
};

TEST_F(ColorButtonIconTest, TheIconLeadsTheLabelInEitherDirectionAndStepsAsideWhenBusy) {
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "ltr" : "rtl");
        QWidget page;
        page.setLayoutDirection(direction);
        page.resize(420, 90);
        auto* button = new ColorButton(QStringLiteral("Export Backup Now"), NeumorphicTheme::colors().brand, &page);
        button->setLeadingIcon(AppIcon::Upload);
        button->setGeometry(10, 10, 400, 70);
        page.show();
        QApplication::processEvents();
        const auto [left, right] = inkBesideLabel(*button);
        EXPECT_EQ(left >= 0, direction == Qt::LeftToRight);
        EXPECT_EQ(right >= 0, direction == Qt::RightToLeft);

        // Busy: the spinner turns in the middle, and where the icon stood is plain colour.
        button->setBusy(true);
        QApplication::processEvents();
        const QImage busy = button->grab().toImage();
        const int iconX = direction == Qt::LeftToRight ? left : right;
        for (int x = iconX - 3; x <= iconX + 3; ++x)
            for (int y = busy.height() / 2 - 4; y <= busy.height() / 2 + 4; ++y)
                EXPECT_LT(busy.pixelColor(x, y).lightness(), 235) << x << "," << y;
        button->setBusy(false);
        EXPECT_EQ(button->leadingIcon(), AppIcon::Upload);
    }
}

}  // namespace
}  // namespace kesto
