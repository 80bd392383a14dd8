/*
 * Draws the small coloured marks of cards and lists: avatars, icon tiles, badges, chips, text
 * circles and dots. Tiles and badges paint through a cache under a text key built from what their
 * drawing depends on, so whatever changes the picture has to be part of the key. Their static
 * functions draw the same pictures onto another widget, with keys made by the same helpers. Badge
 * sizes are measured once per text, style and font and shared between badges, while avatars,
 * circles and dots are drawn directly at each paint event.
 */
#include "shared/widgets/badges.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/cached_paint.h"
#include "shared/widgets/font_epoch.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kesto {

// Fills the circle without distorting the image: it is scaled until it covers the box, centred,
// and the clip cuts off the rest. An image of 200 by 100 in a box of 40 by 40 becomes 80 by 40 and
// loses 20 pixels at each side. The caller's painter gets its clip and hints back at the end.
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
    // A 40-pixel avatar gets int(16.8) = 16 pixels; the floor of 12 keeps the letter readable in
    // small ones.
    f.setPixelSize(std::max(12, int(height() * 0.42)));
    f.setWeight(QFont::Bold);
    p.setFont(f);
    // The pen has to be set again for the letter, because fillWithTint turned it off for the
    // circle.
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

IconTile::IconTile(AppIcon icon, const QColor& color, int size, QWidget* parent) : IconTile(color, size, Look{}, parent) {
    // Set in the body because a delegating constructor cannot initialise members of its own.
    m_icon = icon;
}

IconTile::IconTile(const QColor& color, int size, Look look, QWidget* parent)
    : QWidget(parent), m_color(color), m_look(look) {
    setFixedSize(size, size);
}

void IconTile::setIcon(AppIcon icon) {
    m_icon = icon;
    // A repaint is enough: the size is fixed, and the new icon changes the key, so the old picture
    // is not taken for it.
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

namespace {

// The key of a tile that draws one of the app's icons.
QString appGlyphKey(AppIcon icon) { return QStringLiteral("app") + QString::number(int(icon)); }

// What a tile's drawing depends on but its size (which the cache adds).
QString tileKey(const QString& glyph, const QColor& color, qreal tint, bool round, qreal radius, qreal glyphShare) {
    // A new property that changes the drawing must be added here, or tiles that differ in it would
    // share one picture. The People icon, for example, enters as "app2", its position in the enum.
    const QLatin1Char colon(':');
    return QStringLiteral("tile:") + glyph + colon + keyPart(color.rgba()) + colon + keyPart(tint) + colon +
           QLatin1Char(round ? 'o' : 's') + colon + keyPart(radius) + colon + keyPart(glyphShare);
}

// The tile's ground in `box`, and the box its glyph takes in the middle.
QRectF paintTileGround(QPainter& p, const QRectF& box, const QColor& color, qreal tint, bool round, qreal radius,
                       qreal glyphShare) {
    fillWithTint(p, color, tint);
    if (round) {
        p.drawEllipse(box);
    } else {
        // A radius of 0 means one in proportion to the tile: 40 pixels wide gives 9.6.
        const qreal r = radius > 0 ? radius : box.width() * 0.24;
        p.drawRoundedRect(box, r, r);
    }
    // The glyph's square follows the width: a share of 0.5 in a 40-pixel tile gives 20 pixels,
    // from 10 to 30.
    const qreal side = box.width() * glyphShare;
    QRectF glyph(0, 0, side, side);
    glyph.moveCenter(box.center());
    return glyph;
}

}  // namespace

QString IconTile::glyphKey() const { return appGlyphKey(m_icon); }

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // These arguments must stay the same values that paintTile draws with.
    paintCached(p, *this, tileKey(glyphKey(), m_color, m_tint, m_round, m_look.radius, m_look.glyphShare),
                [this](QPainter& q) { paintTile(q); });
}

void IconTile::paintTile(QPainter& p) const {
    paintGlyph(p, paintTileGround(p, QRectF(rect()), m_color, m_tint, m_round, m_look.radius, m_look.glyphShare));
}

