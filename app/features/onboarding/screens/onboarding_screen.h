// The business form. On "/onboarding/add" it creates another business; on "/" (where only a
// failed start-up lands) it forwards at once to the dashboard or the login, and until then
// also offers a cloud login and a restore from a backup file.
#pragma once

#include "features/onboarding/data/business_creation.h"
#include "shared/widgets/form_screen.h"
#include "shared/widgets/save_button.h"

#include <QCoro/QCoroTask>

class QComboBox;
class QVBoxLayout;

namespace kesto {

class ColorButton;
class ComboField;
class LogoPicker;
class PhoneInputField;
class TextInputField;
class TextLabel;

class OnboardingScreen : public FormScreen {
    Q_OBJECT
public:
    static QStringList businessTypes();

    OnboardingScreen(CellContainer& cells, bool isAddingBusiness, QWidget* parent = nullptr);

    TextInputField* nameField() const { return m_name; }
    TextInputField* ownerField() const { return m_owner; }
    TextInputField* emailField() const { return m_email; }
    TextInputField* locationField() const { return m_location; }
    QComboBox* typeBox() const;
    QComboBox* countryBox() const;
    QComboBox* currencyBox() const;
    PhoneInputField* phoneField() const { return m_phone; }
    SaveButton* createButton() const;
    bool isCreating() const { return m_creating; }
    // What the form would create now.
    NewBusiness input() const;

    void createBusinessNow();
    void showCloudLoginDialog();
    void restoreFromBackup();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool check();
    QCoro::Task<> forward();
    QCoro::Task<> restoreTask();
    void pickLogo();
    void rebuildPhone();
    void setBusy();
    void retranslate();

    bool m_adding;
    bool m_creating = false;
    bool m_restoring = false;
    bool m_typeChosen = false;
    QString m_phoneNumber;
    std::optional<QString> m_logoPath;

    TextLabel* m_title = nullptr;
    TextLabel* m_subtitle = nullptr;
    LogoPicker* m_logo = nullptr;
    TextInputField* m_name = nullptr;
    TextInputField* m_owner = nullptr;
    ComboField* m_type = nullptr;
    ComboField* m_country = nullptr;
    ComboField* m_currency = nullptr;
    TextInputField* m_email = nullptr;
    QVBoxLayout* m_phoneSlot = nullptr;
    PhoneInputField* m_phone = nullptr;
    TextInputField* m_location = nullptr;
    ColorButton* m_cloud = nullptr;
    ColorButton* m_restore = nullptr;
};

}  // namespace kesto
