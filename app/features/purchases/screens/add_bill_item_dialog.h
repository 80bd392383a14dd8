// The dialog that adds one item to a bill: an optional product (which fills the description
// and the unit cost), the description, the ledger account (assets, then expenses), quantity
// and unit cost. The account starts where the line belongs (bill_line_account.h) until the user
// picks one.
#pragma once

#include "core/database/app_database.h"
#include "features/purchases/data/purchases_repository.h"
#include "shared/widgets/form_dialog.h"

#include <optional>

class QComboBox;

namespace kesto {

class ColorButton;
class IconButton;
class TextInputField;

class AddBillItemDialog : public FormDialog {
    Q_OBJECT
public:
    // `accounts` in code order; only asset and expense accounts are offered.
    AddBillItemDialog(const QList<Product>& products, const QList<Account>& accounts, QWidget* parent);

    QComboBox* productBox() const { return m_productBox; }
    QComboBox* accountBox() const { return m_accountBox; }
    TextInputField* descriptionField() const { return m_description; }
    TextInputField* quantityField() const { return m_quantity; }
    TextInputField* unitCostField() const { return m_unitCost; }
    IconButton* newProductButton() const { return m_newProduct; }
    ColorButton* addButton() const { return m_add; }

    // Checks and hands the item over; false (and a notice) when account or description is missing.
    bool tryAdd();
    // The items again (one was just created): what was entered stays, the chosen product too.
    void setProducts(const QList<Product>& products);

signals:
    void itemAdded(const BillLineInput& item);
    void newProductRequested();

private:
    void chooseProduct(int index);
    void selectAccount(const std::optional<Account>& account);

    QList<Product> m_products;
    QList<Account> m_accounts;  // assets, then expenses
    std::optional<Product> m_product;
    bool m_accountChosen = false;  // by the user; a product then leaves it alone
    QComboBox* m_productBox;
    IconButton* m_newProduct;
    TextInputField* m_description;
    QComboBox* m_accountBox;
    TextInputField* m_quantity;
    TextInputField* m_unitCost;
    ColorButton* m_add;
};

}  // namespace kesto
