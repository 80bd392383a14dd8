/*
 * Lets the user choose the customer and the way of payment, and keeps the choices as copies in
 * m_customer, m_bankAccount and m_method. setCompany() subscribes to the company's customers and
 * bank accounts, and each change of those streams fills its drop-down again with the chosen id
 * passed along. A choice comes from a drop-down row, the walk-in button or the quick-add dialog;
 * the last two go through setCustomer(). Until a company is set, the lists stay unfilled and these
 * ways of choosing do nothing.
 */
#include "features/invoices/widgets/invoice_customer_section.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_style.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/banking/data/banking_providers.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/invoices/widgets/quick_add_customer_dialog.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/async_combo_field.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Gives only shape and behaviour; the style sheets and icons depend on theme and direction and are
// set in retranslate(). The segments start without text and get a larger icon size after this.
QPushButton* chipButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(16, 16));
    return button;
}

}  // namespace

InvoiceCustomerSection::InvoiceCustomerSection(CellContainer& cells, QWidget* parent) : InvoiceFormPart(cells, parent) {
    QVBoxLayout* column = this->column();

    // The customer, with the two quick ways to one beside the title.
    auto* head = new QHBoxLayout;
    m_customerTitle = addSectionTitle(head);
    m_walkIn = chipButton("walkInButton", QStringLiteral("Walk-in"), this);
    m_quickAdd = chipButton("quickAddButton", QStringLiteral("Quick Add"), this);
    head->addWidget(m_walkIn, 0, Qt::AlignBottom);
    head->addWidget(m_quickAdd, 0, Qt::AlignBottom);
    head->addSpacing(NeumorphicBox::shadowMargin);
    column->addLayout(head);
    // The drop-downs of this form keep room above them, where their bar and message show.
    column->addSpacing(2 * 6);
    m_customers = new AsyncComboField({}, this);
    customerBox()->setObjectName(QStringLiteral("customerBox"));
    customerBox()->setMaxVisibleItems(12);
    column->addWidget(m_customers);

    // Cash or bank, as two segments of one bar; a bank sale names its account.
    m_methodTitle = addSectionTitle();
    auto* segments = new QWidget(this);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    segmentRow->setSpacing(0);
    m_cash = chipButton("cashSegment", {}, segments);
    m_bank = chipButton("bankSegment", {}, segments);
    // A button group is exclusive by default, so checking one segment unchecks the other and a
    // click on the checked one leaves it checked.
    auto* group = new QButtonGroup(segments);
    for (QPushButton* b : {m_cash, m_bank}) {
        b->setCheckable(true);
        b->setMinimumHeight(40);
        b->setIconSize(QSize(18, 18));
        segmentRow->addWidget(b, 1);
        group->addButton(b);
    }
    // Checking in code does not emit clicked, so setMethod() does not run here and the bank part
    // is hidden by hand further down.
    m_cash->setChecked(true);
    column->addWidget(segments);
    m_bankPart = new QWidget(this);
    auto* bankColumn = new QVBoxLayout(m_bankPart);
    // The gap of 6 + 2 * 4 = 14 pixels lies inside the bank part, so it disappears with the part
    // when cash is chosen.
    bankColumn->setContentsMargins(0, 6 + 2 * 4, 0, 0);
    m_banks = new AsyncComboField({}, m_bankPart);
    bankBox()->setObjectName(QStringLiteral("bankBox"));
    bankColumn->addWidget(m_banks);
    m_bankPart->hide();
    column->addWidget(m_bankPart);

    connect(m_walkIn, &QPushButton::clicked, this, [this] { walkIn(); });
    connect(m_quickAdd, &QPushButton::clicked, this, &InvoiceCustomerSection::quickAdd);
    connect(m_cash, &QPushButton::clicked, this, [this] { setMethod(cashMethod); });
    connect(m_bank, &QPushButton::clicked, this, [this] { setMethod(bankMethod); });
    // The rows are read again at the choice: the list a read points into lives only as long as it.
    connect(m_customers, &AsyncComboField::activated, this, [this](int row) {
        if (m_companyId.isEmpty()) return;
        const auto read = m_cells.read(customersStreamProvider(m_companyId));
        const auto* customers = read.valueOrNull();
        // The row is a position in the list as it was shown, and the stream may have a shorter one
        // by now: row 3 of a list with three customers left is ignored. The customer is copied, so
        // it stays valid after the read ends.
        if (customers && row >= 0 && row < customers->size()) m_customer = customers->at(row);
    });
    connect(m_banks, &AsyncComboField::activated, this, [this](int row) {
        if (m_companyId.isEmpty()) return;
        const auto read = m_cells.read(bankAccountsStreamProvider(m_companyId));
        const auto* banks = read.valueOrNull();
        // The same range check and copy as for the customer; the chosen account outlives this
        // read.
        if (banks && row >= 0 && row < banks->size()) m_bankAccount = banks->at(row);
    });
}

