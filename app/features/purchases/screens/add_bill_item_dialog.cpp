/*
 * Collects one bill line from the user and hands it over as a BillLineInput through itemAdded;
 * nothing is stored here. Choosing a product fills the description and cost and may move the
 * account, and tryAdd turns the fields into the item. The two combo boxes share row numbers with
 * m_products and m_accounts, so a box and its list must be filled together and in the same order.
 * The chosen product is kept as a copy in m_product, which lets setProducts rebuild the box and
 * find it again by id.
 */
#include "features/purchases/screens/add_bill_item_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/amount_parser.h"
#include "features/purchases/data/bill_line_account.h"
#include "features/purchases/data/bill_texts.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace kesto {

AddBillItemDialog::AddBillItemDialog(const QList<Product>& products, const QList<Account>& accounts, QWidget* parent)
    : FormDialog(tx("add_bill_item"), parent, 520), m_products(products) {
    setObjectName(QStringLiteral("addBillItemDialog"));
    // The outer loop runs over the types, so assets come first and each group keeps the order it
    // was given: 1000 asset, 5000 expense, 1200 asset becomes 1000, 1200, 5000. Accounts of other
    // types are dropped.
    for (const char* type : {"asset", "expense"})
        for (const Account& a : accounts)
            if (a.type() == QLatin1String(type)) m_accounts.append(a);

    auto* productField = new ComboField(tx("product"));
    productField->setPlaceholder(tx("product"));
    m_productBox = productField->comboBox();
    m_productBox->setObjectName(QStringLiteral("productBox"));
    for (const Product& p : m_products) m_productBox->addItem(p.name(), p.id());
    // QComboBox can select the first row by itself when it is filled, which would show a product
    // while m_product is still empty.
    m_productBox->setCurrentIndex(-1);
    m_newProduct = new IconButton(AppIcon::AddCircle);
    m_newProduct->setObjectName(QStringLiteral("newProductButton"));
    m_newProduct->setToolTip(tx("create_new_product"));
    m_newProduct->setIconColor(QColor(NeumorphicTheme::brandColor));
    auto* productRow = new QWidget(this);
    auto* row = new QHBoxLayout(productRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(productField, 1);
    row->addWidget(m_newProduct, 0, Qt::AlignBottom);
    addWidget(productRow);

    m_description = new TextInputField(tx("description"), std::nullopt, this);
    m_description->setObjectName(QStringLiteral("itemDescription"));
    addWidget(m_description);

    auto* accountField = new ComboField(tx("gl_account"));
    accountField->setPlaceholder(tx("gl_account"));
    m_accountBox = accountField->comboBox();
    m_accountBox->setObjectName(QStringLiteral("accountBox"));
    for (const Account& a : m_accounts) m_accountBox->addItem(a.code() + QStringLiteral(" - ") + a.name(), a.id());
    selectAccount(defaultBillLineAccount(m_accounts, std::nullopt));
    addWidget(accountField);

    auto* amounts = new QWidget(this);
    auto* pair = new QHBoxLayout(amounts);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(12);
    m_quantity = new TextInputField(tx("qty"), std::nullopt, amounts);
    m_quantity->setObjectName(QStringLiteral("itemQuantity"));
    m_quantity->setNumeric(true);
    m_quantity->setText(QStringLiteral("1"));
    m_unitCost = new TextInputField(tx("unit_cost"), std::nullopt, amounts);
    m_unitCost->setObjectName(QStringLiteral("itemUnitCost"));
    m_unitCost->setNumeric(true);
    pair->addWidget(m_quantity, 1);
    pair->addWidget(m_unitCost, 1);
    addWidget(amounts);

    addCancelAction(tx("cancel"));
    m_add = addMainAction(tx("add"), QColor(NeumorphicTheme::brandColor));
    connect(m_add, &QAbstractButton::clicked, this, &AddBillItemDialog::tryAdd);
    for (TextInputField* f : {m_description, m_quantity, m_unitCost})
        connect(f->lineEdit(), &QLineEdit::returnPressed, this, &AddBillItemDialog::tryAdd);
    // activated comes from the user's choice and not from setCurrentIndex, so selectAccount and
    // setProducts can move the boxes without refilling the fields or marking the account as
    // chosen.
    connect(m_productBox, &QComboBox::activated, this, &AddBillItemDialog::chooseProduct);
    connect(m_accountBox, &QComboBox::activated, this, [this] { m_accountChosen = true; });
    connect(m_newProduct, &QAbstractButton::clicked, this, &AddBillItemDialog::newProductRequested);
}

// Replaces the description and cost even if they were typed by hand; the quantity stays. The
// account follows the product until the user has picked one.
void AddBillItemDialog::chooseProduct(int index) {
    if (index < 0 || index >= m_products.size()) return;
    m_product = m_products.at(index);
    m_description->setText(m_product->name());
    m_unitCost->setText(plainNumber(m_product->costPrice()));
    if (!m_accountChosen) selectAccount(defaultBillLineAccount(m_accounts, m_product));
}

// No account, or one that is not in m_accounts, leaves the index at -1 and clears the selection,
// which tryAdd then refuses.
void AddBillItemDialog::selectAccount(const std::optional<Account>& account) {
    int index = -1;
    for (int i = 0; account && i < m_accounts.size(); ++i)
        if (m_accounts.at(i).id() == account->id()) index = i;
    m_accountBox->setCurrentIndex(index);
}

void AddBillItemDialog::setProducts(const QList<Product>& products) {
    m_products = products;
    m_productBox->clear();
    int selected = -1;
    for (const Product& p : m_products) {
        m_productBox->addItem(p.name(), p.id());
        if (m_product && p.id() == m_product->id()) selected = m_productBox->count() - 1;
    }
    // A product that is gone from the new list must not go out with the item, so it is dropped;
    // the texts it filled in stay.
    if (selected < 0) m_product.reset();
    m_productBox->setCurrentIndex(selected);
}

bool AddBillItemDialog::tryAdd() {
    const int accountIndex = m_accountBox->currentIndex();
    // Blanks are a description as typed; only an empty one is missing.
    if (accountIndex < 0 || accountIndex >= m_accounts.size() || m_description->text().isEmpty()) {
        SnackBar::show(this, tx("please_fill_all_fields"));
        return false;
    }
    // An empty quantity is one, an empty cost nothing; any other text must read, and the line
    // must be an amount the books hold.
    const NumberReading cost = readUnitPrice(m_unitCost->text(), parseAmount(m_quantity->text()).value_or(1.0), 0.0);
    // Each reading takes the other's value. The line above parses the quantity first, with 1.0
    // where it does not parse: "3" and "2.50" give a cost read against 3 and a quantity read
    // against 2.5. A cost that failed counts as 0.0 here.
    const NumberReading quantity = readLineQuantity(m_quantity->text(), cost.ok() ? cost.value : 0.0, 1.0);
    // Both errors are set before the return, so two mistakes show in one attempt and a field that
    // now reads gets an empty error.
    m_quantity->setError(quantity.ok() ? QString() : tx(quantity.error));
    m_unitCost->setError(cost.ok() ? QString() : tx(cost.error));
    if (!quantity.ok() || !cost.ok()) return false;
    // The product comes from m_product and not from the description, so rewording the text keeps
    // the link to the product.
    BillLineInput item{.accountId = m_accounts.at(accountIndex).id(),
                       .description = m_description->text(),
                       .productId = m_product ? std::optional<QString>(m_product->id()) : std::nullopt,
                       .quantity = quantity.value,
                       .unitPrice = cost.value};
    emit itemAdded(item);
    accept();
    return true;
}

}  // namespace kesto
