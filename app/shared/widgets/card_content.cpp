/*
 * Paints a card's tile, chip and texts from one widget, while box layouts still divide its space
 * through placeholder rooms. Each text is an Item with a room in the lines column or the figures
 * column; refit measures it, writes the sizes into the room and invalidates the column, and
 * paintEvent later reads back the geometry the layout gave. A change to a text's wording, font or
 * visibility must therefore pass through refit, which also stores the font that measuring and
 * painting share. The layouts own the rooms; the card keeps plain pointers to them.
 */
#include "shared/widgets/card_content.h"

#include "core/localization/bidi_text.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/layout_room.h"
#include "shared/widgets/shaped_line.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kesto {

// The room of a painted text: a label's hint, its minimum (a cut text shrinks to a few dots)
// and, hidden, no room at all, as a box layout treats a label widget.
class TextRoom : public LayoutRoom {
public:
    TextRoom() : LayoutRoom(0, 0, QSizePolicy::Preferred, QSizePolicy::Preferred) {}
    QSize sizeHint() const override { return hidden ? QSize(0, 0) : LayoutRoom::sizeHint(); }
    QSize minimumSize() const override { return hidden ? QSize(0, 0) : minimum; }
    QSize maximumSize() const override { return hidden ? QSize(0, 0) : LayoutRoom::maximumSize(); }
    // The box layout puts its spacing only beside items that are not empty, so a hidden text
    // leaves no gap in its column.
    bool isEmpty() const override { return hidden; }
    QSize minimum;
    bool hidden = false;
};

