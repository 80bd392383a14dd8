// The form of a supplier's bill: supplier, dates, the items (each charged to a ledger account,
// a product line also receiving stock) and the running total. Save numbers, stores and posts
// the bill, then goes back to where the form was opened from.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "features/purchases/data/purchases_repository.h"
#include "features/purchases/screens/add_bill_item_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include "shared/widgets/form_screen.h"
#include <optional>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace kesto {


class AsyncComboField;
class ColorButton;
class DateField;
class DocumentDates;
class SaveButton;
class ScreenHeader;
class StateStack;
class TextInputField;
class TextLabel;

class CreateBillScreen : public FormScreen {
    Q_OBJECT
public:
    explicit CreateBillScreen(CellContainer& cells, QWidget* parent = nullptr);

    QComboBox* supplierBox() const { return m_suppliers; }
    DateField* billDateField() const { return m_billDate; }
    DateField* dueDateField() const { return m_dueDate; }
    QPushButton* newSupplierButton() const { return m_newSupplier; }
    QPushButton* addItemButton() const { return m_addItem; }
    SaveButton* saveButton() const { return m_save; }
    const QList<BillLineInput>& items() const { return m_items; }
    QString totalText() const;
    QString messageShown() const;
    bool isSaving() const;
    // The add-item dialog now open, if any.
    AddBillItemDialog* itemDialog() const { return m_dialog; }

    // The texts of one item card, for tests and screen readers.
    QStringList itemTexts(int index) const;
    void removeItem(int index);

private:
    void retranslate();
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void onSuppliers();
    void renderItems();
    QCoro::Task<> openItemDialog();
    QCoro::Task<> makeProduct();
    bool check();
    QCoro::Task<> save();

    std::optional<Company> m_company;
    QString m_suppliersCompany;
    CellSubscription m_suppliersWatch;
    QList<Supplier> m_supplierList;
    std::optional<Supplier> m_supplier;
    QList<BillLineInput> m_items;
    bool m_openingDialog = false;
    QPointer<AddBillItemDialog> m_dialog;

    TextLabel* m_supplierLabel;
    QPushButton* m_newSupplier;
    AsyncComboField* m_supplierField;
    QComboBox* m_suppliers;
    DocumentDates* m_dates;
    DateField* m_billDate;
    DateField* m_dueDate;
    TextLabel* m_itemsTitle;
    QPushButton* m_addItem;
    TextLabel* m_noItems;
    QWidget* m_itemCards;
    QVBoxLayout* m_itemColumn;
    TextLabel* m_totalLabel;
    TextLabel* m_total;
    SaveButton* m_save;
};

}  // namespace kesto
