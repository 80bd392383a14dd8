/*
 * Builds the labels, rows, sections and cards that statement screens put together. The larger
 * parts are made from the smaller ones: sections from captions and amount rows, the net card from
 * text() and card(), so a change to text() or card() shows up across the statements. Widgets are
 * made without a parent and belong to the layout or box they are placed in. Amounts reach the rows
 * as finished strings, except in addAccountSection(), which formats them itself.
 */
#include "features/reports/widgets/report_parts.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/currency_utils.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto::reportParts {

namespace {

// A caption whose wide letters survive the label's own restyling on theme changes.
class SpacedCaption : public TextLabel {
public:
    explicit SpacedCaption(const QString& text) : TextLabel(text, 13, QFont::Bold, Tone::Secondary) { space(); }

protected:
    // The base class runs first because its restyling can replace the font; spacing set before it
    // would be lost.
    void changeEvent(QEvent* event) override {
        TextLabel::changeEvent(event);
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) space();
    }

private:
    void space() {
        QFont f = font();
        if (f.letterSpacingType() == QFont::AbsoluteSpacing && f.letterSpacing() == 1.2) return;
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        setFont(f);
    }
};

}  // namespace

TextLabel* text(const QString& text, int pixelSize, QFont::Weight weight, bool secondary, std::optional<QColor> color) {
    auto* label = new TextLabel(text, pixelSize, weight, secondary ? TextLabel::Tone::Secondary : TextLabel::Tone::Primary);
    if (color) label->setColor(color);
    return label;
}

QWidget* sectionCaption(const QString& caption) {
    auto* label = new SpacedCaption(caption);
    label->setContentsMargins(0, 16, 0, 16);
    return label;
}

QWidget* amountRow(const QString& label, const QString& amount, QFont::Weight amountWeight, int pixelSize,
                   std::optional<QColor> amountColor, const QString& objectName) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(16);
    // The label turns bold only with a bold amount. The default Medium amount keeps a Normal
    // label, so ordinary rows stand back from totals.
    auto* name = text(label, pixelSize, amountWeight == QFont::Bold ? QFont::Bold : QFont::Normal);
    // A long name wraps onto more lines instead of squeezing the amount beside it.
    name->setWordWrap(true);
    h->addWidget(name, 1);
    auto* value = text(amount, pixelSize, amountWeight, false, amountColor);
    value->setObjectName(objectName);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    h->addWidget(value);
    return row;
}

// The total is shown as passed in and is not summed from the lines. An empty list still gives the
// caption, the rule and the total.
void addAccountSection(QVBoxLayout* rows, const QString& caption, const QList<AccountBalance>& lines,
                       const QString& currency, const QString& totalLabel, double total, const QColor& color,
                       int totalSize, const QString& totalName) {
    rows->addWidget(sectionCaption(caption));
    for (const AccountBalance& line : lines)
        rows->addWidget(amountRow(line.code + QStringLiteral(" - ") + line.name, CurrencyUtils::format(currency, line.amount)));
    rows->addWidget(new Divider);
    rows->addWidget(amountRow(totalLabel, CurrencyUtils::format(currency, total), QFont::Bold, totalSize, color, totalName));
}

NeumorphicBox* netCard(const QString& label, int labelSize, const QString& amount, const QColor& amountColor,
                       const QColor& tint, double tintOpacity) {
    auto* net = new QWidget;
    auto* h = new QHBoxLayout(net);
    h->setContentsMargins(0, 4, 0, 4);
    auto* name = text(label, labelSize, QFont::Bold);
    name->setObjectName(QStringLiteral("netLabel"));
    h->addWidget(name, 1);
    auto* value = text(amount, 22, QFont::Bold, false, amountColor);
    value->setObjectName(QStringLiteral("netAmount"));
    h->addWidget(value);
    return card(net, tint, tintOpacity);
}

// Mixes each channel separately, and the 0.5 rounds where int() alone would cut off. A background
// channel of 200 under 100 at 0.1 gives 180 + 10 = 190. The result is opaque, and it uses the
// theme background at the time of the call.
QColor blended(const QColor& color, double opacity) {
    const QColor base = NeumorphicTheme::colors().background;
    auto mix = [opacity](int a, int b) { return int(a * (1 - opacity) + b * opacity + 0.5); };
    return QColor(mix(base.red(), color.red()), mix(base.green(), color.green()), mix(base.blue(), color.blue()));
}

// Without a tint the box keeps its own surface colour, and tintOpacity has no effect.
NeumorphicBox* card(QWidget* content, std::optional<QColor> tint, double tintOpacity) {
    auto* box = new NeumorphicBox(content);
    box->setRadius(20);
    box->setInsets(QMargins(20, 16, 20, 16));
    if (tint) box->setColor(blended(*tint, tintOpacity));
    return box;
}

QWidget* gap(int height) {
    auto* spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

// "$1,250.00" becomes "1,250.00". isDigit() accepts decimal digits of any script, so figures in
// non-Latin digits are kept as well.
QString bareNumber(const QString& money) {
    QString out;
    for (const QChar ch : money)
        if (ch.isDigit() || ch == u'.' || ch == u',') out += ch;
    return out;
}

}  // namespace kesto::reportParts
