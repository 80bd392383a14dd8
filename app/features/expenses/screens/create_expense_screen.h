// Records one expense: a category from the company's expense accounts, the amount, the date,
// an optional description and whether it was paid in cash or from a bank account.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "shared/widgets/form_dialog.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace kesto {

class ColorButton;
class ExpenseCategoryGrid;

class ScreenHeader;
class StateStack;
class TextLabel;

class CreateExpenseScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreateExpenseScreen(CellContainer& cells, QWidget* parent = nullptr);

    ExpenseCategoryGrid* categoryGrid() const { return m_grid; }
    QLineEdit* amountField() const { return m_amount; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    QPushButton* dateButton() const { return m_dateButton; }
    QRadioButton* cashChoice() const { return m_cash; }
    QRadioButton* bankChoice() const { return m_bank; }
    QComboBox* bankBox() const { return m_bankBox; }
    TextLabel* bankNotice() const { return m_bankNotice; }
    ColorButton* saveButton() const { return m_save; }
    QString messageShown() const;
    QString categoriesMessage() const;
    bool isSaving() const { return m_saving; }
    QDate selectedDate() const { return m_date; }
    void setSelectedDate(const QDate& date);
    std::optional<Account> selectedCategory() const { return m_category; }
    // The date picker now open, if any.
    FormDialog* datePicker() const { return m_picker; }

    static inline const QDate firstDate{2000, 1, 1};
    static inline const QDate lastDate{2100, 1, 1};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void onCategories();
    void onBanks();
    void setPaidFrom(const QString& paidFrom);
    void openDatePicker();
    QCoro::Task<> save();
    void leave();

    CellContainer& m_cells;
    std::optional<Company> m_company;
    QString m_watchedCompany;
    CellSubscription m_categoriesWatch;
    CellSubscription m_banksWatch;
    QDate m_date;
    std::optional<Account> m_category;
    QString m_paidFrom = QStringLiteral("cash");
    QList<BankAccount> m_bankList;
    std::optional<BankAccount> m_bankAccount;
    bool m_saving = false;
    QPointer<FormDialog> m_picker;

    ScreenHeader* m_header;
    StateStack* m_body;
    StateStack* m_categories;
    ExpenseCategoryGrid* m_grid;
    QWidget* m_emptyCategories;
    TextLabel* m_amountTitle;
    TextLabel* m_prefix;
    QLineEdit* m_amount;
    QPushButton* m_dateButton;
    QPlainTextEdit* m_description;
    QRadioButton* m_cash;
    QRadioButton* m_bank;
    QWidget* m_bankSection;
    QProgressBar* m_banksLoading;
    TextLabel* m_banksError;
    QWidget* m_noBanks;
    TextLabel* m_bankNotice;
    QComboBox* m_bankBox;
    ColorButton* m_save;
};

}  // namespace kesto
