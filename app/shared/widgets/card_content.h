// What a list card holds: a leading mark (an icon tile, a letter avatar), a column of lines
// (a bold title over muted details) and an end column of figures aligned to the trailing
// side (an amount over a status word or chip).
//
//   auto* card = new CardContent(new IconTile(AppIcon::Cart, color, 40));
//   card->addLine(bill.billNumber(), "billNumber", CardContent::Title);
//   card->addLine(bill.billDate(), "billDate");
//   card->addFigure(CurrencyUtils::format(bill.currency(), bill.total()), "billTotal", CardContent::Title);
//   list->setRows({new CardRow(card, bill.id())});
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace kesto {

class TextLabel;

class CardContent : public QWidget {
    Q_OBJECT
public:
    // Text styles of a card: the bold title, a muted detail line, a small bold status word.
    enum Style { Title, Detail, Status };

    // Takes ownership of `mark` (none when null).
    explicit CardContent(QWidget* mark, int minimumHeight = 50, QWidget* parent = nullptr);

    // A line under the title (elided when narrow).
    TextLabel* addLine(const QString& text, const QString& objectName, Style style = Detail);
    // A figure in the end column, trailing-aligned; `color` overrides the theme's text colour.
    TextLabel* addFigure(const QString& text, const QString& objectName, Style style = Title,
                         std::optional<QColor> color = std::nullopt);
    // Any other widget in the end column (a status chip), at the trailing side.
    void addFigureWidget(QWidget* widget);
    // A fixed width for the end column, so figures line up from card to card.
    void setFigureWidth(int width);
    void setFigureSpacing(int spacing);

private:
    QVBoxLayout* m_lines;
    QVBoxLayout* m_figures;
    int m_figureWidth = 0;
};

// A status word on a 10 % tint of its colour with a thin border ("Paid", "Draft"): a Badge in
// the chip style.
QWidget* statusChip(const QString& text, const QColor& color, const QString& objectName = QStringLiteral("statusBadge"));

}  // namespace kesto
