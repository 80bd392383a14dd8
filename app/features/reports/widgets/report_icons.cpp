/*
 * Describes each icon as polylines on a 24-unit grid and hands them to the shared stroker, which
 * fits them to the box asked for. ReportIconView wraps this in a widget that ignores the mouse, so
 * clicks reach whatever lies beneath it.
 */
#include "features/reports/widgets/report_icons.h"

#include "shared/widgets/icon_paths.h"

#include <QPainter>

namespace kesto {

namespace {

using iconPaths::polyline;

QList<QPainterPath> strokes(ReportIcon icon) {
    switch (icon) {
    case ReportIcon::List:
        // The three one-unit strokes at the left are the bullets beside the long lines.
        return {polyline({{9, 6.5}, {20, 6.5}}), polyline({{9, 12}, {20, 12}}), polyline({{9, 17.5}, {20, 17.5}}),
                polyline({{4, 6.5}, {5, 6.5}}), polyline({{4, 12}, {5, 12}}), polyline({{4, 17.5}, {5, 17.5}})};
    case ReportIcon::TrendUp:
        return {polyline({{3, 17}, {9, 11}, {13, 15}, {21, 7}}), polyline({{15, 7}, {21, 7}, {21, 13}})};
    case ReportIcon::Download:
        return {polyline({{12, 4}, {12, 15}}), polyline({{7.5, 10.5}, {12, 15}, {16.5, 10.5}}),
                polyline({{5, 19.5}, {19, 19.5}})};
    case ReportIcon::ChevronEnd: return {polyline({{9.5, 6}, {15.5, 12}, {9.5, 18}})};
    case ReportIcon::ChevronDown: return {polyline({{6, 9.5}, {12, 15.5}, {18, 9.5}})};
    case ReportIcon::ChevronUp: return {polyline({{6, 14.5}, {12, 8.5}, {18, 14.5}})};
    case ReportIcon::ArrowDown: return {polyline({{12, 4.5}, {12, 19.5}}), polyline({{6.5, 14}, {12, 19.5}, {17.5, 14}})};
    case ReportIcon::ArrowUp: return {polyline({{12, 19.5}, {12, 4.5}}), polyline({{6.5, 10}, {12, 4.5}, {17.5, 10}})};
    }
    // Reached only by a value outside the enum, which then draws nothing. With no default case,
    // compilers can warn when a new icon lacks its strokes.
    return {};
}

}  // namespace

// Never mirrors; code that paints ChevronEnd directly has to handle right-to-left itself.
void paintReportIcon(QPainter& painter, ReportIcon icon, const QRectF& box, const QColor& color, qreal strokeWidth) {
    strokeIconPaths(painter, strokes(icon), box, color, strokeWidth, StrokeUnit::Grid);
}

ReportIconView::ReportIconView(ReportIcon icon, QColor color, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReportIconView::setIcon(ReportIcon icon) {
    m_icon = icon;
    update();
}

void ReportIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Moving the origin to the right edge and negating x maps x to width - x. In a 24-pixel view
    // the chevron's tip goes from 15.5 to 8.5, so it points left.
    if (m_icon == ReportIcon::ChevronEnd && layoutDirection() == Qt::RightToLeft) {
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    paintReportIcon(p, m_icon, QRectF(rect()), m_color);
}

}  // namespace kesto
