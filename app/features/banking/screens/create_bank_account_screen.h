// Opens a bank or cash account for the current company: country, a bank from the supported
// list of that country or typed by hand, the account's name, number, type and currency, its
// opening balance and optional daily limits. The account's own ledger account comes with it.
#pragma once

#include "core/state/cell.h"
#include "features/banking/data/banking_repository.h"

#include "shared/widgets/form_screen.h"
#include "shared/widgets/save_button.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kesto {

class AsyncComboField;
class ComboField;
class TextInputField;
class TextLabel;

class CreateBankAccountScreen : public FormScreen {
    Q_OBJECT
public:
    explicit CreateBankAccountScreen(CellContainer& cells, QWidget* parent = nullptr);

    QComboBox* countryBox() const;
    QComboBox* bankBox() const;
    QLineEdit* manualBankField() const;
    QLineEdit* accountNameField() const;
    QLineEdit* accountNumberField() const;
    QComboBox* typeBox() const;
    QComboBox* currencyBox() const;
    QLineEdit* openingBalanceField() const;
    QLineEdit* receiveLimitField() const;
    QLineEdit* sendLimitField() const;
    QPushButton* manualModeButton() const { return m_toManual; }
    QPushButton* backToListButton() const { return m_toList; }
    // The texts of the field checks now shown.
    QStringList fieldErrors() const;
    bool banksAvailable() const;
    bool isManualMode() const { return m_manual; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void setCountry(const QString& country);
    void onBanks(const QString& country, const AsyncValue<QList<SupportedBank>>& banks);
    void renderBankPart();
    void fillBankBox();
    void onLogoLoaded(const QString& address, bool ok);
    bool validate();
    void retranslate();
    void leave();

    std::optional<Company> m_company;
    QString m_countryName;
    CellSubscription m_banksSubscription;
    AsyncValue<QList<SupportedBank>> m_banks;
    std::optional<SupportedBank> m_selectedBank;
    bool m_manual = false;
    bool m_formReady = false;

    ComboField* m_country;
    TextInputField* m_manualName;
    QPushButton* m_toList;
    AsyncComboField* m_bank;
    QPushButton* m_toManual;
    TextInputField* m_accountName;
    TextInputField* m_accountNumber;
    ComboField* m_type;
    ComboField* m_currency;
    TextInputField* m_opening;
    TextLabel* m_limitsHeading;
    TextInputField* m_receiveLimit;
    TextInputField* m_sendLimit;
};

}  // namespace kesto
