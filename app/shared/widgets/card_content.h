// What a list card holds: a leading mark (an icon tile, a letter avatar), a column of lines
// (a bold title over muted details) and an end column of figures aligned to the trailing
// side (an amount over a status word or chip).
//
//   auto* card = new CardContent(CardContent::Tile{AppIcon::Cart, color, 40});
//   card->addLine(bill.billNumber(), "billNumber", CardContent::Title);
//   card->addLine(bill.billDate(), "billDate");
//   card->addFigure(CurrencyUtils::format(bill.currency(), bill.total()), "billTotal", CardContent::Title);
//   list->setRows({new CardRow(card, bill.id())});
//
// An icon tile and a status chip are painted by the card itself, where a widget would stand:
// a list shows many cards, and every widget on each costs its making, styling, showing and
// deleting.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace kesto {

class LayoutRoom;
class TextLabel;

class CardContent : public QWidget {
    Q_OBJECT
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

    // A line under the title (elided when narrow).
    TextLabel* addLine(const QString& text, const QString& objectName, Style style = Detail);
    // A figure in the end column, trailing-aligned; `color` overrides the theme's text colour.
    TextLabel* addFigure(const QString& text, const QString& objectName, Style style = Title,
                         std::optional<QColor> color = std::nullopt);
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
    void paintEvent(QPaintEvent* event) override;

private:
    void build(QWidget* mark, int minimumHeight);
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
