// Pays what is still due on a bill from one of the company's bank accounts (the first by bank
// name preselected). On success it closes; a refusal (no payables account, the daily sending
// limit) shows in red and leaves it open for another account.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "shared/widgets/form_dialog.h"

#include <QCoro/QCoroTask>

class QComboBox;

namespace kesto {

class ColorButton;

class BillPaymentDialog : public FormDialog {
    Q_OBJECT
public:
    BillPaymentDialog(CellContainer& cells, Bill bill, QList<BankAccount> banks, QWidget* parent);

    QComboBox* bankBox() const { return m_bankBox; }
    ColorButton* confirmButton() const { return m_confirm; }
    bool isPaying() const { return m_paying; }

    static inline const QString noPayablesMessage =
        QStringLiteral("Accounts Payable account (2000) not found. Check Chart of Accounts.");

signals:
    void paid();

private:
    QCoro::Task<> confirm();
    void setPaying(bool paying);

    CellContainer& m_cells;
    Bill m_bill;
    QList<BankAccount> m_banks;
    bool m_paying = false;
    QComboBox* m_bankBox;
    ColorButton* m_confirm;
};

}  // namespace kesto