// Draws a square tile of the default look without creating a widget for it. Its key has the same
// form as that of an IconTile, so the drawing, down to the 2.0 stroke of paintGlyph, must match
// what such a tile paints; change one and the other has to follow.
void IconTile::paintAt(QPainter& painter, const QWidget& on, const QRect& box, AppIcon icon, const QColor& color) {
    const Look look;
    const QString key = tileKey(appGlyphKey(icon), color, firstTint, false, look.radius, look.glyphShare);
    paintCachedAt(painter, on, box.topLeft(), box.size(), key,
                  [&](QPainter& q) {
                      // Drawn from the origin, since the place on the target is passed to
                      // paintCachedAt separately.
                      const QRectF inside = paintTileGround(q, QRectF(QPointF(0, 0), QSizeF(box.size())), color, firstTint,
                                                            false, look.radius, look.glyphShare);
                      paintAppIcon(q, icon, inside, color, 2.0);
                  });
}

namespace {

// Measuring and painting both take their font from here, so the reserved room fits the drawn text.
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
    // Setting the same word and colour again costs neither a measurement nor a repaint.
    if (text == m_text && color == m_color) return;
    const bool resized = text != m_text;
    m_text = text;
    m_color = color;
    setAccessibleName(text);
    if (resized) {
        const QSize before = m_hint;
        // An invalid size makes the sizeHint() call below measure again, now with the new text
        // already in place.
        m_hint = {};
        // Another word of the same size (a card shown again for another record) moves nothing.
        if (sizeHint() != before) updateGeometry();
    }
    update();
}

namespace {

// The size of a badge or chip of `text`, in the theme's font family and the fonts the program
// has (one added while it runs). The few status words of a screen's cards are measured once
// for all of them.
QSize measuredBadge(Badge::Style style, const QString& text, const QString& family) {
    // Shared by all badges and chips of the program. The font and the style are part of the key,
    // as the same word has another size in each.
    static QHash<QString, QSize> measured;
    const QString key = family + QChar(style == Badge::Style::Chip ? u'c' : u'b') + text;
    if (const auto hit = measured.constFind(key); hit != measured.cend()) return *hit;
    QSize size;
    if (style == Badge::Style::Chip) {
        const QFontMetrics fm(badgeFont(11));
        const int width = fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignVCenter, text).width();
        // A text 40 wide with an "x" of 7 gives 40 + 2 * 3 + 2 * 9 = 64, the halved "x" being
        // rounded down; a font height of 14 gives 14 + 2 * 3 = 20.
        size = {width + 2 * (fm.horizontalAdvance(QLatin1Char('x')) / 2) + 2 * (chipPadX + 1), fm.height() + 2 * (chipPadY + 1)};
    } else {
        const QFontMetrics fm(badgeFont(10));
        size = {fm.horizontalAdvance(text) + 16, fm.height() + 6};
    }
    // Keeps changing texts from growing the table without end; it starts anew after 501 entries,
    // and the sizes are simply measured again.
    if (measured.size() > 500) measured.clear();
    measured.insert(key, size);
    return size;
}

// The epoch changes the key when the set of fonts does, even if the family's name stays the same.
QString fontFamilyNow() { return NeumorphicTheme::font().family() + QLatin1Char('@') + QString::number(fontEpoch()); }

// What a badge's drawing depends on but its size (which the cache adds).
QString badgeKey(Badge::Style style, const QString& text, const QColor& color, bool rtl) {
    // Light and dark are told apart because paintBadge uses other tints and text colours in each.
    // The text comes last, so a colon inside it cannot be mistaken for the start of another part.
    const QLatin1Char colon(':');
    return QStringLiteral("badge:") + QLatin1Char(style == Badge::Style::Chip ? 'c' : 'b') + colon + keyPart(color.rgba()) +
           colon + QLatin1Char(NeumorphicTheme::isDark() ? 'd' : 'l') + colon + QLatin1Char(rtl ? 'r' : 'f') + colon +
           NeumorphicTheme::font().family() + colon + text;
}

}  // namespace

QSize Badge::sizeHint() const {
    const QString family = fontFamilyNow();
    // The stored size holds as long as the font does; a new family or epoch has it looked up again
    // without anyone resetting it.
    if (m_hint.isValid() && family == m_hintFamily) return m_hint;
    m_hintFamily = family;
    return m_hint = measuredBadge(m_style, m_text, family);
}

