// Opens a bank or cash account for the current company: country, a bank from the supported
// list of that country or typed by hand, the account's name, number, type and currency, its
// opening balance and optional daily limits. The account's own ledger account comes with it.
#pragma once

#include "core/state/cell.h"
#include "features/banking/data/banking_repository.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kesto {

class StateStack;
class ScreenHeader;

class CreateBankAccountScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreateBankAccountScreen(CellContainer& cells, QWidget* parent = nullptr);

    QComboBox* countryBox() const { return m_country; }
    QComboBox* bankBox() const { return m_bank; }
    QLineEdit* manualBankField() const { return m_manualName; }
    QLineEdit* accountNameField() const { return m_accountName; }
    QLineEdit* accountNumberField() const { return m_accountNumber; }
    QComboBox* typeBox() const { return m_type; }
    QComboBox* currencyBox() const { return m_currency; }
    QLineEdit* openingBalanceField() const { return m_opening; }
    QLineEdit* receiveLimitField() const { return m_receiveLimit; }
    QLineEdit* sendLimitField() const { return m_sendLimit; }
    QPushButton* saveButton() const { return m_save; }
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
    QCoro::Task<> handleSave();
    void setBusy(bool busy);
    void retranslate();
    void leave();

    CellContainer& m_cells;
    std::optional<Company> m_company;
    QString m_countryName;
    CellSubscription m_banksSubscription;
    AsyncValue<QList<SupportedBank>> m_banks;
    std::optional<SupportedBank> m_selectedBank;
    bool m_manual = false;
    bool m_formReady = false;
    bool m_busy = false;

    ScreenHeader* m_bar;
    StateStack* m_body;
    QLabel* m_countryLabel;
    QComboBox* m_country;
    QLabel* m_manualLabel;
    QLineEdit* m_manualName;
    QLabel* m_manualError;
    QPushButton* m_toList;
    QLabel* m_bankLabel;
    QProgressBar* m_banksLoading;
    QLabel* m_banksError;
    QComboBox* m_bank;
    QLabel* m_bankError;
    QPushButton* m_toManual;
    QLabel* m_accountNameLabel;
    QLineEdit* m_accountName;
    QLabel* m_accountNameError;
    QLabel* m_accountNumberLabel;
    QLineEdit* m_accountNumber;
    QLabel* m_typeLabel;
    QComboBox* m_type;
    QLabel* m_currencyLabel;
    QComboBox* m_currency;
    QLabel* m_openingLabel;
    QLineEdit* m_opening;
    QLabel* m_limitsHeading;
    QLabel* m_receiveLabel;
    QLineEdit* m_receiveLimit;
    QLabel* m_sendLabel;
    QLineEdit* m_sendLimit;
    QPushButton* m_save;
};

}  // namespace kesto
