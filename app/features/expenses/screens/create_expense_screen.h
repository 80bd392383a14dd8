// Records one expense: a category from the company's expense accounts, the amount, the date,
// an optional description and whether it was paid in cash or from a bank account.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

// Most of these types appear here only as pointers, so code that includes this header and calls
// into one must include that widget's own header.
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kesto {

class AmountField;
class ColorButton;
class DateField;
class AsyncComboField;
class SaveButton;
class ExpenseCategoryGrid;

class ScreenHeader;
class StateStack;
class TextLabel;
class UnsavedInput;

class CreateExpenseScreen : public QWidget {
    Q_OBJECT
public:
    // The container is kept by reference in m_cells and not owned, so it must outlive the screen.
    explicit CreateExpenseScreen(CellContainer& cells, QWidget* parent = nullptr);

    ExpenseCategoryGrid* categoryGrid() const { return m_grid; }
    QLineEdit* amountField() const { return m_amount; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    DateField* dateField() const { return m_dateField; }
    QRadioButton* cashChoice() const { return m_cash; }
    QRadioButton* bankChoice() const { return m_bank; }
    QComboBox* bankBox() const;
    TextLabel* bankNotice() const { return m_bankNotice; }
    SaveButton* saveButton() const { return m_save; }
    QString messageShown() const;
    QString categoriesMessage() const;
    bool isSaving() const;
    QDate selectedDate() const { return m_date; }
    void setSelectedDate(const QDate& date);
    // Returns a copy, and an empty optional while no category is held.
    std::optional<Account> selectedCategory() const { return m_category; }

    // The two bounds are inline so that several sources can include this header and still share
    // one object for each.
    static inline const QDate firstDate{2000, 1, 1};
    static inline const QDate lastDate{2100, 1, 1};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void onCategories();
    void onBanks();
    void setPaidFrom(const QString& paidFrom);
    bool check();
    // A coroutine, so its task may still be unfinished when the call returns.
    QCoro::Task<> save();
    void leave();

    CellContainer& m_cells;
    std::optional<Company> m_company;
    QString m_watchedCompany;
    CellSubscription m_categoriesWatch;
    CellSubscription m_banksWatch;
    // A QDate starts out null, not as today, until a value is assigned.
    QDate m_date;
    std::optional<Account> m_category;
    // Starts as "cash"; the expense list compares this kind of value with "bank" and shows
    // anything else as cash.
    QString m_paidFrom = QStringLiteral("cash");
    QList<BankAccount> m_bankList;
    // Empty means that no bank account is held.
    std::optional<BankAccount> m_bankAccount;

    // Except for m_unsaved, these pointers have no initial value, so the constructor must set each
    // one before an accessor hands it out.
    ScreenHeader* m_header;
    StateStack* m_body;
    StateStack* m_categories;
    ExpenseCategoryGrid* m_grid;
    QWidget* m_emptyCategories;
    TextLabel* m_amountTitle;
    AmountField* m_amountField;
    QLineEdit* m_amount;
    DateField* m_dateField;
    QPlainTextEdit* m_description;
    QRadioButton* m_cash;
    QRadioButton* m_bank;
    QWidget* m_bankSection;
    QWidget* m_noBanks;
    TextLabel* m_bankNotice;
    AsyncComboField* m_bankField;
    SaveButton* m_save;
    UnsavedInput* m_unsaved = nullptr;
};

}  // namespace kesto
