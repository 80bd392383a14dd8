#include "shared/widgets/badges.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/cached_paint.h"
#include "shared/widgets/font_epoch.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kesto {

void paintImageInCircle(QPainter& painter, const QImage& image, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(box);
    painter.setClipPath(circle);
    const QImage scaled = image.scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPointF(box.center().x() - scaled.width() / 2.0, box.center().y() - scaled.height() / 2.0), scaled);
    painter.restore();
}

namespace {

// Smooth filling in `color` at `tint` opacity, without an outline.
void fillWithTint(QPainter& p, const QColor& color, qreal tint) {
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(tint);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
}

}  // namespace

LetterAvatar::LetterAvatar(const QString& letter, const QColor& color, int radius, qreal tint, QWidget* parent)
    : QWidget(parent), m_letter(letter), m_color(color), m_tint(tint) {
    setFixedSize(2 * radius, 2 * radius);
}

void LetterAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fillWithTint(p, m_color, m_tint);
    p.drawEllipse(QRectF(rect()));
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(std::max(12, int(height() * 0.42)));
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

IconTile::IconTile(AppIcon icon, const QColor& color, int size, QWidget* parent) : IconTile(color, size, Look{}, parent) {
    m_icon = icon;
}

IconTile::IconTile(const QColor& color, int size, Look look, QWidget* parent)
    : QWidget(parent), m_color(color), m_look(look) {
    setFixedSize(size, size);
}

void IconTile::setIcon(AppIcon icon) {
    m_icon = icon;
    update();
}

void IconTile::setColor(const QColor& color) {
    m_color = color;
    update();
}

void IconTile::setRound(bool round) {
    m_round = round;
    update();
}

void IconTile::setTint(qreal tint) {
    m_tint = tint;
    update();
}

void IconTile::paintGlyph(QPainter& painter, const QRectF& box) const { paintAppIcon(painter, m_icon, box, m_color, 2.0); }

QString IconTile::glyphKey() const { return QStringLiteral("app") + QString::number(int(m_icon)); }

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QLatin1Char colon(':');
    const QString key = QStringLiteral("tile:") + glyphKey() + colon + keyPart(m_color.rgba()) + colon + keyPart(m_tint) + colon +
                        QLatin1Char(m_round ? 'o' : 's') + colon + keyPart(m_look.radius) + colon + keyPart(m_look.glyphShare);
    paintCached(p, *this, key, [this](QPainter& q) { paintTile(q); });
}

void IconTile::paintTile(QPainter& p) const {
    fillWithTint(p, m_color, m_tint);
    if (m_round) {
        p.drawEllipse(QRectF(rect()));
    } else {
        const qreal radius = m_look.radius > 0 ? m_look.radius : width() * 0.24;
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    const qreal side = width() * m_look.glyphShare;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    paintGlyph(p, box);
}

namespace {

QFont badgeFont(int pixelSize) {
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Bold);
    return f;
}

// The chip: the room of a framed label (half an "x" each side of the text, 8 by 2 of padding
// and a 1-pixel border) with its text at the leading side.
constexpr int chipPadX = 8, chipPadY = 2;

}  // namespace

