/*
 * Paints a selectable template card and lays such cards out in a two-column grid. A card keeps a
 * copy of its template's info; paintEvent stacks shadow, surface, thumbnail and texts, and gets
 * the thumbnail from the static paintMiniPreview, which needs no card. A tap travels from
 * TapSurface::clicked through the card's tapped to the grid's templateTapped and selects nothing
 * by itself: that takes a call of the grid's setSelected, which passes the state on to the cards
 * and so starts their blend. The 8-pixel band that paintEvent leaves around a card is counted in
 * the grid's size formulas too.
 */
#include "features/invoices/widgets/template_card.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"

#include <QPainter>
#include <algorithm>
#include <QPainterPath>

namespace kesto {

namespace {

// fromRgb ignores the alpha byte, so these six-digit values come out opaque.
const QColor grey100 = QColor::fromRgb(0xF5F5F5);
const QColor grey200 = QColor::fromRgb(0xEEEEEE);
const QColor grey300 = QColor::fromRgb(0xE0E0E0);
const QColor grey350 = QColor::fromRgb(0xD6D6D6);
const QColor grey400 = QColor::fromRgb(0xBDBDBD);

// Sets the alpha outright, from 0 to 255, whatever the colour had before.
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Fills through a path, so the painter's current pen and brush neither matter nor change.
void bar(QPainter& p, const QRectF& r, const QColor& c, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, c);
}

QColor surfaceColor() { return NeumorphicTheme::isDark() ? QColor::fromRgb(0x1E1E2C) : QColor::fromRgb(0xE0E5EC); }
// The card's colour as text on the card: dark template colours are lifted in the dark theme.
QColor readableOnSurface(const QColor& c) {
    // In the dark theme a colour of lightness 150 or more passes unchanged; a darker one keeps its
    // hue and saturation and gets lightness 170. A grey has hue -1, which fromHsl accepts.
    if (!NeumorphicTheme::isDark() || c.lightness() >= 150) return c;
    const QColor hsl = c.toHsl();
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), 170);
}

QColor primaryText() { return NeumorphicTheme::isDark() ? QColor::fromRgb(0xE2E8F0) : QColor::fromRgb(0x2D3748); }

// Soft shadow: a few widening translucent outlines, cheap enough for ten cards.
void softShadow(QPainter& p, const QRectF& r, double radius, const QColor& color, QPointF offset, double blur,
                double spread = 0) {
    const int steps = 6;
    // Largest shape first, each laid over the one before, so the tone builds up towards the card.
    // With blur 6 and no spread the shapes grow by 6, 5, down to 1 pixel, and their share of the
    // colour's alpha rises from 1/18 to 1/3. They cover the card's own area as well, so the
    // surface has to be filled afterwards.
    for (int i = steps; i >= 1; --i) {
        const double grow = spread + blur * i / steps;
        QColor c = color;
        c.setAlphaF(color.alphaF() * (1.0 - double(i - 1) / steps) / steps * 2);
        QPainterPath path;
        path.addRoundedRect(r.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        p.fillPath(path, c);
    }
}

}  // namespace

