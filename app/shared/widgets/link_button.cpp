/*
 * Draws a button as bare words and works out the room they need. The size hints, textBox() and
 * paintEvent() share one font from linkFont() and one padding, so the space a layout gives by
 * these figures is the space the words are drawn and wrapped in.
 */
#include "shared/widgets/link_button.h"

#include "core/theme/neumorphic_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace kesto {
namespace {

constexpr int padding = 6;
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;

}  // namespace

LinkButton::LinkButton(const QString& text, QWidget* parent) : PressButton(parent) {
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
    f.setUnderline(underMouse() || hasFocus());
    return f;
}

// Wraps the words in the width left inside the padding: a width of 100 leaves 88. The height of
// 10000 is just ample room to wrap into, and qMax keeps one pixel when the button is narrower than
// its padding.
QRect LinkButton::textBox(int width) const {
    const QFontMetrics fm(linkFont());
    return fm.boundingRect(QRect(0, 0, qMax(1, width - 2 * padding), 10000), textFlags, text());
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics fm(linkFont());
    return {fm.horizontalAdvance(text()) + 2 * padding, fm.height() + 2 * padding};
}

// Smaller than sizeHint() for a long text, which may then be squeezed and wrap.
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

}  // namespace kesto
