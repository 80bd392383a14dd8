// Takes money out of one bank account to an equity (owner's drawing) or expense account:
// a posted journal entry and a statement line, then back to the statement.
#pragma once

#include "core/state/cell.h"
#include "features/banking/data/banking_repository.h"
#include "shared/widgets/form_screen.h"
#include "shared/widgets/save_button.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace kesto {

class AmountField;
class AsyncComboField;
class TextInputField;
class TextLabel;

class WithdrawScreen : public FormScreen {
    Q_OBJECT
public:
    WithdrawScreen(CellContainer& cells, QString bankAccountId, QWidget* parent = nullptr);

    QLineEdit* amountField() const;
    QLineEdit* descriptionField() const;
    QComboBox* accountBox() const;
    SaveButton* confirmButton() const { return saveButton(); }
    // The account the money leaves and its balance ("Main · Meezan Bank", "Current Balance: ...").
    QString sourceText() const;
    QString messageShown() const;
    bool isBusy() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void onAccounts(const AsyncValue<QList<Account>>& accounts);
    void onSource(const AsyncValue<BankAccountWithBalance>& source);
    bool check();
    void retranslate();
    void leave();

    QString m_id;
    std::optional<Company> m_company;
    std::optional<BankAccountWithBalance> m_source;
    QString m_accountsCompanyId;
    QList<Account> m_accountList;
    std::optional<Account> m_selected;

    TextLabel* m_sourceName;
    TextLabel* m_sourceBalance;
    AmountField* m_amount;
    TextInputField* m_description;
    AsyncComboField* m_accounts;
};

}  // namespace kesto
