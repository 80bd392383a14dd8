// A drawing copied from the pixmap cache looks as the drawing itself would, at the widget's
// origin and at a part of it; off whole pixels it is drawn in place.
#include "screen_test.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/cached_paint.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

namespace kesto {
namespace {

class CachedPaintTest : public testing::ScreenTest {};

// The largest difference of one channel between two images of a size.
int farthest(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
        }
    return worst;
}

TEST_F(CachedPaintTest, ACopyLooksAsTheDrawingAndIsDrawnOnce) {
    QWidget widget;
    widget.resize(60, 40);
    const QColor ink(0x1a, 0x56, 0xdb);
    const struct {
        const char* name;
        QPointF at;
    } cases[] = {{"whole pixels", {12, 9}}, {"off whole pixels", {12.5, 9.25}}};
    for (const auto& c : cases) {
        QPixmapCache::clear();
        const QSize size(18, 18);
        const auto icon = [&](QPainter& p) { paintAppIcon(p, AppIcon::Document, QRectF(QPointF(0, 0), size), ink); };
        QImage direct(widget.size(), QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::white);
        {
            QPainter p(&direct);
            p.translate(c.at);
            icon(p);
        }
        int draws = 0;
        for (int round = 0; round < 2; ++round) {
            QImage copied(widget.size(), QImage::Format_ARGB32_Premultiplied);
            copied.fill(Qt::white);
            QPainter p(&copied);
            paintCachedAt(p, widget, c.at, size, QStringLiteral("probe"), [&](QPainter& q) {
                ++draws;
                icon(q);
            });
            p.end();
            EXPECT_LE(farthest(direct, copied), 2) << c.name << ", round " << round;
        }
        // Copied the second time on whole pixels; drawn in place each time off them.
        EXPECT_EQ(draws, c.at == QPointF(12, 9) ? 1 : 2) << c.name;
    }
}

}  // namespace
}  // namespace kesto
