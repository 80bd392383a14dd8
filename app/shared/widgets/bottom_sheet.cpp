#include "shared/widgets/bottom_sheet.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kesto {

namespace {
constexpr int handleBand = 22;  // the drag handle's strip at the panel's top
constexpr int padding = 22;
}  // namespace

BottomSheet* BottomSheet::open(QWidget* anchor, QWidget* content, int maxWidth) {
    auto* sheet = new BottomSheet(anchor->window(), content, maxWidth);
    sheet->m_previousFocus = QApplication::focusWidget();
    sheet->show();
    sheet->raise();
    sheet->setFocus();
    content->setFocus();
    if (QWidget* first = content->nextInFocusChain(); first && content->isAncestorOf(first)) first->setFocus();
    return sheet;
}

BottomSheet::BottomSheet(QWidget* window, QWidget* content, int maxWidth)
    : QWidget(window), m_content(content), m_maxWidth(maxWidth) {
    setObjectName(QStringLiteral("bottomSheet"));
    setLayoutDirection(textDirection());
    setFocusPolicy(Qt::StrongFocus);
    content->setParent(this);
    content->setLayoutDirection(textDirection());
    window->installEventFilter(this);
    place();
}

QColor BottomSheet::panelColor() { return NeumorphicTheme::isDark() ? QColor::fromRgb(0x252536) : QColor(Qt::white); }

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
    setGeometry(parentWidget()->rect());
    const QRect panel = panelRect();
    if (m_content)
        m_content->setGeometry(panel.left() + padding, panel.top() + handleBand, panel.width() - 2 * padding,
                               panel.height() - handleBand - padding);
}

void BottomSheet::dismiss() {
    if (m_closed) return;
    m_closed = true;
    hide();
    // The keys go back where they were (the page's Escape included), not to whatever follows
    // the sheet in the window's focus chain.
    if (m_previousFocus && m_previousFocus->isVisible()) m_previousFocus->setFocus(Qt::OtherFocusReason);
    emit closed();
    deleteLater();
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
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

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    if (!panelRect().contains(event->position().toPoint())) dismiss();
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    if (watched == m_content && event->type() == QEvent::LayoutRequest) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
