// The company's expenses by day, newest day first, under a card with their total. A tile
// swiped towards the start (or Delete pressed on it) asks before the expense is deleted.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kesto {

class CardRow;
class ColorButton;

class ScreenHeader;
class StateStack;
class TextLabel;

class ExpensesListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpensesListScreen(CellContainer& cells, QWidget* parent = nullptr);

    static inline const QString deleteQuestion = QStringLiteral(
        "Are you sure you want to delete this expense? Its journal entry will be reversed and, if it was paid from a bank "
        "account, an offsetting line will be added to that account's statement.");

    ColorButton* recordButton() const { return m_record; }
    QString messageShown() const;
    bool showsEmptyState() const;
    QString totalText() const;
    // Day headings with their totals, in order: "5 Mar 2026" / "PKR 1,250.00".
    QList<QPair<QString, QString>> dayHeadings() const;
    QList<CardRow*> tiles() const { return m_tiles; }
    CardRow* tile(const QString& expenseId) const;
    // The texts of one tile: category, description (when shown), way paid, amount.
    QStringList tileTexts(const QString& expenseId) const;
    // Asks, then deletes; what a swipe or the Delete key on a tile does.
    QCoro::Task<> askToDelete(QString expenseId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onCompany();
    void onData();
    void render(const QList<Expense>& expenses, const QHash<QString, Account>& accounts);
    void placeRecordButton();
    void openForm();

    CellContainer& m_cells;
    QString m_companyId;
    QString m_currency;
    CellSubscription m_expensesWatch;
    CellSubscription m_accountsWatch;
    QList<Expense> m_lastExpenses;
    QHash<QString, Account> m_lastAccounts;
    bool m_asking = false;

    ScreenHeader* m_header;
    StateStack* m_body;
    QWidget* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_listPage;
    QVBoxLayout* m_listColumn;
    TextLabel* m_total = nullptr;
    QList<QPair<TextLabel*, TextLabel*>> m_headings;
    QList<CardRow*> m_tiles;
    ColorButton* m_record;
};

}  // namespace kesto
