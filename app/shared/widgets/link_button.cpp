#include "shared/widgets/link_button.h"

#include "core/theme/neumorphic_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace kesto {
namespace {

constexpr int padding = 6;
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;

}  // namespace

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text);
}

QFont LinkButton::linkFont() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    f.setUnderline(m_hovered || hasFocus());
    return f;
}

QRect LinkButton::textBox(int width) const {
    const QFontMetrics fm(linkFont());
    return fm.boundingRect(QRect(0, 0, qMax(1, width - 2 * padding), 10000), textFlags, text());
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics fm(linkFont());
    return {fm.horizontalAdvance(text()) + 2 * padding, fm.height() + 2 * padding};
}

QSize LinkButton::minimumSizeHint() const {
    const QFontMetrics fm(linkFont());
    return {fm.averageCharWidth() * 12 + 2 * padding, fm.height() + 2 * padding};
}

int LinkButton::heightForWidth(int width) const { return textBox(width).height() + 2 * padding; }

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = NeumorphicTheme::link();
    if (!isEnabled()) color.setAlphaF(0.45f);
    if (isDown()) color = color.darker(120);
    p.setFont(linkFont());
    p.setPen(color);
    p.drawText(rect().adjusted(padding, padding, -padding, -padding), textFlags, text());
}

void LinkButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);  // Space
}

void LinkButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LinkButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LinkButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
    if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace kesto
