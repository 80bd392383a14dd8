/*
 * Wraps a line edit and a currency label in a field frame. The edit's text is the one record of
 * the amount: value() parses it afresh, setValue() writes it, and validate() turns a bad amount
 * into the frame's error.
 */
#include "shared/widgets/amount_field.h"

#include "core/utils/amount_parser.h"
#include "shared/widgets/input_style.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace kesto {

AmountField::AmountField(const QString& label, QWidget* parent) : FieldFrame(label, parent) {
    m_prefix = new TextLabel({}, 14, QFont::DemiBold, TextLabel::Tone::Secondary);
    m_prefix->setObjectName(QStringLiteral("amountPrefix"));
    m_prefix->setVisible(false);
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("amountEdit"));
    makeBorderless(m_edit);
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edit->setPlaceholderText(QStringLiteral("0.00"));
    // Digits read left to right in every language.
    m_edit->setLayoutDirection(Qt::LeftToRight);
    row()->addWidget(m_prefix);
    row()->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    // QLineEdit sends textEdited for the user's typing, not for setText(), so setValue() and
    // setText() leave the error standing and emit nothing.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        setError({});
        emit textEdited(text);
    });
    m_edit->setAlignment(readingSide(layoutDirection()));
}

std::optional<double> AmountField::value() const { return parseAmount(m_edit->text()); }

void AmountField::setValue(std::optional<double> amount) {
    // 1234.5 becomes "1234.50"; nullopt empties the field.
    m_edit->setText(amount ? QString::number(*amount, 'f', 2) : QString());
}

QString AmountField::text() const { return m_edit->text(); }
void AmountField::setText(const QString& text) { m_edit->setText(text); }

void AmountField::setCurrency(const QString& code) {
    m_prefix->setText(code);
    m_prefix->setVisible(!code.isEmpty());
}

QString AmountField::currency() const { return m_prefix->fullText(); }
void AmountField::setHint(const QString& hint) { m_edit->setPlaceholderText(hint); }
void AmountField::labelChanged(const QString&) {}

std::optional<double> AmountField::validate(const QString& invalidMessage, double minimum, bool strictlyAbove) {
    const std::optional<double> v = value();
    // With the defaults 0 fails, since 0 <= 0; with strictlyAbove false it passes, since 0 < 0 is
    // false.
    if (!v || (strictlyAbove ? *v <= minimum : *v < minimum)) {
        setError(invalidMessage);
        return std::nullopt;
    }
    setError({});
    return v;
}

void AmountField::changeEvent(QEvent* event) {
    // The edit is fixed to left-to-right and does not follow the page, so its alignment is set
    // again from the frame's direction.
    if (event->type() == QEvent::LayoutDirectionChange) m_edit->setAlignment(readingSide(layoutDirection()));
    FieldFrame::changeEvent(event);
}

}  // namespace kesto
