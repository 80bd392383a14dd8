/*
 * Builds the sales form from a customer section, a pair of dates, a basket and a totals section,
 * and turns what they hold into a stored and posted invoice. The screen keeps no amounts of its
 * own: signals from the basket and the totals section make it compute the totals again from their
 * current contents. The current company is passed on to the sections when it settles, and saving
 * depends on it. Saving runs as a coroutine that may outlast the screen, so a shared flag is
 * tested after a wait before any widget is touched again. Failures up to the creation of the draft
 * are thrown and shown by the save button, while a failed posting is only announced.
 */
#include "features/invoices/screens/create_invoice_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/state/guided_tour.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "features/banking/data/banking_providers.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/general_ledger/data/account_roles.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/invoices/data/invoice_providers.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QVBoxLayout>

namespace kesto {

CreateInvoiceScreen::CreateInvoiceScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent) {
    setObjectName(QStringLiteral("CreateInvoiceScreen"));
    setFallback(QStringLiteral("/invoices"));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(6);
    m_customer = new InvoiceCustomerSection(m_cells, page);
    column->addWidget(m_customer);
    m_dates = new DocumentDates(page);
    m_dates->issued()->setObjectName(QStringLiteral("invoiceDateField"));
    m_dates->due()->setObjectName(QStringLiteral("dueDateField"));
    column->addSpacing(6);
    column->addWidget(m_dates);
    m_basket = new InvoiceBasket(m_cells, page);
    column->addWidget(m_basket);
    m_totals = new InvoiceTotalsSection(m_cells, page);
    column->addWidget(m_totals);
    addWidget(page);

    // Save, the form's own button, at the foot.
    m_save = FormScreen::saveButton();
    m_save->setColor(invoiceStyle::accentBlue());
    m_save->setObjectName(QStringLiteral("saveInvoiceButton"));
    setSaveKey(QStringLiteral("save_invoice"));
    // An exception from save() becomes the button's message and keeps the form open; a normal end
    // lets the button leave the form.
    m_save->setTask([this]() -> QCoro::Task<> { return save(); });
    setGuideTour(AgentStep::addInvoice, agentInvoiceWalkthroughProvider, QStringLiteral("Invoice walkthrough"),
                 {{customerBox(), QStringLiteral("select_customer_walkthrough_desc")},
                  {addProductButton(), QStringLiteral("add_item_walkthrough_desc")},
                  {m_save, QStringLiteral("save_invoice_walkthrough_desc")}});

    connect(m_basket, &InvoiceBasket::itemsChanged, this, &CreateInvoiceScreen::refreshTotals);
    connect(m_basket, &InvoiceBasket::itemsChanged, this, &FormScreen::markUnsaved);
    connect(m_basket, &InvoiceBasket::cardsChanged, this, &CreateInvoiceScreen::refreshTabOrder);
    connect(m_totals, &InvoiceTotalsSection::changed, this, &CreateInvoiceScreen::refreshTotals);
    // The first run links the widgets that exist now; cardsChanged repeats it because the basket's
    // part of the chain changes with its cards.
    refreshTabOrder();
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateInvoiceScreen::retranslate);
    // Sets the first texts. It also refreshes the totals, so the sections and the save button must
    // already exist.
    retranslate();
    pageView()->showBusy();
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { onCompany(); });
    // Called once directly as well, so a company that is already loaded fills the form without
    // waiting for a change.
    onCompany();
}

// A save still waiting holds its own copy of this pointer, so it can read false here after the
// screen's members are gone.
CreateInvoiceScreen::~CreateInvoiceScreen() { *m_alive = false; }

// The dates are not an InvoiceFormPart and take no company, so retranslate() sets their labels
// separately.
QList<InvoiceFormPart*> CreateInvoiceScreen::parts() const { return {m_customer, m_basket, m_totals}; }

bool CreateInvoiceScreen::isSaving() const { return m_save->isBusy(); }

void CreateInvoiceScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("create_invoice"));
    for (InvoiceFormPart* part : parts()) part->retranslate();
    m_dates->setLabels(tx("invoice_date"), tx("due_date"));
    m_save->setText(tx("save_invoice"));
    refreshTotals();
}

void CreateInvoiceScreen::onCompany() {
    const auto company = m_cells.read(currentCompanyProvider);
    const auto shown = showCompanyState(pageView(), company);
    // Loading or failing keeps the company the form had; a settled "none" clears it.
    if (company.hasValue() && !company.hasError()) m_company = shown;
    // With no company to show, the sections keep what they were last given.
    if (!shown) return;
    for (InvoiceFormPart* part : parts()) part->setCompany(*m_company);
    refreshTotals();
}

