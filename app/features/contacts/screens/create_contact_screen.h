// The form that adds one customer (with billing and shipping addresses) or one supplier to
// the current company. Fields are checked when Save is pressed; the phone also while typing.
#pragma once

#include "shared/widgets/form_screen.h"
#include "shared/widgets/save_button.h"

#include <QCoro/QCoroTask>

namespace kesto {

class PhoneInputField;
class TextInputField;

class CreateContactScreen : public FormScreen {
    Q_OBJECT
public:
    CreateContactScreen(CellContainer& cells, QString kind, QWidget* parent = nullptr);

    const QString& kind() const { return m_kind; }
    TextInputField* nameField() const { return m_name; }
    TextInputField* emailField() const { return m_email; }
    PhoneInputField* phoneField() const { return m_phoneField; }
    TextInputField* billingField() const { return m_billing; }
    TextInputField* shippingField() const { return m_shipping; }
    // The complete number as last reported by the phone field.
    const QString& phone() const { return m_phone; }
    bool isSaving() const;

private:
    bool validate();
    QCoro::Task<> save();
    void retranslate();

    QString m_kind;
    QString m_phone;
    TextInputField* m_name;
    TextInputField* m_email;
    PhoneInputField* m_phoneField;
    TextInputField* m_billing = nullptr;
    TextInputField* m_shipping = nullptr;
};

}  // namespace kesto
