// The back arrow of a page that draws its own bar: the title stays centred on the page beside
// it, and the arrow's head points to the start side in either reading direction.
#include "screen_test.h"
#include "shared/widgets/back_arrow.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace kesto {
namespace {

class BackArrowTest : public testing::ScreenTest {
protected:
    // The share of the arrow's ink on the left half of its button.
    static double leftShare(BackArrow& arrow) {
        QImage canvas(arrow.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        arrow.render(&canvas, {}, {}, QWidget::DrawChildren);
        double left = 0, all = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const int a = canvas.pixelColor(x, y).alpha();
                all += a;
                if (x < canvas.width() / 2) left += a;
            }
        return all > 0 ? left / all : 0.5;
    }
};

TEST_F(BackArrowTest, TheTitleIsCentredAndTheArrowPointsToTheStartSide) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget bar;
        bar.setLayoutDirection(direction);
        auto* row = new QHBoxLayout(&bar);
        row->setContentsMargins(16, 12, 16, 8);
        auto* title = new QLabel(QStringLiteral("Security"));
        BackArrow* back = addBackAndTitle(row, title);
        bar.resize(600, 64);
        bar.show();
        QApplication::processEvents();
        EXPECT_EQ(back->size(), QSize(40, 40));
        EXPECT_EQ(title->alignment(), Qt::AlignCenter);
        // Within a few pixels of rounding; without the balancing room it would sit 24 off.
        EXPECT_NEAR(title->mapTo(&bar, title->rect().center()).x(), bar.width() / 2, 5);
        const bool atStart = direction == Qt::LeftToRight ? back->x() < bar.width() / 2 : back->x() > bar.width() / 2;
        EXPECT_TRUE(atStart);
        // The head (and most of the ink) lies on the side the page goes back to.
        const double left = leftShare(*back);
        EXPECT_GT(direction == Qt::LeftToRight ? left : 1 - left, 0.55) << left;

        QSignalSpy clicked(back, &QToolButton::clicked);
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(clicked.size(), 1);
    }
}

}  // namespace
}  // namespace kesto
