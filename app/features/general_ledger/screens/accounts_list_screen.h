// "/accounts": the company's chart in five groups (assets, liabilities, equity, revenue,
// expenses), each account with its posted balance; buttons to add an account and to open the
// journal.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "features/general_ledger/data/accounts_repository.h"
#include "shared/widgets/list_screen.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace kesto {

class ClickableBox;
class ColorButton;
class RowColumn;
class TextLabel;

class AccountsListScreen : public ListScreen {
    Q_OBJECT
public:
    explicit AccountsListScreen(CellContainer& cells, QWidget* parent = nullptr);

    // The heading of an account type: "income" is listed under the translation of "revenue".
    static QString typeLabel(const QString& type);
    static QColor typeColor(const QString& type);

private:
    void render(const Company* company);
    void showChart();
    QWidget* buildHeading(int group);
    QWidget* buildAccountTile(const AccountWithBalance& row);
    QCoro::Task<> confirmDeleteAccount(Account account);

    ColorButton* m_create;
    ClickableBox* m_journal;
    TextLabel* m_journalText;
    RowColumn* m_rows;
    QString m_currency;
    AsyncValue<QList<AccountWithBalance>> m_chart;
    QString m_chartCompanyId;
    CellSubscription m_chartSubscription;
};

}  // namespace kesto
