#include "shared/widgets/badges.h"

#include "core/theme/neumorphic_theme.h"

#include <QPainter>

namespace kesto {

LetterAvatar::LetterAvatar(const QString& letter, const QColor& color, int radius, qreal tint, QWidget* parent)
    : QWidget(parent), m_letter(letter), m_color(color), m_tint(tint) {
    setFixedSize(2 * radius, 2 * radius);
}

void LetterAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(m_tint);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()));
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(std::max(12, int(height() * 0.42)));
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

IconTile::IconTile(AppIcon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(color) {
    setFixedSize(size, size);
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), width() * 0.24, width() * 0.24);
    const qreal side = width() * 0.52;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    paintAppIcon(p, m_icon, box, m_color, 2.0);
}

}  // namespace kesto
