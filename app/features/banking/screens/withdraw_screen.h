// Takes money out of one bank account to an equity (owner's drawing) or expense account:
// a posted journal entry and a statement line, then back to the statement.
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

class WithdrawScreen : public QWidget {
    Q_OBJECT
public:
    WithdrawScreen(CellContainer& cells, QString bankAccountId, QWidget* parent = nullptr);

    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* descriptionField() const { return m_description; }
    QComboBox* accountBox() const { return m_accounts; }
    QPushButton* confirmButton() const { return m_confirm; }
    QString messageShown() const;
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void onAccounts(const AsyncValue<QList<Account>>& accounts);
    QCoro::Task<> handleWithdraw();
    void setBusy(bool busy);
    void retranslate();
    void leave();

    CellContainer& m_cells;
    QString m_id;
    std::optional<Company> m_company;
    QString m_accountsCompanyId;
    QList<Account> m_accountList;
    std::optional<Account> m_selected;
    bool m_busy = false;

    ScreenHeader* m_bar;
    StateStack* m_body;
    QLabel* m_amountLabel;
    QLabel* m_prefix;
    QLineEdit* m_amount;
    QLabel* m_descriptionLabel;
    QLineEdit* m_description;
    QLabel* m_accountLabel;
    QProgressBar* m_accountsLoading;
    QLabel* m_accountsError;
    QComboBox* m_accounts;
    QPushButton* m_confirm;
};

}  // namespace kesto