QComboBox* InvoiceCustomerSection::customerBox() const { return m_customers->comboBox(); }
QComboBox* InvoiceCustomerSection::bankBox() const { return m_banks->comboBox(); }

// The bank box is listed even under cash; Qt passes over hidden widgets when Tab is pressed, so
// the chain need not change with the method.
QList<QWidget*> InvoiceCustomerSection::tabChain() const {
    return {customerBox(), m_walkIn, m_quickAdd, m_cash, m_bank, bankBox()};
}

// Sets texts and colours together, since the style sheets are built from the current theme and the
// rounded corners from the text direction. Calling it again is harmless, as each value is replaced
// as a whole.
void InvoiceCustomerSection::retranslate() {
    m_customerTitle->setText(tx("customer"));
    m_customers->setPlaceholder(tx("select_customer"));
    m_methodTitle->setText(tx("payment_method"));
    m_cash->setText(tx("cash"));
    // Takes the text up to the first blank, so a translation such as "Bank payment" gives "Bank";
    // one without a blank is used whole.
    m_bank->setText(tx("bank_for_payment").section(QLatin1Char(' '), 0, 0));
    m_banks->setPlaceholder(tx("select_bank_account"));
    const auto& c = NeumorphicTheme::colors();
    const QColor field = NeumorphicStyle::fieldColor();
    // The first colour fills both places marked %1, text and border; the second is the background
    // under the pointer.
    const QString chip = QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                                        "  border-radius: 14px; padding: 4px 12px; font-weight: 600; font-size: 12px; }"
                                        "QPushButton:hover { background: %2; }")
                             .arg(c.brand.name(), field.name());
    m_walkIn->setStyleSheet(chip);
    m_quickAdd->setStyleSheet(chip);
    m_walkIn->setIcon(appIcon(AppIcon::Flash, c.brand, 16));
    m_quickAdd->setIcon(appIcon(AppIcon::PersonAdd, c.brand, 16));
    m_cash->setIcon(appIcon(AppIcon::Payments, c.textPrimary, Qt::white, 18));
    m_bank->setIcon(appIcon(AppIcon::Bank, c.textPrimary, Qt::white, 18));
    const QString segment = QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 8px;"
                                           "  font-weight: 600; }"
                                           "QPushButton:checked { color: white; background: %4; border-color: %4; }")
                                .arg(c.textPrimary.name(), field.name(), c.textSecondary.name(), c.brand.name());
    // The outer corners are rounded: the first segment sits at the start side.
    const QString leftRound = QStringLiteral("QPushButton { border-top-left-radius: 12px; border-bottom-left-radius: 12px; }");
    const QString rightRound = QStringLiteral("QPushButton { border-top-right-radius: 12px; border-bottom-right-radius: 12px; }");
    const bool rtl = textDirection() == Qt::RightToLeft;
    // The corner rule comes after the segment rule and so wins for the two corners it names, which
    // become 12 pixels while the inner two stay at 10. From right to left the cash segment is on
    // the right and takes the right-hand corners.
    m_cash->setStyleSheet(segment + (rtl ? rightRound : leftRound));
    m_bank->setStyleSheet(segment + (rtl ? leftRound : rightRound));
}

