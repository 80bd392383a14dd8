// "/settings/profile": edits the current business's profile (name, owner, type, country,
// currency, e-mail, phone, address, logo, invoice footer note). The fields fill once, when the
// company first arrives; later re-reads leave the user's edits alone. Save stays disabled
// until then, and a stored country or currency outside the lists is kept, shown first.
#pragma once

#include <QCoro/QCoroTask>

#include "shared/widgets/form_screen.h"

#include "core/state/cell.h"

#include <optional>

namespace kesto {

class Company;
class ComboField;
class IconButton;
class PhoneInputField;
class TextInputField;
class LogoPicker;

class BusinessProfileScreen : public FormScreen {
    Q_OBJECT
public:
    explicit BusinessProfileScreen(CellContainer& cells, QWidget* parent = nullptr);
    TextInputField* nameField() const { return m_name; }
    TextInputField* ownerField() const { return m_owner; }
    TextInputField* typeField() const { return m_type; }
    TextInputField* emailField() const { return m_email; }
    TextInputField* addressField() const { return m_location; }
    TextInputField* footerField() const { return m_footer; }
    ComboField* countryField() const { return m_country; }
    ComboField* currencyField() const { return m_currency; }
    PhoneInputField* phoneField() const { return m_phone; }
    IconButton* checkButton() const { return m_check; }
    bool isLoaded() const { return m_loaded; }
    void pickLogo();
    std::optional<QString> logoPath() const { return m_logoPath; }

private:
    void initFields(const Company& company);
    void retranslate();
    QCoro::Task<> save();
    TextInputField* m_name;
    TextInputField* m_owner;
    TextInputField* m_type;
    TextInputField* m_email;
    TextInputField* m_location;
    TextInputField* m_footer;
    ComboField* m_country;
    ComboField* m_currency;
    PhoneInputField* m_phone = nullptr;
    QWidget* m_phoneSlot;
    IconButton* m_check;
    LogoPicker* m_logo;
    QString m_phoneValue;
    std::optional<QString> m_logoPath;
    QString m_storedCountry = QStringLiteral("Pakistan");
    QString m_storedCurrency = QStringLiteral("PKR");
    bool m_loaded = false;
    CellSubscription m_companySub;
};

}  // namespace kesto
