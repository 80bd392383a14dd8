// A labelled drop-down on the pressed surface of the form's fields. Its text stays at the
// reading side in right-to-left layouts, and the pop-up list is drawn in the theme's colours in
// light and dark (the selected row on a soft brand tint, text still readable).
//
//   auto* type = new ComboField(tx("account_type"));
//   type->addItem(tx("bank_type_savings"), QStringLiteral("SAVINGS"));
//   type->setCurrentData(QStringLiteral("SAVINGS"));
//   currency->setLeadingIcon(AppIcon::CurrencyExchange);   // a muted line icon before the text
#pragma once

#include "shared/widgets/app_icons.h"
#include "shared/widgets/field_frame.h"

#include <QVariant>

class QComboBox;

namespace kesto {

class ComboField : public FieldFrame {
    Q_OBJECT
public:
    explicit ComboField(const QString& label, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_combo; }
    void addItem(const QString& text, const QVariant& data = {});
    void clear();
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QString currentText() const;
    QVariant currentData() const;
    // Selects the item holding `data`; false (selection unchanged) when there is none.
    bool setCurrentData(const QVariant& data);
    // Texts that are their own data, with `stored` selected. A stored value outside `values` is
    // kept as the first choice, so the state never changes behind the user's back; an empty one
    // selects the first value.
    void setChoices(const QStringList& values, const QString& stored);
    // Shown while nothing is selected.
    void setPlaceholder(const QString& text);
    // A line icon at the start of the field, as a text field has one.
    void setLeadingIcon(AppIcon icon);
    QWidget* leadingIcon() const { return m_leadingIcon; }

    // Gives any QComboBox the kit's pop-up (themed list, readable selection); the field's own
    // box has it already.
    static void styleComboPopup(QComboBox* box);

signals:
    void currentIndexChanged(int index);
    // Only the user's choices.
    void activated(int index);

private:
    QComboBox* m_combo;
    QWidget* m_leadingIcon = nullptr;
};

}  // namespace kesto
