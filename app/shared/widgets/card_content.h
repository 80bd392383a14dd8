// What a list card holds: a leading mark (an icon tile, a letter avatar), a column of lines
// (a bold title over muted details) and an end column of figures aligned to the trailing
// side (an amount over a status word or chip).
//
//   auto* card = new CardContent(CardContent::Tile{AppIcon::Cart, color, 40});
//   card->addLine(bill.billNumber(), "billNumber", CardContent::Title);
//   card->addLine(bill.billDate(), "billDate");
//   card->addFigure(CurrencyUtils::format(bill.currency(), bill.total()), "billTotal", CardContent::Title);
//   list->setRows({new CardRow(card, bill.id())});
//   ...later, a card kept for another bill: card->setText("billNumber", other.billNumber());
//
// The texts, an icon tile and a status chip are painted by the card itself, each where a
// widget of its kind would stand and as that widget draws it (a text as a TextLabel of its
// style: cut with "…" when narrow, its full text then in a tool tip, codes and numbers
// reading left to right in a right-to-left screen): a list shows many cards, and every
// widget on each costs its making, styling, showing and deleting. A screen reader hears the
// card's texts as its name.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace kesto {

class LayoutRoom;
class TextRoom;

class CardContent : public QWidget {
    Q_OBJECT
    struct Item;

public:
    // Text styles of a card: the bold title, a muted detail line, a small bold status word.
    enum Style { Title, Detail, Status };
    // A leading icon tile as IconTile draws one at first: `icon` on a tenth of `color`.
    struct Tile {
        AppIcon icon = AppIcon::Box;
        QColor color;
        int size = 50;
    };

    // Takes ownership of `mark` (none when null).
    explicit CardContent(QWidget* mark, int minimumHeight = 50, QWidget* parent = nullptr);
    // The card paints the tile itself.
    explicit CardContent(const Tile& tile, int minimumHeight = 50, QWidget* parent = nullptr);
    Tile tile() const { return m_tile.value_or(Tile{}); }
    void setTileColor(const QColor& color);
    // Where the painted tile stands (empty when the mark is a widget or there is none).
    QRect tileRect() const;

    // One of the card's texts, for setting its look after adding it.
    class Text {
    public:
        Text& setPixelSize(int pixelSize);
        Text& setWeight(QFont::Weight weight);
        // Cut with "…" at its end side when its room is too narrow.
        Text& setElided(bool elided);
        // A hidden text takes no room, as a hidden widget.
        Text& setVisible(bool visible);

    private:
        friend class CardContent;
        Text(CardContent* card, int index) : m_card(card), m_index(index) {}
        Text& change(const std::function<void(Item&)>& edit);
        CardContent* m_card;
        int m_index;
    };

    // A line under the title (elided when narrow), known by `name`.
    Text addLine(const QString& text, const QString& name, Style style = Detail);
    // A figure in the end column, trailing-aligned; `color` overrides the theme's text colour.
    Text addFigure(const QString& text, const QString& name, Style style = Title, std::optional<QColor> color = std::nullopt);
    bool hasText(const QString& name) const;
    // The text as given (empty when there is none by that name).
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& text);
    // What is painted of it (cut when narrow), where, and in which colour.
    QString shownText(const QString& name) const;
    QRect textRect(const QString& name) const;
    QColor textColor(const QString& name) const;
    bool isTextVisible(const QString& name) const;
    // The texts shown, lines then figures: each whole (what the card reads as), or as painted.
    enum class Cut { Whole, AsPainted };
    QStringList texts(Cut cut = Cut::Whole) const;
    // Any other widget in the end column, at the trailing side.
    void addFigureWidget(QWidget* widget);
    // A status chip at the trailing side of the end column (after the figures so far), painted
    // by the card as Badge's chip style draws one. The card's accessible description is its word.
    void setChip(const QString& text, const QColor& color);
    QString chipText() const { return m_chipText; }
    QColor chipColor() const { return m_chipColor; }
    // Where the chip stands (empty when there is none).
    QRect chipRect() const;
    // A fixed width for the end column, so figures line up from card to card.
    void setFigureWidth(int width);
    void setFigureSpacing(int spacing);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item {
        QString name;
        QString full;
        int pixelSize;
        QFont::Weight weight;
        bool secondary;  // the muted tone
        std::optional<QColor> color;
        bool figure;
        bool elided;
        bool visible = true;
        TextRoom* room = nullptr;
        QFont font = QFont();  // resolved at its last refit
    };
    void build(QWidget* mark, int minimumHeight);
    Text add(Item item);
    const Item* find(const QString& name) const;
    QFont fontOf(const Item& item) const;     // made anew: refit keeps it in the item
    static QColor colorOf(const Item& item);  // the theme's of the moment, or its own
    // The text as laid out in this direction (left-to-right runs kept so in a right-to-left card).
    QString directed(const Item& item) const;
    QString shown(const Item& item) const;
    // The room a label of the text would ask its layout for.
    void refit(Item& item);
    void refitAll();
    void paintText(QPainter& painter, const Item& item) const;
    std::vector<Item> m_texts;
    QHBoxLayout* m_row;
    QVBoxLayout* m_lines;
    QVBoxLayout* m_figures;
    int m_figureWidth = 0;
    std::optional<Tile> m_tile;
    LayoutRoom* m_tileRoom = nullptr;
    LayoutRoom* m_chipRoom = nullptr;
    QString m_chipText;
    QColor m_chipColor;
};

// A status word on a 10 % tint of its colour with a thin border ("Paid", "Draft"): a Badge in
// the chip style.
QWidget* statusChip(const QString& text, const QColor& color, const QString& objectName = QStringLiteral("statusBadge"));

}  // namespace kesto