TemplateCard::TemplateCard(const InvoiceTemplateInfo& info, QWidget* parent) : TapSurface(parent), m_info(info) {
    setObjectName(QStringLiteral("templateCard_") + invoiceTemplateName(info.templateId));
    setAccessibleName(info.name);
    setToolTip(info.description);
    m_animation.setDuration(animationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    // paintEvent reads the running value itself, so a step of the animation needs no more than a
    // repaint.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &TapSurface::clicked, this, &TemplateCard::tapped);
}

void TemplateCard::setSelected(bool selected) {
    // The grid calls this on all its cards at each change; without this return the cards that stay
    // unselected would replay their fade from 1 to 0.
    if (selected == m_selected) return;
    m_selected = selected;
    // Stopped first, so that start() begins at the proper end for the new direction: at 0 going
    // forward, at 1 going backward.
    m_animation.stop();
    m_animation.setDirection(selected ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_animation.start();
}

void TemplateCard::paintMiniPreview(QPainter& p, const QRectF& area, const InvoiceTemplateInfo& info) {
    // The schematic is measured for a thumbnail 150 wide; larger cards scale it as a whole so
    // the page keeps its proportions.
    p.save();
    // The tints below are translucent and need white paper beneath them, or the card's surface
    // would show through.
    p.fillRect(area, Qt::white);
    // An area 300 wide gives scale 2 and a page 150 units wide. An area 120 wide keeps scale 1 and
    // a page 120 wide: the bars stay their size and the page just gets narrower.
    const double scale = std::max(1.0, area.width() / 150.0);
    p.translate(area.topLeft());
    p.scale(scale, scale);
    const QRectF r(0, 0, area.width() / scale, area.height() / scale);
    const QColor c = info.color;
    const bool dark = info.dark;
    double y = r.top();
    // Header strip with logo, name bars and the "INVOICE" bars at its end.
    const QRectF strip(r.left(), y, r.width(), 38);
    p.fillRect(strip, dark ? c : withAlpha(c, 18));
    const double sy = strip.top() + 7;
    bar(p, QRectF(strip.left() + 8, sy, 16, 16), dark ? withAlpha(Qt::white, 80) : withAlpha(c, 60), 3);
    bar(p, QRectF(strip.left() + 30, sy + 2, 36, 4), dark ? withAlpha(Qt::white, 180) : grey400, 2);
    bar(p, QRectF(strip.left() + 30, sy + 9, 24, 3), dark ? withAlpha(Qt::white, 90) : grey300, 2);
    bar(p, QRectF(strip.right() - 8 - 32, sy, 32, 6), dark ? QColor(Qt::white) : c, 1);
    bar(p, QRectF(strip.right() - 8 - 22, sy + 9, 22, 3), dark ? withAlpha(Qt::white, 120) : grey400, 1);
    y = strip.bottom() + 6;
    // Bill-to box with its coloured left border.
    const QRectF bill(r.left() + 7, y, r.width() - 14, 24);
    bar(p, bill, withAlpha(c, 12), 3);
    p.fillRect(QRectF(bill.left(), bill.top(), 2.5, bill.height()), c);
    bar(p, QRectF(bill.left() + 7, bill.top() + 6, 16, 3), withAlpha(c, 180), 1.5);
    bar(p, QRectF(bill.left() + 7, bill.top() + 13, 38, 3), grey350, 1.5);
    y = bill.bottom() + 5;
    bar(p, QRectF(r.left() + 7, y, r.width() - 14, 11), c, 2);
    // The table's head is 11 high with a gap of 1. Counted from the top, y is now 38 + 6 + 24 + 5
    // + 12 = 85, and 109 after the three rows.
    y += 11 + 1;
    for (int i = 0; i < 3; ++i) {
        const QRectF row(r.left() + 7, y, r.width() - 14, 8);
        p.fillRect(row, i == 1 ? QColor(Qt::white) : grey100);
        p.fillRect(QRectF(row.left(), row.bottom() - 0.5, row.width(), 0.5), grey200);
        y += 8;
    }
    // Totals bar and footer sit at the bottom; the free space is between.
    const QRectF footer(r.left(), r.bottom() - 8, r.width(), 8);
    p.fillRect(footer, grey100);
    const QRectF totals(r.left() + 7, footer.top() - 5 - 14, r.width() - 14, 14);
    // The totals start 27 above the page's bottom and the rows end at 109, so the bar appears when
    // the page is more than 136 units high; on a shorter one it would cover the rows.
    if (totals.top() > y) bar(p, totals, withAlpha(c, 25), 2);
    p.restore();
}

void TemplateCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The animation's value counts just while it runs. At rest m_selected decides, which also
    // covers a card that has never been animated.
    const double t = m_animation.state() == QAbstractAnimation::Running ? m_animation.currentValue().toDouble()
                                                                         : (m_selected ? 1.0 : 0.0);
    // The 8 pixels left free hold the shadow and the focus ring; TemplateGrid adds the same 16 to
    // each card's width and height.
    const QRectF card = QRectF(rect()).adjusted(8, 8, -8, -8);
    const double radius = 14;
    // Unselected: the two soft shadows; selected: a glow of the card's colour. Blend between.
    if (t < 1) {
        // Both shadows fade out as t grows: halfway, the dark one has alpha 9 instead of 18.
        softShadow(p, card, radius, QColor(0, 0, 0, int(18 * (1 - t))), QPointF(2, 3), 6);
        softShadow(p, card, radius, QColor(255, 255, 255, int((NeumorphicTheme::isDark() ? 20 : 200) * (1 - t))),
                   QPointF(-2, -2), 6);
    }
    if (t > 0) softShadow(p, card, radius, withAlpha(m_info.color, int(60 * t)), QPointF(0, 0), 12, 1);
    QPainterPath outline;
    outline.addRoundedRect(card, radius, radius);
    // Opaque, so it hides the part of the shadows that lies under the card.
    p.fillPath(outline, surfaceColor());
    // A ring in the card's colour made readable on the surface: a dark template's own glow
    // vanishes on the dark theme.
    if (t > 0) {
        p.save();
        p.setPen(QPen(withAlpha(readableOnSurface(m_info.color), int(255 * t)), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        p.restore();
    }

    const QFont base = NeumorphicTheme::font();
    QFont nameFont = base;
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    QFont chipFont = base;
    chipFont.setPixelSize(9);
    chipFont.setWeight(QFont::DemiBold);
    const double nameH = QFontMetricsF(nameFont).height();
    const double chipH = QFontMetricsF(chipFont).height() + 4;
    // The height kept for the texts: 8 above the name, 3 between name and chip, 10 below the chip.
    // The steps of y further down repeat the 8 and the 3, so change them together.
    const double bottom = 8 + nameH + 3 + chipH + 10;

    // Thumbnail in the upper part, clipped to the card's upper corners.
    const QRectF thumb(card.left() + 2.5, card.top() + 2.5, card.width() - 5, card.height() - bottom - 2.5);
    {
        p.save();
        QPainterPath clip;
        // The rounded shape reaches 12 below the thumbnail and is then cut at its lower edge, so
        // the upper corners are round and the lower ones stay square.
        clip.addRoundedRect(thumb.adjusted(0, 0, 0, 12), 12, 12);
        QPainterPath cut;
        cut.addRect(thumb);
        p.setClipPath(clip.intersected(cut));
        paintMiniPreview(p, thumb, m_info);
        p.restore();
    }

    const bool rtl = isRTL();
    const double textLeft = card.left() + 10, textRight = card.right() - 10;
    double y = thumb.bottom() + 8;
    double nameRight = textRight;
    // The check mark and the name's colour follow m_selected at once, while the glow fades with t.
    if (m_selected) {
        // Filled check circle.
        const QRectF check(rtl ? textLeft : textRight - 16, y + (nameH - 16) / 2, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(readableOnSurface(m_info.color));
        p.drawEllipse(check);
        // Drawn in the surface colour, so the tick looks cut out of the filled circle.
        QPen pen(surfaceColor(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({check.topLeft() + QPointF(4.2, 8.3), check.topLeft() + QPointF(7, 11),
                                  check.topLeft() + QPointF(11.8, 5.4)}));
        // The circle's 16 plus a gap of 4, taken from the name's width on either side of the
        // mirroring.
        nameRight -= 20;
    }
    p.setFont(nameFont);
    p.setPen(m_selected ? readableOnSurface(m_info.color) : primaryText());
    // With the check at the left in a right-to-left layout, the rectangle moves right by the same
    // 20 and so still ends at textRight.
    const QRectF nameRect(rtl && m_selected ? textLeft + 20 : textLeft, y, nameRight - textLeft, nameH);
    p.drawText(nameRect, int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
               QFontMetricsF(nameFont).elidedText(m_info.name, Qt::ElideRight, nameRect.width()));
    y += nameH + 3;

    p.setFont(chipFont);
    const QFontMetricsF cm(chipFont);
    // The 12 is 6 of padding at each end. Eliding to the remaining width keeps the chip from
    // growing past the text area, however long the category is.
    const QString chipText = cm.elidedText(m_info.category, Qt::ElideRight, textRight - textLeft - 12);
    const double chipW = cm.horizontalAdvance(chipText) + 12;
    const QRectF chip(rtl ? textRight - chipW : textLeft, y, chipW, chipH);
    bar(p, chip, withAlpha(m_info.color, NeumorphicTheme::isDark() ? 60 : 20), 4);
    p.setPen(readableOnSurface(m_info.color));
    p.drawText(chip, Qt::AlignCenter, chipText);

    if (t > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(m_info.color, int(255 * t)), 2.5));
        p.drawRoundedRect(card.adjusted(1.25, 1.25, -1.25, -1.25), radius, radius);
    }
    if (hasFocusRing()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(m_info.color, 120), 1, Qt::DashLine));
        // Four pixels outside the card, within the free band, so the ring does not touch the
        // card's own edge.
        p.drawRoundedRect(card.adjusted(-4, -4, 4, 4), radius + 4, radius + 4);
    }
}

// The cards are children of the grid, which deletes them with itself, and m_cards keeps them in
// the order of InvoiceTemplateInfo::all().
TemplateGrid::TemplateGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("templateGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const InvoiceTemplateInfo& info : InvoiceTemplateInfo::all()) {
        auto* card = new TemplateCard(info, this);
        // The id is copied into the lambda, because `info` ends with the loop while the connection
        // lives on.
        connect(card, &TemplateCard::tapped, this, [this, t = info.templateId] { emit templateTapped(t); });
        m_cards.append(card);
    }
}