Badge::Badge(const QString& text, const QColor& color, Style style, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color), m_style(style) {
    setObjectName(QStringLiteral("badge"));
    // A chip grows in height with its column, as a label does.
    setSizePolicy(QSizePolicy::Fixed, style == Style::Chip ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Badge::setText(const QString& text, const QColor& color) {
    if (text == m_text && color == m_color) return;
    const bool resized = text != m_text;
    m_text = text;
    m_color = color;
    setAccessibleName(text);
    if (resized) {
        const QSize before = m_hint;
        m_hint = {};
        // Another word of the same size (a card shown again for another record) moves nothing.
        if (sizeHint() != before) updateGeometry();
    }
    update();
}

QSize Badge::sizeHint() const {
    // The font family of the theme and the fonts the program has (one added while it runs).
    const QString family = NeumorphicTheme::font().family() + QLatin1Char('@') + QString::number(fontEpoch());
    if (m_hint.isValid() && family == m_hintFamily) return m_hint;
    m_hintFamily = family;
    // The few status words of a screen's cards are measured once for all of its badges.
    static QHash<QString, QSize> measured;
    const QString key = family + QChar(m_style == Style::Chip ? u'c' : u'b') + m_text;
    if (const auto hit = measured.constFind(key); hit != measured.cend()) return m_hint = *hit;
    if (m_style == Style::Chip) {
        const QFontMetrics fm(badgeFont(11));
        const int text = fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignVCenter, m_text).width();
        m_hint = {text + 2 * (fm.horizontalAdvance(QLatin1Char('x')) / 2) + 2 * (chipPadX + 1), fm.height() + 2 * (chipPadY + 1)};
    } else {
        const QFontMetrics fm(badgeFont(10));
        m_hint = {fm.horizontalAdvance(m_text) + 16, fm.height() + 6};
    }
    if (measured.size() > 500) measured.clear();
    measured.insert(key, m_hint);
    return m_hint;
}

void Badge::paintChip(QPainter& p) const {
    p.setPen(QPen(NeumorphicTheme::withAlpha(m_color, 0.3), 1));
    p.setBrush(NeumorphicTheme::withAlpha(m_color, 0.1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    const QFont font = badgeFont(11);
    const int indent = QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect text = rect().adjusted(chipPadX + 1 + (rtl ? 0 : indent), chipPadY + 1,
                                       -(chipPadX + 1 + (rtl ? indent : 0)), -(chipPadY + 1));
    p.setFont(font);
    p.setPen(m_color);
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_text);
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QLatin1Char colon(':');
    const QString key = QStringLiteral("badge:") + QLatin1Char(m_style == Style::Chip ? 'c' : 'b') + colon +
                        keyPart(m_color.rgba()) + colon + QLatin1Char(NeumorphicTheme::isDark() ? 'd' : 'l') + colon +
                        QLatin1Char(layoutDirection() == Qt::RightToLeft ? 'r' : 'f') + colon + NeumorphicTheme::font().family() +
                        colon + m_text;
    paintCached(p, *this, key, [this](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        if (m_style == Style::Chip)
            paintChip(q);
        else
            paintBadge(q);
    });
}

void Badge::paintBadge(QPainter& p) const {
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(NeumorphicTheme::withAlpha(m_color, 0.5), 0.8));
    p.setBrush(NeumorphicTheme::withAlpha(m_color, NeumorphicTheme::isDark() ? 0.18 : 0.1));
    p.drawRoundedRect(r, 4, 4);
    QFont f = badgeFont(10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    p.setFont(f);
    p.setPen(NeumorphicTheme::isDark() ? m_color.lighter(125) : m_color);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

TintedCircle::TintedCircle(const QString& text, const QColor& color, int diameter, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    setFixedSize(diameter, diameter);
    setToolTip(text);
}

void TintedCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(NeumorphicTheme::withAlpha(m_color, NeumorphicTheme::isDark() ? 0.2 : 0.1));
    p.drawEllipse(QRectF(rect()));
    const QColor ink = NeumorphicTheme::isDark() ? m_color.lighter(130) : m_color;
    p.setPen(ink);
    // Long codes shrink to fit the circle, then elide.
    int size = m_text.size() <= 2 ? 16 : 11;
    QFont f = badgeFont(size);
    QFontMetrics fm(f);
    while (fm.horizontalAdvance(m_text) > width() - 6 && size > 8) {
        f.setPixelSize(--size);
        fm = QFontMetrics(f);
    }
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, fm.elidedText(m_text, Qt::ElideRight, width() - 4));
}

Dot::Dot(const QColor& color, qreal diameter, QSize box, QWidget* parent) : QWidget(parent), m_color(color), m_diameter(diameter) {
    const int side = int(std::ceil(diameter));
    setFixedSize(box.isValid() ? box : QSize(side, side));
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()).center(), m_diameter / 2, m_diameter / 2);
}

}  // namespace kesto
