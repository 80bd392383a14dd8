// The rows and cards the statement screens are made of. Labels sit on the reading side and
// amounts at the other end, so right-to-left languages mirror without extra work.
#pragma once

#include "features/reports/data/report_models.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace kesto {

class NeumorphicBox;
class TextLabel;

namespace reportParts {

// A label in the theme's text style; a colour overrides the tone.
TextLabel* text(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal, bool secondary = false,
                std::optional<QColor> color = std::nullopt);
// Grey bold capitals-style caption with wide letters and room above and below.
QWidget* sectionCaption(const QString& text);
// Label at the start, amount at the end; `objectName` names the amount label for tests.
QWidget* amountRow(const QString& label, const QString& amount, QFont::Weight amountWeight = QFont::Medium,
                   int pixelSize = 14, std::optional<QColor> amountColor = std::nullopt,
                   const QString& objectName = {});
// A statement's section into `rows`: the caption, a row per account ("code - name", amount), a
// rule and the bold total (`totalSize` pixels, in `color`, the amount named `totalName`).
void addAccountSection(QVBoxLayout* rows, const QString& caption, const QList<AccountBalance>& lines,
                       const QString& currency, const QString& totalLabel, double total, const QColor& color,
                       int totalSize, const QString& totalName);
// The closing card of a statement: the bold label ("netLabel") at the start, the 22-pixel
// amount ("netAmount") in `amountColor` at the end, on a card tinted with `tint`.
NeumorphicBox* netCard(const QString& label, int labelSize, const QString& amount, const QColor& amountColor,
                       const QColor& tint, double tintOpacity);
// A raised card around `content`; a tint blends that colour into the surface.
NeumorphicBox* card(QWidget* content, std::optional<QColor> tint = std::nullopt, double tintOpacity = 0.1);
// A fixed vertical gap.
QWidget* gap(int height);
// The surface colour with `color` laid over it at `opacity`.
QColor blended(const QColor& color, double opacity);
// Figures only: every character other than digits, "." and "," removed (the trial balance cells).
QString bareNumber(const QString& money);

}  // namespace reportParts
}  // namespace kesto