// Lets code that paints chips itself reserve the same room a Badge in chip style asks for.
QSize Badge::chipSize(const QString& text) { return measuredBadge(Style::Chip, text, fontFamilyNow()); }

void Badge::paintChip(QPainter& p, const QRect& box, const QString& text, const QColor& color, bool rtl) {
    p.setPen(QPen(NeumorphicTheme::withAlpha(color, 0.3), 1));
    p.setBrush(NeumorphicTheme::withAlpha(color, 0.1));
    // Half a pixel inwards puts the 1-pixel border on whole pixels and keeps it inside the box.
    // Antialiasing is left to the caller to turn on.
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    const QFont font = badgeFont(11);
    const int indent = QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2;
    // The half "x" is taken off the leading side alone. In a chip 64 wide with an "x" of 7 the
    // text starts 12 pixels in and has 43 to itself, enough for the 40 it was measured at.
    const QRect inside = box.adjusted(chipPadX + 1 + (rtl ? 0 : indent), chipPadY + 1, -(chipPadX + 1 + (rtl ? indent : 0)),
                                      -(chipPadY + 1));
    p.setFont(font);
    p.setPen(color);
    p.drawText(inside, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text);
}

void Badge::paintChipAt(QPainter& painter, const QWidget& on, const QRect& box, const QString& text, const QColor& color) {
    // The direction comes from the widget painted on, and is in the key because it decides which
    // side the text starts from.
    const bool rtl = on.layoutDirection() == Qt::RightToLeft;
    paintCachedAt(painter, on, box.topLeft(), box.size(), badgeKey(Style::Chip, text, color, rtl), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        paintChip(q, QRect(QPoint(0, 0), box.size()), text, color, rtl);
    });
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_style == Style::Chip) {
        // A chip widget takes the same way as a chip painted onto a card, so the two look alike
        // and share a key.
        paintChipAt(p, *this, rect(), m_text, m_color);
        return;
    }
    paintCached(p, *this, badgeKey(m_style, m_text, m_color, layoutDirection() == Qt::RightToLeft), [this](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        paintBadge(q);
    });
}

void Badge::paintBadge(QPainter& p) const {
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(NeumorphicTheme::withAlpha(m_color, 0.5), 0.8));
    p.setBrush(NeumorphicTheme::withAlpha(m_color, NeumorphicTheme::isDark() ? 0.18 : 0.1));
    p.drawRoundedRect(r, 4, 4);
    QFont f = badgeFont(10);
    // This spacing is not in the measured width but comes out of its 16 spare pixels: ten letters
    // take about 4 of them.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    p.setFont(f);
    p.setPen(NeumorphicTheme::isDark() ? m_color.lighter(125) : m_color);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

TintedCircle::TintedCircle(const QString& text, const QColor& color, int diameter, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    setFixedSize(diameter, diameter);
    // Keeps the whole text within reach when the circle shows it shortened.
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
    // Two characters start at 16 pixels, longer texts at 11, and each round takes one off, down to
    // 8. In a 40-pixel circle it stops as soon as the text is at most 34 wide.
    while (fm.horizontalAdvance(m_text) > width() - 6 && size > 8) {
        f.setPixelSize(--size);
        fm = QFontMetrics(f);
    }
    p.setFont(f);
    // Text that still does not fit at 8 pixels is cut here; shorter text comes back unchanged.
    p.drawText(rect(), Qt::AlignCenter, fm.elidedText(m_text, Qt::ElideRight, width() - 4));
}

Dot::Dot(const QColor& color, qreal diameter, QSize box, QWidget* parent) : QWidget(parent), m_color(color), m_diameter(diameter) {
    // Rounded up so a dot of 7.5 gets a widget of 8 by 8 and is not clipped. A valid box replaces
    // that size, for instance to line up with text beside it.
    const int side = int(std::ceil(diameter));
    setFixedSize(box.isValid() ? box : QSize(side, side));
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    // Drawn around the centre with the exact diameter, so a larger box adds room around the dot
    // without scaling it.
    p.drawEllipse(QRectF(rect()).center(), m_diameter / 2, m_diameter / 2);
}

}  // namespace kesto