namespace {

// A card reads as its texts (each was a label a screen reader read out).
class CardAccessible : public QAccessibleWidget {
public:
    explicit CardAccessible(QWidget* card) : QAccessibleWidget(card, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        // A name set on the card wins; only an empty one is replaced by the joined texts.
        if (t != QAccessible::Name || !own.isEmpty()) return own;
        return static_cast<const CardContent*>(widget())->texts().join(QStringLiteral(", "));
    }
};

QAccessibleInterface* cardAccessible(const QString& className, QObject* object) {
    // Qt asks with the names of an object's base classes too, so a subclass of CardContent without
    // an interface of its own also ends up here. The cast in CardAccessible relies on this name
    // test.
    if (className == QLatin1String("kesto::CardContent") && object && object->isWidgetType())
        return new CardAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

int pixelSize(CardContent::Style style) {
    switch (style) {
    case CardContent::Title: return 15;
    case CardContent::Detail: return 12;
    case CardContent::Status: return 11;
    }
    return 12;
}

}  // namespace

CardContent::CardContent(QWidget* mark, int minimumHeight, QWidget* parent) : QWidget(parent) { build(mark, minimumHeight); }

CardContent::CardContent(const Tile& tile, int minimumHeight, QWidget* parent) : QWidget(parent), m_tile(tile) {
    build(nullptr, minimumHeight);
}

void CardContent::build(QWidget* mark, int minimumHeight) {
    // A function static runs its initialiser once, so the first card installs the factory and
    // later ones do not add it again.
    static const bool accessible = [] {
        QAccessible::installFactory(cardAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(14);
    if (mark) {
        mark->setParent(this);
        m_row->addWidget(mark);
    } else if (m_tile) {
        // The room a fixed-size tile widget would take, the tile centred in it as the layout
        // would centre the widget.
        m_tileRoom = new LayoutRoom(m_tile->size, m_tile->size, QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_row->addItem(m_tileRoom);
    }
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(2);
    // Stretch 1 against the figures' 0 gives spare width to the lines and leaves the figures
    // column at the width it asks for.
    m_row->addLayout(m_lines, 1);
    m_figures = new QVBoxLayout;
    m_figures->setSpacing(2);
    m_row->addLayout(m_figures);
    setMinimumHeight(minimumHeight);
}

// The colour has no part in the tile's size, so a repaint of its rectangle is enough and the
// layout is left alone.
void CardContent::setTileColor(const QColor& color) {
    if (!m_tile || m_tile->color == color) return;
    m_tile->color = color;
    update(tileRect());
}

QRect CardContent::tileRect() const {
    if (!m_tileRoom) return {};
    return LayoutRoom::centred(m_tileRoom->geometry(), {m_tile->size, m_tile->size});
}

// The first call adds the chip at the end of the figures column as it then stands; later calls
// reuse that room. A new colour alone repaints, while a new size also has the column and the card
// measured again.
void CardContent::setChip(const QString& text, const QColor& color) {
    if (m_chipRoom && text == m_chipText && color == m_chipColor) return;
    const QSize size = Badge::chipSize(text);
    if (!m_chipRoom) {
        // The room of a chip widget: its width, and at least its height (it grows with the column).
        m_chipRoom = new LayoutRoom(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_figures->addItem(m_chipRoom);
    } else if (size != m_chipRoom->sizeHint()) {
        m_chipRoom->changeSize(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_figures->invalidate();
        updateGeometry();
    }
    m_chipText = text;
    m_chipColor = color;
    setAccessibleDescription(text);
    update(chipRect());
}

// In a room 120 wide at x 200, a chip asking for 70 starts at 250 left to right and at 200 right
// to left. A room narrower than the chip sets the width instead, and the height is the room's in
// full.
QRect CardContent::chipRect() const {
    if (!m_chipRoom) return {};
    const QRect room = m_chipRoom->geometry();
    const int width = std::min(room.width(), m_chipRoom->sizeHint().width());
    // At the trailing side, as the column aligns a chip widget.
    const int x = layoutDirection() == Qt::RightToLeft ? room.x() : room.x() + room.width() - width;
    return {x, room.y(), width, room.height()};
}

void CardContent::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_tile) IconTile::paintAt(p, *this, tileRect(), m_tile->icon, m_tile->color);
    if (m_chipRoom) Badge::paintChipAt(p, *this, chipRect(), m_chipText, m_chipColor);
    for (const Item& item : m_texts)
        if (item.visible) paintText(p, item);
}

// Lines start elided, so they give way when the card is narrow; a Detail line also takes the
// secondary text colour.
CardContent::Text CardContent::addLine(const QString& text, const QString& name, Style style) {
    return add({name, text, pixelSize(style), style == Detail ? QFont::Normal : QFont::Bold, style == Detail, std::nullopt,
                false, true});
}

// Figures start unelided, so their column asks for room for the full text. Without `color` a
// figure has the primary text colour, Detail ones included.
CardContent::Text CardContent::addFigure(const QString& text, const QString& name, Style style, std::optional<QColor> color) {
    return add({name, text, pixelSize(style), style == Detail ? QFont::Normal : QFont::Bold, false, color, true, false});
}

// The room must exist before refit writes to it, and refit takes the stored item because the
// argument has been moved from. The handle returned keeps an index, which stays right when m_texts
// grows.
CardContent::Text CardContent::add(Item item) {
    item.room = new TextRoom;
    (item.figure ? m_figures : m_lines)->addItem(item.room);
    m_texts.push_back(std::move(item));
    refit(m_texts.back());
    return {this, int(m_texts.size()) - 1};
}

// The setters below go through here, so none of them alters an item and leaves its room stale.
// Returning the handle lets calls be chained.
CardContent::Text& CardContent::Text::change(const std::function<void(Item&)>& edit) {
    Item& item = m_card->m_texts[size_t(m_index)];
    edit(item);
    m_card->refit(item);
    return *this;
}

CardContent::Text& CardContent::Text::setPixelSize(int pixelSize) {
    return change([pixelSize](Item& item) { item.pixelSize = pixelSize; });
}

CardContent::Text& CardContent::Text::setWeight(QFont::Weight weight) {
    return change([weight](Item& item) { item.weight = weight; });
}

CardContent::Text& CardContent::Text::setElided(bool elided) {
    return change([elided](Item& item) { item.elided = elided; });
}

CardContent::Text& CardContent::Text::setVisible(bool visible) {
    return change([visible](Item& item) { item.visible = visible; });
}

// Gives the first item of that name in order of adding. The pointer is for use at once and not to
// be kept over another add.
const CardContent::Item* CardContent::find(const QString& name) const {
    for (const Item& item : m_texts)
        if (item.name == name) return &item;
    return nullptr;
}

bool CardContent::hasText(const QString& name) const { return find(name); }

QString CardContent::text(const QString& name) const {
    const Item* item = find(name);
    return item ? item->full : QString();
}

// Unlike the readers, which stop at the first match, this changes every text of that name. An
// unchanged text is skipped, which saves the measuring and a new layout.
void CardContent::setText(const QString& name, const QString& text) {
    for (Item& item : m_texts) {
        if (item.name != name || item.full == text) continue;
        item.full = text;
        refit(item);
    }
}

// For an elided text the answer depends on the width its room has now, so it can change with each
// layout.
QString CardContent::shownText(const QString& name) const {
    const Item* item = find(name);
    return item ? shown(*item) : QString();
}

QRect CardContent::textRect(const QString& name) const {
    const Item* item = find(name);
    return item && item->visible ? item->room->geometry() : QRect();
}

QColor CardContent::textColor(const QString& name) const {
    const Item* item = find(name);
    return item ? colorOf(*item) : QColor();
}

// Theme colours are looked up at each call and not kept in the item, so a repaint is enough to
// pick up a new theme's colours.
QColor CardContent::colorOf(const Item& item) {
    if (item.color) return *item.color;
    const auto& c = NeumorphicTheme::colors();
    return item.secondary ? c.textSecondary : c.textPrimary;
}

bool CardContent::isTextVisible(const QString& name) const {
    const Item* item = find(name);
    return item && item->visible;
}

// Lines come first and figures after, whatever order they were added in: a figure "120" added
// before a line "Rent" still reads Rent, 120. Hidden and empty texts are left out.
QStringList CardContent::texts(Cut cut) const {
    QStringList all;
    for (const bool figures : {false, true})
        for (const Item& item : m_texts)
            if (item.figure == figures && item.visible && !item.full.isEmpty()) all << (cut == Cut::Whole ? item.full : shown(item));
    return all;
}

QFont CardContent::fontOf(const Item& item) const {
    // As a TextLabel of the style sets its font: the theme's, at its size and weight, the rest
    // from the card's.
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(item.pixelSize);
    f.setWeight(item.weight);
    // Setting italic, even to false, marks it as decided, so that resolve does not take it over
    // from the card's font.
    f.setItalic(false);
    return f.resolve(font());
}

QString CardContent::directed(const Item& item) const {
    return layoutDirection() == Qt::RightToLeft ? isolateLeftToRightRuns(item.full) : item.full;
}

QString CardContent::shown(const Item& item) const {
    const QString text = directed(item);
    // A text that is not elided is returned whole even when its room is too narrow; the clip in
    // paintText then cuts it.
    if (!item.elided) return text;
    const QFont& f = item.font;
    const int width = std::max(0, item.room->geometry().width());
    const ShapedLine line = labelLine(text, f, this);
    const qreal advance = line.layout ? line.advance : QFontMetricsF(f).horizontalAdvance(text);
    // A text that fits is shown whole: only a longer one is measured for its cut.
    if (text == item.full && advance <= width) return text;
    // A text that directed() altered comes here even if it fits, as the test above lets only an
    // unaltered one through.
    return elidedInOwnDirection(text, QFontMetrics(f), width);
}

void CardContent::refit(Item& item) {
    // The font goes first: shown and paintText read it from the item and do not work it out again.
    item.font = fontOf(item);
    const QFont& f = item.font;
    const QString text = directed(item);
    // A label's hint of its line: the ink's bounds, up to whole pixels.
    QSize hint;
    const ShapedLine line = labelLine(text, f, this);
    if (line.layout) {
        hint = QSize(int(std::ceil(line.width)), int(std::ceil(line.height)));
    } else {
        const Qt::Alignment align = item.figure ? Qt::AlignTrailing : Qt::AlignLeading;
        const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags = int(QStyle::visualAlignment(direction, align)) & ~int(Qt::AlignVCenter | Qt::AlignHCenter);
        hint = QFontMetrics(f).boundingRect(0, 0, 2000, 2000, flags, text).size();
    }
    QSize minimum = hint;
    if (item.elided) {
        // Asks for the whole text, and shrinks to a few dots.
        const ShapedLine whole = labelLine(item.full, f, this);
        // A full advance of 118.3 asks for 118 + 2 = 120. With dots 8.4 wide the minimum is 8 * 3
        // = 24, or the text's own width where that is less, so a short text does not demand more
        // than it needs.
        hint.setWidth(qRound(whole.layout ? whole.advance : QFontMetricsF(f).horizontalAdvance(item.full)) + 2);
        const ShapedLine dots = shapedLine(QStringLiteral("…"), f, this);
        const int dot = dots.layout ? qRound(dots.advance) : QFontMetrics(f).horizontalAdvance(QStringLiteral("…"));
        minimum.setWidth(std::min(minimum.width(), dot * 3));
    }
    QSizePolicy::Policy across = QSizePolicy::Preferred;
    // A width set for the figures replaces both hint and minimum, even for an elided one; zero
    // leaves each figure its own width.
    if (item.figure && m_figureWidth > 0) {
        hint.setWidth(m_figureWidth);
        minimum.setWidth(m_figureWidth);
        across = QSizePolicy::Fixed;
    }
    // Room first, then the column, then the card: a box layout keeps the sizes it last asked for
    // until it is invalidated, and updateGeometry passes the change on to the layout the card
    // itself stands in. update() covers changes that leave the size as it was.
    item.room->changeSize(hint.width(), hint.height(), across, QSizePolicy::Preferred);
    item.room->minimum = minimum;
    item.room->hidden = !item.visible;
    (item.figure ? m_figures : m_lines)->invalidate();
    updateGeometry();
    update();
}

void CardContent::refitAll() {
    for (Item& item : m_texts) refit(item);
}

void CardContent::paintText(QPainter& p, const Item& item) const {
    const QRect r = item.room->geometry();
    if (r.isEmpty()) return;
    const QString text = shown(item);
    if (text.isEmpty()) return;
    const QFont& f = item.font;
    p.setFont(f);
    p.setPen(colorOf(item));
    // Left to right, a line stands at the left and a figure at the right; right to left, both
    // swap.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Leading lines and trailing figures, in the card's direction whatever the text's script.
    const bool right = item.figure != rtl;
    // Nothing of it outside its room, as nothing of a label's ink leaves the label (a glyph's
    // edge can pass its advance by a pixel).
    p.setClipRect(r);
    const ShapedLine line = labelLine(text, f, this);
    // The text's own direction is forced for the order of its words, while the card's direction
    // decides the side through `right`.
    if (!line.layout) {
        p.drawText(r, int(Qt::AlignVCenter) | (right ? Qt::AlignRight : Qt::AlignLeft) |
                          (text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                   text);
    } else {
        // Where a label puts its line: centred down its room, at its side across.
        const qreal y = (r.height() - line.height) / 2;
        // A figure 60 wide in a room of 90 starts at 30.
        const qreal x = right ? r.width() - line.advance : 0;
        line.layout->lineAt(0).draw(&p, QPointF(r.x() + x, r.y() + y));
    }
    p.setClipping(false);
}

bool CardContent::event(QEvent* event) {
    // A cut text's whole, where it stands.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Item& item : m_texts) {
            if (!item.visible || !item.elided || !item.room->geometry().contains(help->pos())) continue;
            // Compared with directed() and not item.full, as shown() starts from the directed
            // text. A text shown whole leaves the event to QWidget, which handles a tooltip set on
            // the card itself.
            if (shown(item) == directed(item)) break;
            // With the rectangle given, Qt hides the tip once the pointer leaves this text.
            QToolTip::showText(help->globalPos(), item.full, this, item.room->geometry());
            return true;
        }
    }
    return QWidget::event(event);
}

// Items keep a resolved font and measured sizes, so without refitAll the card would go on painting
// with the old font in the old rooms.
void CardContent::changeEvent(QEvent* event) {
    // A new theme, font or direction: each text asks for its room again.
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange ||
        type == QEvent::PaletteChange)
        refitAll();
    QWidget::changeEvent(event);
}

// The widget takes its place below whatever the column holds so far. The alignment keeps it at its
// own width rather than stretched across the column.
void CardContent::addFigureWidget(QWidget* widget) {
    widget->setParent(this);
    m_figures->addWidget(widget, 0, Qt::AlignTrailing);
}

// Also holds for figures added later, as refit reads m_figureWidth. The chip and the widgets in
// the column are not touched.
void CardContent::setFigureWidth(int width) {
    m_figureWidth = width;
    for (Item& item : m_texts)
        if (item.figure) refit(item);
}

void CardContent::setFigureSpacing(int spacing) { m_figures->setSpacing(spacing); }

// The chip comes back without a parent: the caller owns it until something such as addFigureWidget
// takes it in.
QWidget* statusChip(const QString& text, const QColor& color, const QString& objectName) {
    auto* chip = new Badge(text, color, Badge::Style::Chip);
    chip->setObjectName(objectName);
    return chip;
}

}  // namespace kesto
