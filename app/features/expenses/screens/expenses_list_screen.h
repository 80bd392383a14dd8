// The company's expenses by day, newest day first, under a card with their total. A tile
// swiped towards the start (or Delete pressed on it) asks before the expense is deleted.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include "shared/widgets/list_screen.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>

namespace kesto {

class CardRow;
class TextLabel;

class ExpensesListScreen : public ListScreen {
    Q_OBJECT
public:
    explicit ExpensesListScreen(CellContainer& cells, QWidget* parent = nullptr);
    // A closed screen gives its rows back; opening it again reads them afresh.
    ~ExpensesListScreen() override;

    static inline const QString deleteQuestion = QStringLiteral(
        "Are you sure you want to delete this expense? Its journal entry will be reversed and, if it was paid from a bank "
        "account, an offsetting line will be added to that account's statement.");

    ColorButton* recordButton() const { return addButton(); }
    QString messageShown() const;
    bool showsEmptyState() const;
    QString totalText() const;
    // Day headings with their totals, in order: "5 Mar 2026" / "PKR 1,250.00".
    QList<QPair<QString, QString>> dayHeadings() const;
    // The tiles built so far (every one of a short list).
    QList<CardRow*> tiles() const;
    CardRow* tile(const QString& expenseId) const;
    // The texts of one tile: category, description (when shown), way paid, amount.
    QStringList tileTexts(const QString& expenseId) const;
    // Asks, then deletes; what a swipe or the Delete key on a tile does.
    QCoro::Task<> askToDelete(QString expenseId);

private:
    void onCompany();
    void onData();
    void render(const QList<Expense>& expenses, const QHash<QString, Account>& accounts);
    QWidget* totalCard(double total);
    void openForm();
    QCoro::Task<> deleteExpense(QString expenseId);

    QString m_companyId;
    QString m_currency;
    CellSubscription m_expensesWatch;
    CellSubscription m_accountsWatch;
    QList<Expense> m_lastExpenses;
    QHash<QString, Account> m_lastAccounts;

    QWidget* m_empty;
    QPointer<TextLabel> m_total;
    // Each day heading's date and total, newest day first.
    QList<QPair<QString, QString>> m_headings;
};

}  // namespace kesto
