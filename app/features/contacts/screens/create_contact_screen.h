// The form that adds one customer (with billing and shipping addresses) or one supplier to
// the current company. Fields are checked when Save is pressed; the phone also while typing.
#pragma once

#include "core/state/cell.h"
#include "shared/widgets/save_button.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>

namespace kesto {


class PhoneInputField;
class ScreenHeader;
class TextInputField;

class CreateContactScreen : public QWidget {
    Q_OBJECT
public:
    CreateContactScreen(CellContainer& cells, QString kind, QWidget* parent = nullptr);
    ~CreateContactScreen() override;

    const QString& kind() const { return m_kind; }
    TextInputField* nameField() const { return m_name; }
    TextInputField* emailField() const { return m_email; }
    PhoneInputField* phoneField() const { return m_phoneField; }
    TextInputField* billingField() const { return m_billing; }
    TextInputField* shippingField() const { return m_shipping; }
    SaveButton* saveButton() const { return m_save; }
    // The complete number as last reported by the phone field.
    const QString& phone() const { return m_phone; }
    bool isSaving() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool validate();
    QCoro::Task<> save();
    void retranslate();
    void maybeStartTour();
    void tourStepKnown();

    CellContainer& m_cells;
    QString m_kind;
    QString m_phone;
    bool m_tourTried = false;
    CellSubscription m_stepWait;

    ScreenHeader* m_header;
    TextInputField* m_name;
    TextInputField* m_email;
    PhoneInputField* m_phoneField;
    TextInputField* m_billing = nullptr;
    TextInputField* m_shipping = nullptr;
    SaveButton* m_save;
};

}  // namespace kesto
