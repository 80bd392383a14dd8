// "/accounts": the company's chart in five groups (assets, liabilities, equity, revenue,
// expenses), each account with its posted balance; buttons to add an account and to open the
// journal.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "features/general_ledger/data/accounts_repository.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace kesto {

class ScreenHeader;

class AccountsListScreen : public QWidget {
    Q_OBJECT
public:
    explicit AccountsListScreen(CellContainer& cells, QWidget* parent = nullptr);

    // The heading of an account type: "income" is listed under the translation of "revenue".
    static QString typeLabel(const QString& type);
    static QColor typeColor(const QString& type);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    QWidget* buildChart();
    QWidget* buildAccountTile(const AccountWithBalance& row);
    QCoro::Task<> confirmDeleteAccount(Account account);

    CellContainer& m_cells;
    ScreenHeader* m_header;
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
    AsyncValue<std::optional<Company>> m_company;
    AsyncValue<QList<AccountWithBalance>> m_chart;
    QString m_chartCompanyId;
    CellSubscription m_chartSubscription;
};

}  // namespace kesto
