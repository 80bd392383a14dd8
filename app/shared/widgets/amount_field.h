// A labelled field for money and quantities, read through parseAmount: an optional currency
// code before the digits ("USD"), digits aligned to the reading side, and the field's error.
//
//   auto* price = new AmountField(tx("price"));
//   price->setCurrency(company.baseCurrency());
//   if (auto v = price->value(); !v || *v <= 0) price->setError(tx("enter_amount_above_zero"));
#pragma once

#include "shared/widgets/field_frame.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace kesto {

class TextLabel;

class AmountField : public FieldFrame {
    Q_OBJECT
public:
    explicit AmountField(const QString& label, QWidget* parent = nullptr);

    // The typed amount; nullopt when the text is empty or not a number parseAmount accepts.
    std::optional<double> value() const;
    // Shows the amount with two decimals, no grouping (so it reads back as typed).
    void setValue(std::optional<double> amount);
    QString text() const;
    void setText(const QString& text);
    // The code shown before the digits; empty hides it.
    void setCurrency(const QString& code);
    QString currency() const;
    void setHint(const QString& hint);
    QLineEdit* lineEdit() const { return m_edit; }

    // Checks the field as a save does: a message when it is empty or not a number, or when
    // it is below `minimum` (exclusive with `strictlyAbove`). Returns the value when it passes.
    std::optional<double> validate(const QString& invalidMessage, double minimum = 0, bool strictlyAbove = true);

signals:
    void textEdited(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void labelChanged(const QString& label) override;

private:
    TextLabel* m_prefix;
    QLineEdit* m_edit;
};

}  // namespace kesto