void CreateInvoiceScreen::refreshTabOrder() {
    // Tab walks the form top to bottom as it reads; the save button, made before the form's
    // content, would otherwise come straight after the first field.
    const QList<QWidget*> chain =
        m_customer->tabChain() + m_dates->tabChain() + m_basket->tabChain() + m_totals->tabChain() + QList<QWidget*>{m_save};
    // Links neighbours in pairs: a chain of four widgets gives 0-1, 1-2 and 2-3. Starting at 1
    // keeps chain[i - 1] in range.
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Serves both the totals panel and save(), so the bank limit is checked against an amount computed
// the same way as the one on screen. Without a chosen tax rate it passes nullopt rather than a
// rate of 0.
InvoiceTotals CreateInvoiceScreen::currentTotals() const {
    const auto& rate = m_totals->taxRate();
    return invoiceForm::totals(m_basket->items(), m_totals->delivery(), rate ? std::optional<double>(rate->rate()) : std::nullopt);
}

void CreateInvoiceScreen::refreshTotals() { m_totals->showTotals(currentTotals()); }

bool CreateInvoiceScreen::validateFields() {
    // Every field is checked, so each shows its own message.
    const bool dates = m_dates->validate();
    const bool delivery = m_totals->validateDelivery();
    const bool cards = m_basket->validateCards();
    // Joined only after the three calls have run; chaining the calls themselves with && would stop
    // at the first bad field.
    return dates && delivery && cards;
}

// Matches the start of the message, case included, so rewording or translating these refusals in
// the repository breaks the link to the fields. A text beginning "Due date" marks the due date
// field; one that matches nothing still reaches the user through the alert save() throws.
void CreateInvoiceScreen::showRefusal(const QString& message) {
    // The repository names the field its refusal is about.
    auto starts = [&](const char* field) { return message.startsWith(QLatin1String(field)); };
    if (starts("Invoice date")) invoiceDateField()->setError(message);
    if (starts("Due date")) dueDateField()->setError(message);
    if (starts("Delivery charges")) deliveryField()->setError(message);
    // The message does not say which card is wrong, so the form's own checks run again to mark it.
    if (starts("Quantity") || starts("Unit price")) validateFields();
}

namespace {
// A check of the form that stops the save: the save button shows its text as it is.
struct FormAlert : std::runtime_error {
    explicit FormAlert(const QString& text) : std::runtime_error(text.toStdString()) {}
};
QString errorPrefixed(std::exception_ptr e) { return tx("error") + QStringLiteral(": ") + failureText(e); }
}  // namespace

// Works in a fixed order: customer, form checks, bank limit, draft, posting. Throwing FormAlert
// stops it with a message and leaves the entries in place. Nothing is written to the invoices
// before the draft step, although a walk-in customer may already have been created.
QCoro::Task<> CreateInvoiceScreen::save() {
    // The save button runs one save at a time: a second press while this runs is ignored.
    if (!m_company) co_return;
    // These locals live in the coroutine's frame, so they stay usable after a wait even if the
    // screen has been destroyed. The container itself must outlive the save.
    const auto alive = m_alive;
    const Company company = *m_company;
    CellContainer* cells = &m_cells;

    // 1. Without a customer the sale goes to the walk-in customer, before any check.
    if (!m_customer->customer()) {
        // The inner coroutine gives the lookup its own try block, so a failure becomes an alert
        // with the error prefix. Its captures by reference are sound because it is awaited within
        // the same expression.
        Customer customer = co_await [&]() -> QCoro::Task<Customer> {
            try {
                const QFuture<Customer> walkIn = cells->read(contactsRepositoryProvider)->getOrCreateWalkInCustomer(company.id());
                co_return co_await walkIn;
            } catch (...) {
                throw FormAlert(errorPrefixed(std::current_exception()));
            }
        }();
        // The form may have been closed during the wait, and the next line touches its widgets.
        if (!*alive) co_return;
        m_customer->setCustomer(customer);
    }
    // Read after the walk-in lookup, so changes the user made during that wait are included.
    const bool byBank = m_customer->byBank();
    const std::optional<BankAccount> bank = m_customer->bankAccount();
    const QList<InvoiceFormItem> items = m_basket->items();
    // The checks run one at a time and the first failure decides the message. This one also
    // guarantees that bank holds a value wherever byBank is true below.
    if (byBank && !bank) throw FormAlert(tx("please_select_bank"));
    if (items.isEmpty()) throw FormAlert(tx("please_add_at_least_one_item"));
    if (!validateFields()) throw FormAlert(tx("invoice_fix_fields"));
    if (const auto shortage = invoiceForm::firstShortage(items))
        throw FormAlert(invoiceForm::shortageText(tx("insufficient_stock"), *shortage));
    const InvoiceTotals totals = currentTotals();
    // Asked before the draft exists, so a sale over the account's receiving limit leaves no
    // invoice behind. Cash sales skip it.
    if (byBank) {
        bool allowed = false;
        try {
            const QFuture<bool> asked = cells->read(bankingRepositoryProvider)->canReceive(bank->id(), totals.total);
            allowed = co_await asked;
        } catch (...) {
            throw FormAlert(errorPrefixed(std::current_exception()));
        }
        if (!*alive) co_return;
        if (!allowed) throw FormAlert(tx("daily_limit_exceeded"));
    }

    const auto& rate = m_totals->taxRate();
    // createdBy stays empty until the acting user is known, just before the draft is created.
    NewInvoice invoice{
        .bankAccountId = byBank ? std::optional<QString>(bank->id()) : std::nullopt,
        .companyId = company.id(),
        .createdBy = {},
        .currency = company.baseCurrency(),
        .customerId = m_customer->customer()->id(),
        .deliveryCharges = totals.delivery,
        .dueDate = businessDateText(dueDateField()->date()),
        .invoiceDate = businessDateText(invoiceDateField()->date()),
        .lines = {},
        .taxRateId = rate ? std::optional<QString>(rate->id()) : std::nullopt,
    };
    // Tax is charged per invoice, so the lines carry no rate of their own, and this form enters no
    // line discount.
    for (const InvoiceFormItem& item : items)
        invoice.lines.append({.description = item.description, .productId = item.product.id(), .quantity = item.quantity,
                              .unitPrice = item.unitPrice, .discountPct = 0.0, .taxRateId = std::nullopt});

    QList<Account> accounts;
    QString invoiceId;
    std::optional<User> user;
    std::exception_ptr failure;
    try {
        const QFuture<QList<Account>> readAccounts = cells->read(accountsRepositoryProvider)->getAll(company.id());
        accounts = co_await readAccounts;
        // Checked before the draft is created, so a company without this income account gets no
        // invoice at all.
        if (!accountByRole(accounts, QStringLiteral("4000"), QStringLiteral("income")))
            throw AppException(tx("revenue_account_not_found"));
        const QFuture<std::optional<User>> readUser = cells->read(bankingRepositoryProvider)->actingUser();
        user = co_await readUser;
        if (user) {
            invoice.createdBy = user->id();
            const QFuture<QString> created = cells->read(invoiceRepositoryProvider)->create(invoice);
            invoiceId = co_await created;
        }
    } catch (...) {
        // Kept instead of handled here, because showing it touches the fields and the alive check
        // has to come first.
        failure = std::current_exception();
    }
    if (!*alive) co_return;
    if (failure) {
        // The repository names the field it refused; the form keeps everything entered.
        try {
            // Rethrown only to tell the types apart: an AppException has a message that may name a
            // field, while other failures go straight to the alert.
            std::rethrow_exception(failure);
        } catch (const AppException& e) {
            showRefusal(e.message());
        } catch (...) {
        }
        throw FormAlert(errorPrefixed(failure));
    }
    // Without a user the draft was skipped and invoiceId is empty, so posting must not be reached.
    if (!user) throw FormAlert(tx("no_user_found"));

    // Posted at once; a refusal leaves a draft the detail screen can post, and the user is told.
    QString postFailure;
    // A failure here must not be thrown: the form would stay open over an invoice already stored,
    // and pressing Save again would create a second one.
    try {
        const std::optional<Account> receivable = accountByRole(accounts, QStringLiteral("1200"), QStringLiteral("asset"));
        // Thrown only to reach the catch below, so a missing receivable account is reported like a
        // refused posting.
        if (!receivable) throw AppException(tx("ar_account_not_found"));
        // From here on only locals are used, so no alive check is needed after this wait.
        const QFuture<void> posted = cells->read(invoiceRepositoryProvider)->postInvoice(invoiceId, receivable->id(), user->id());
        co_await posted;
    } catch (...) {
        postFailure = failureText(std::current_exception());
        qDebug().noquote() << "[CreateInvoice] Auto-post notice: " + postFailure;
    }
    if (!postFailure.isEmpty())
        SnackBar::show(cells->read(routerProvider)->view(), tx("invoice_saved_not_posted") + QStringLiteral(" ") + postFailure,
                       SnackBar::Kind::Error);
    // The save button leaves the form next, while it is still the shown page.
}

}  // namespace kesto