void InvoiceCustomerSection::setCompany(const Company& company) {
    // The same company again changes nothing, so the subscriptions are kept and the lists are not
    // filled anew.
    if (company.id() == m_companyId) return;
    m_companyId = company.id();
    m_customersSub = m_cells.listen(customersStreamProvider(m_companyId), this, [this](const auto&) { renderCustomers(); });
    m_banksSub = m_cells.listen(bankAccountsStreamProvider(m_companyId), this, [this](const auto&) { renderBanks(); });
    // The listeners handle later changes; these calls show what the streams hold already.
    renderCustomers();
    renderBanks();
}

// A customer just created may not be in the stream's list yet. m_customer keeps it meanwhile, and
// the next change of the stream passes its id to the drop-down again.
void InvoiceCustomerSection::setCustomer(const Customer& customer) {
    m_customer = customer;
    renderCustomers();
}

void InvoiceCustomerSection::renderCustomers() {
    if (m_companyId.isEmpty()) return;
    // The stream's whole state is handed over, not just its rows. The choice is passed by id
    // because positions shift as customers come and go; an empty id stands for no choice.
    m_customers->showRows(m_cells.read(customersStreamProvider(m_companyId)), &Customer::name,
                      m_customer ? m_customer->id() : QString());
}

void InvoiceCustomerSection::renderBanks() {
    if (m_companyId.isEmpty()) return;
    m_banks->showRows(m_cells.read(bankAccountsStreamProvider(m_companyId)),
                  [](const BankAccount& b) { return b.bankName() + QStringLiteral(" \u2014 ") + b.accountName(); },
                  m_bankAccount ? m_bankAccount->id() : QString());
}

// The checked button of an exclusive group ignores being unchecked, so it is checking the new
// segment that releases the old one. Setting both here keeps the bar in line with m_method.
void InvoiceCustomerSection::setMethod(const QString& method) {
    m_method = method;
    m_cash->setChecked(method == cashMethod);
    m_bank->setChecked(method == bankMethod);
    // Back to cash keeps the chosen account; save ignores it then.
    m_bankPart->setVisible(method == bankMethod);
}

QCoro::Task<> InvoiceCustomerSection::walkIn() {
    if (m_companyId.isEmpty()) co_return;
    // The section can be closed while the customer is fetched or created, so both the result and
    // the error message are used only if it still exists.
    QPointer<InvoiceCustomerSection> self(this);
    try {
        const QFuture<Customer> read = m_cells.read(contactsRepositoryProvider)->getOrCreateWalkInCustomer(m_companyId);
        const Customer customer = co_await read;
        if (self) setCustomer(customer);
    } catch (...) {
        const QString text = tx("error") + QStringLiteral(": ") + failureText(std::current_exception());
        if (self) SnackBar::show(this, text, SnackBar::Kind::Error);
    }
}

void InvoiceCustomerSection::quickAdd() {
    if (m_companyId.isEmpty()) return;
    // The dialog's function holds the company id and the container rather than this section. A
    // customer is therefore created for the company that was current when the dialog opened, and
    // the container must outlive the dialog.
    const QString companyId = m_companyId;
    CellContainer* cells = &m_cells;
    auto* dialog = new QuickAddCustomerDialog(
        [cells, companyId](const QString& name, const std::optional<QString>& phone) {
            return cells->read(contactsRepositoryProvider)->createCustomer(companyId, name, NewCustomerFields{.phone = phone});
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // A cancelled dialog, or one accepted without a customer, leaves the earlier choice alone.
        // Reading the dialog here is still possible, because deletion on close is deferred to the
        // event loop.
        if (result != QDialog::Accepted || !dialog->customer()) return;
        setCustomer(*dialog->customer());
        SnackBar::show(this, QStringLiteral("Customer \"") + dialog->customer()->name() + QStringLiteral("\" added & selected!"),
                       SnackBar::Kind::Success, 2000);
    });
    // open() returns at once instead of blocking, so the outcome arrives only through the finished
    // handler connected before it.
    dialog->open();
}

}  // namespace kesto