// Cards whose id differs are deselected in the same sweep; an id that no card has leaves none
// selected. No signal is emitted.
void TemplateGrid::setSelected(InvoiceTemplate t) {
    for (TemplateCard* card : m_cards) card->setSelected(card->info().templateId == t);
}

// Cards carry an 8-pixel band for their shadow on every side, so the grid keeps 8 free around.
int TemplateGrid::heightForWidth(int width) const {
    // For width 600 a card is (600 - 16 - 12) / 2 = 286 wide and 286 / 0.7, about 408.6, high. Ten
    // cards make five rows: 2042.9 + 48 + 16 gives 2106. resizeEvent repeats this formula and has
    // to stay in step with it.
    const double cardW = (width - 16 - spacing) / 2.0;
    // Rounded up, so an odd last card gets a row of its own.
    const int rows = int((m_cards.size() + 1) / 2);
    return int(rows * (cardW / TemplateCard::aspect) + (rows - 1) * spacing + 16);
}

QSize TemplateGrid::sizeHint() const { return {600, heightForWidth(600)}; }

void TemplateGrid::resizeEvent(QResizeEvent*) {
    const double cardW = (width() - 16 - spacing) / 2.0;
    const double cardH = cardW / TemplateCard::aspect;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_cards.size(); ++i) {
        // Right to left, the first card of a row goes to the right column.
        const int row = i / 2, col = rtl ? 1 - i % 2 : i % 2;
        const double x = col * (cardW + spacing), y = row * (cardH + spacing);
        // The widget is 16 larger than the visible card but the step is the card plus 12, so
        // neighbouring widgets overlap by 4 pixels in their free bands. At width 600 the second
        // column starts at 298 and ends at 600.
        m_cards[i]->setGeometry(QRect(int(x), int(y), int(cardW + 16), int(cardH + 16)));
    }
}

}  // namespace kesto
