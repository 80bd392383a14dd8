/*
 * Sizes a panel to its content, pins it to the bottom edge of the window cover and paints it over
 * the dimmed page. place() positions the cover and then the content inside panelRect, and
 * paintEvent draws the panel from that same rectangle, so the two agree. A layout request of the
 * content seen by the event filter runs place() again; dismiss() emits closed only if uncover()
 * returns true.
 */
#include "shared/widgets/bottom_sheet.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace kesto {

namespace {
constexpr int handleBand = 22;  // the drag handle's strip at the panel's top
constexpr int padding = 22;
}  // namespace

BottomSheet* BottomSheet::open(QWidget* anchor, QWidget* content, int maxWidth) {
    auto* sheet = new BottomSheet(anchor->window(), content, maxWidth);
    sheet->cover();
    sheet->setFocus();
    content->setFocus();
    // Focus goes to the widget after the content in the focus chain; the ancestor test stops an
    // empty content from passing it to an unrelated widget.
    if (QWidget* first = content->nextInFocusChain(); first && content->isAncestorOf(first)) first->setFocus();
    return sheet;
}

BottomSheet::BottomSheet(QWidget* window, QWidget* content, int maxWidth)
    : WindowCover(window), m_content(content), m_maxWidth(maxWidth) {
    setObjectName(QStringLiteral("bottomSheet"));
    setFocusPolicy(Qt::StrongFocus);
    content->setParent(this);
    content->setLayoutDirection(textDirection());
    place();
}

QColor BottomSheet::panelColor() { return NeumorphicTheme::isDark() ? QColor::fromRgb(0x252536) : QColor(Qt::white); }

// For a 1000 by 800 window and content 300 high: the width is min(640, 968) = 640, the height 22 +
// 300 + 22 = 344, and the panel stands at x 180, y 456. Taller content is held to the window
// height less topGap.
QRect BottomSheet::panelRect() const {
    const int w = std::min(m_maxWidth, width() - 32);
    const int inner = w - 2 * padding;
    int contentH = m_content ? (m_content->hasHeightForWidth() ? m_content->heightForWidth(inner)
                                                                : m_content->sizeHint().height())
                             : 0;
    contentH = std::max(contentH, m_content ? m_content->minimumSizeHint().height() : 0);
    const int h = std::min(handleBand + contentH + padding, height() - topGap);
    return {(width() - w) / 2, height() - h, w, h};
}

void BottomSheet::place() {
    if (!parentWidget()) return;
    // panelRect reads this widget's own size, so the cover is placed before the panel is measured.
    WindowCover::place();
    const QRect panel = panelRect();
    if (m_content)
        m_content->setGeometry(panel.left() + padding, panel.top() + handleBand, panel.width() - 2 * padding,
                               panel.height() - handleBand - padding);
}

void BottomSheet::dismiss() {
    if (uncover()) emit closed();
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintDim(p);
    const QRectF panel = panelRect();
    QPainterPath path;
    const double r = 22;
    path.moveTo(panel.left(), panel.bottom() + 1);
    path.lineTo(panel.left(), panel.top() + r);
    path.quadTo(panel.topLeft(), QPointF(panel.left() + r, panel.top()));
    path.lineTo(panel.right() + 1 - r, panel.top());
    path.quadTo(QPointF(panel.right() + 1, panel.top()), QPointF(panel.right() + 1, panel.top() + r));
    path.lineTo(panel.right() + 1, panel.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, panelColor());
    QColor handle = NeumorphicTheme::colors().textSecondary;
    handle.setAlpha(90);
    p.setPen(Qt::NoPen);
    p.setBrush(handle);
    p.drawRoundedRect(QRectF(panel.center().x() - 20, panel.top() + 9, 40, 4), 2, 2);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) place();
    return WindowCover::eventFilter(watched, event);
}

}  // namespace kesto
