// One bank account: its header with the balance as first read, and its live statement,
// newest line first. Leads to the withdrawal.
#pragma once

#include "core/state/cell.h"
#include "features/banking/data/banking_repository.h"

#include <QWidget>
#include <optional>

class QTableView;
class QVBoxLayout;

namespace kesto {

class AsyncView;
class TextLabel;
class BankStatementModel;
class ScreenHeader;

class BankAccountDetailScreen : public QWidget {
    Q_OBJECT
public:
    BankAccountDetailScreen(CellContainer& cells, QString bankAccountId, QWidget* parent = nullptr);

    QString messageShown() const;
    QTableView* statementTable() const { return m_table; }
    QString headerBalanceText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onDetail(const AsyncValue<BankAccountWithBalance>& detail);
    void onTransactions(const AsyncValue<QList<BankTransaction>>& rows);
    void renderHeader();
    void retranslate();

    // Held by reference, so the container must outlive the screen.
    CellContainer& m_cells;
    QString m_id;
    // Empty means no account is held, which differs from an account with a balance of zero, so
    // test it before reading.
    std::optional<BankAccountWithBalance> m_detail;
    bool m_watchingTransactions = false;

    // Unlike m_header below, this pointer has no initial value here and must be assigned before it
    // is read.
    ScreenHeader* m_bar;
    AsyncView* m_body;
    QVBoxLayout* m_headerSlot;
    // Starts as null, so code that replaces the header must allow for there being none yet.
    QWidget* m_header = nullptr;
    TextLabel* m_heading;
    AsyncView* m_statement;
    QTableView* m_table;
    BankStatementModel* m_model;
};

}  // namespace kesto
