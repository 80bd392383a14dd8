/*
 * Draws an invoice from its detail provider and runs the actions on it. Each change of the
 * provider reaches onDetail, which stores a snapshot and has render build the page anew, with
 * buttons chosen by status. Post, cancel and mark as paid are coroutines that copy what they need,
 * switch the buttons off, wait for the repository and then invalidate the provider, so the new
 * state comes back the same way. A shared alive flag tells them after a wait whether the screen
 * still exists.
 */
#include "features/invoices/screens/invoice_detail_screen.h"

#include "core/localization/app_localization.h"
#include "core/services/notification_service.h"
#include "core/services/whatsapp_reminder_service.h"
#include "core/state/app_providers.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/document_amounts.h"
#include "core/utils/quantity_text.h"
#include "features/banking/data/banking_providers.h"
#include "features/general_ledger/data/account_roles.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/invoices/data/invoice_providers.h"
#include "features/invoices/widgets/invoice_documents_menu.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "features/invoices/widgets/mark_paid_dialog.h"
#include "features/invoices/widgets/sheet_glyphs.h"
#include "features/invoices/widgets/whatsapp_reminder_sheet.h"
#include "shared/widgets/action_row.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/chip.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/detail_card.h"
#include "shared/widgets/figure_table.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

QColor whatsAppGreen() { return QColor::fromRgba(WhatsAppReminderSheet::whatsAppGreen); }

// The button shows only an icon, so the tip also serves as its accessible name for screen readers.
// It is created without a parent; the constructor passes it on to the page header.
QToolButton* headerAction(SheetGlyph glyph, const QColor& color, const QString& tip, const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(sheetGlyphIcon(glyph, color, 40, 2));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    return button;
}

QString money(const QString& currency, double amount) { return CurrencyUtils::formatPlain(currency, amount); }

// Throws when the company has no such account, so the calling action ends in its catch block with
// a message and nothing is booked. The result is a copy and does not depend on the list.
Account receivableOf(const QList<Account>& accounts) {
    const auto found = accountByRole(accounts, QStringLiteral("1200"), QStringLiteral("asset"));
    if (!found) throw AppException(tx("ar_account_not_found"));
    return *found;
}

// What a posting of the company needs: its accounts, the receivable among them (or the
// failure that there is none) and the acting user, when there is one.
struct Posting {
    QList<Account> accounts;
    Account receivable;
    // Empty when nobody is acting; post and markAsPaid then stop without writing.
    std::optional<User> user;
};

// Collects the data that post and markAsPaid both need. The company id is taken by value because a
// reference could dangle once the coroutine suspends. The receivable account is resolved before
// the user is read, so a missing account is reported even if there is no user either.
QCoro::Task<Posting> postingFor(CellContainer* cells, QString companyId) {
    const QFuture<QList<Account>> readAccounts = cells->read(accountsRepositoryProvider)->getAll(companyId);
    QList<Account> accounts = co_await readAccounts;
    const Account receivable = receivableOf(accounts);
    const QFuture<std::optional<User>> readUser = cells->read(bankingRepositoryProvider)->actingUser();
    const std::optional<User> user = co_await readUser;
    // Moving the list is fine here, since receivable is already a separate copy.
    co_return Posting{std::move(accounts), receivable, user};
}

}  // namespace

// The header buttons are created once here and stay, whereas the page content is rebuilt by render
// each time the record arrives.
InvoiceDetailScreen::InvoiceDetailScreen(CellContainer& cells, QString id, QWidget* parent)
    : ScrollPage(cells, 916, parent), m_id(std::move(id)) {
    setObjectName(QStringLiteral("InvoiceDetailScreen"));
    setTitle(tx("invoice_details"));
    setFallback(QStringLiteral("/invoices"));
    column()->setContentsMargins(16, 0, 16, 24);
    column()->setSpacing(10);
    const QColor ink = NeumorphicTheme::colors().textPrimary;
    m_print = headerAction(SheetGlyph::Print, ink, QStringLiteral("Print Thermal Receipt (58mm/80mm)"), "printButton");
    m_chat = headerAction(SheetGlyph::Chat, whatsAppGreen(), QStringLiteral("Send WhatsApp Reminder"), "chatButton");
    m_share = headerAction(SheetGlyph::Share, ink, QStringLiteral("Save / Share Invoice"), "shareButton");
    m_sharing = new LoadingSpinner;
    m_sharing->setFixedSize(28, 28);
    m_sharing->hide();
    // The element type is spelled out because the list mixes button and spinner pointers, from
    // which no common type can be deduced.
    for (QWidget* action : std::initializer_list<QWidget*>{m_print, m_chat, m_share, m_sharing}) header()->addAction(action);

    m_documents = new InvoiceDocumentsMenu(cells, this, m_id);
    // While a document is being shared the spinner takes the place of the share button, and the
    // button returns afterwards.
    connect(m_documents, &InvoiceDocumentsMenu::sharingChanged, this, [this](bool sharing) {
        m_share->setVisible(!sharing);
        m_sharing->setVisible(sharing);
    });
    connect(m_print, &QToolButton::clicked, this, [this] { m_documents->showPrintOptionsSheet(); });
    connect(m_share, &QToolButton::clicked, this, [this] { m_documents->showShareFormatSheet(); });
    // Until the record has arrived there is no customer or amount to remind about, so the click
    // does nothing. Print and share go through m_documents, which was given the invoice id.
    connect(m_chat, &QToolButton::clicked, this, [this] {
        if (m_detail) remind();
    });

    // The direct call to onDetail below draws whatever the provider holds already, so a cached
    // invoice appears without waiting for a change.
    m_detailSub = m_cells.listen(invoiceDetailProvider(m_id), this, [this](const auto&) { onDetail(); });
    onDetail();
}

// Actions waiting on the database or on a dialog see this when they resume, and then leave the
// members alone.
InvoiceDetailScreen::~InvoiceDetailScreen() { *m_alive = false; }

// Handles three cases. New data replaces the snapshot and redraws the page; an error drops the
// snapshot, so the actions that need it stop working; while loading, the snapshot is kept.
void InvoiceDetailScreen::onDetail() {
    const auto detail = m_cells.read(invoiceDetailProvider(m_id));
    if (detail.state() == AsyncValue<InvoiceDetail>::State::Data) {
        // A fresh object is made for each arrival instead of overwriting the old one. The page and
        // the actions thus work from one complete record.
        m_detail = std::make_shared<InvoiceDetail>(detail.value());
        render(*m_detail);
    } else if (detail.hasError()) {
        m_detail.reset();
    }
    // While it reloads after an action, the invoice as it was stays in view.
    pageView()->showDrawn(detail, m_detail != nullptr);
}

// Nothing is redrawn here. The invalidated provider loads again, and its listener calls onDetail
// with the outcome.
void InvoiceDetailScreen::reload() { m_cells.invalidate(invoiceDetailProvider(m_id)); }

StateStack* InvoiceDetailScreen::body() const { return pageView(); }

// Builds the whole content from the given record, without patching the previous widgets. Pointers
// to widgets from an earlier drawing must therefore not be kept; m_card and m_actions are
// QPointers, which turn null when their widget is deleted.
void InvoiceDetailScreen::render(const InvoiceDetail& detail) {
    QVBoxLayout* column = freshContent();
    const Invoice& invoice = detail.invoice;
    const QString currency = invoice.currency();

    m_card = new DetailCard;
    m_card->setInsets(QMargins(20, 16, 20, 16));
    m_card->title()->setText(invoice.invoiceNumber());
    m_card->title()->setObjectName(QStringLiteral("invoiceNumber"));
    Chip* chip = m_card->setChip(invoiceStyle::localizedStatus(invoice.status()), invoiceStyle::detailStatusColor(invoice.status()));
    chip->setPadding(16, 5);
    chip->setTint(0.12);
    chip->setRadius(10);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_card->addDivider();
    m_card->addFact(tx("customer"), detail.customer.name());
    m_card->addFact(tx("invoice_date"), invoice.invoiceDate());
    m_card->addFact(tx("due_date"), invoice.dueDate());
    column->addWidget(m_card);
    column->addWidget(heading(tx("items")));

    // The cells show plain amounts, as formatPlainAmount gets no currency. The currency appears in
    // the totals below.
    auto* table = new FigureTable({tx("item"), tx("qty"), tx("price"), tx("total")});
    table->setObjectName(QStringLiteral("itemsTable"));
    for (const InvoiceLine& line : detail.lines)
        table->addRow({line.description(), quantityText(line.quantity()),
                       CurrencyUtils::formatPlainAmount(line.unitPrice()), CurrencyUtils::formatPlainAmount(line.lineTotal())});
    column->addWidget(table);

    // Totals. The stored subtotal is after the line discounts: with a discount the rows start
    // from the items before it, so every row shown adds up to the total.
    auto sum = [&](const char* key, const QString& amount, const char* name, SumStyle style = SumStyle::Part) {
        column->addWidget(sumLine(tx(key) + QStringLiteral(": ") + amount, QString::fromLatin1(name), style,
                                  style == SumStyle::Total ? std::optional(invoiceStyle::accentBlue()) : std::nullopt));
    };
    // Take items worth 100 with line discounts of 10, so a stored subtotal of 90. The rows then
    // read 100 and -10, where an invoice without a discount shows its subtotal directly. Discount
    // and delivery rows are left out when their amount is zero, while the tax row is always shown.
    const DocumentAmounts amounts = DocumentAmounts::of(invoice, detail.lines);
    const bool discounted = amounts.discount > 0;
    sum("subtotal", money(currency, discounted ? amounts.gross : amounts.subtotal), "subtotalText");
    if (discounted) sum("discount", QStringLiteral("-") + money(currency, amounts.discount), "discountText");
    if (amounts.delivery > 0) sum("delivery", money(currency, amounts.delivery), "deliveryText");
    sum("tax", money(currency, amounts.tax), "taxText");
    sum("total_amount", money(currency, amounts.total), "totalText", SumStyle::Total);
    // Appears only once part of the money has come in. An invoice of 200 with 50 received lists 50
    // as paid and 150 as due.
    if (const AmountOwed owed = AmountOwed::of(invoice); owed.partlyPaid) {
        sum("amount_paid", money(currency, owed.paid), "amountPaidText", SumStyle::Note);
        sum("amount_due", money(currency, owed.due), "amountDueText", SumStyle::Note);
    }

    // Actions by status.
    m_actions = new ActionRow;
    const QString status = invoice.status();
    // Any status not named in these branches, such as a fully paid one, gets no buttons at all.
    if (status == QStringLiteral("draft")) {
        connect(m_actions->addButton(tx("post"), invoiceStyle::accentBlue(), ActionRow::Filled, QStringLiteral("postButton")),
                &QPushButton::clicked, this, [this] { post(); });
        connect(m_actions->addButton(tx("cancel_invoice"), invoiceStyle::cancelRed(), ActionRow::Outlined,
                                     QStringLiteral("cancelInvoiceButton")),
                &QPushButton::clicked, this, [this] { cancel(); });
    } else if (status == QStringLiteral("sent") || status == QStringLiteral("partial")) {
        // A partly paid invoice still owes its rest: it is reminded and paid as an unpaid one,
        // but only a sent one, with nothing received, can be cancelled.
        QPushButton* remindButton = m_actions->addButton(QStringLiteral("Send WhatsApp Reminder"), whatsAppGreen(),
                                                         ActionRow::Filled, QStringLiteral("whatsAppButton"));
        remindButton->setIcon(sheetGlyphIcon(SheetGlyph::Chat, Qt::white, 40, 2));
        connect(remindButton, &QPushButton::clicked, this, [this] { remind(); });
        connect(m_actions->addButton(tx("mark_as_paid"), invoiceStyle::paidGreen(), ActionRow::Filled,
                                     QStringLiteral("markPaidButton"), 1),
                &QPushButton::clicked, this, [this] { markAsPaid(); });
        if (status == QStringLiteral("sent"))
            connect(m_actions->addButton(tx("cancel_invoice"), invoiceStyle::cancelRed(), ActionRow::Outlined,
                                         QStringLiteral("cancelInvoiceButton"), 1),
                    &QPushButton::clicked, this, [this] { cancel(); });
    }
    // Deleting the empty row also clears the QPointer, so setBusy and actionButton find no row
    // instead of a dangling one.
    if (m_actions->isEmpty())
        delete m_actions;
    else
        column->addWidget(m_actions);
    // The buttons are new and enabled by default. If the page is redrawn while an action is
    // running, this switches them off again.
    setBusy(m_busy);
}

// Checks what the page shows as well as the row itself, because the row may still exist behind a
// loading or error view.
QPushButton* InvoiceDetailScreen::actionButton(const QString& name) const {
    if (!m_actions || !pageView()->isShowingContent()) return nullptr;
    return m_actions->button(name);
}

// Empty as well when the card exists but carries no chip.
QString InvoiceDetailScreen::statusText() const { return m_card && m_card->chip() ? m_card->chip()->text() : QString(); }

// Keeps the flag even when there are no buttons to switch, since the actions test m_busy
// themselves and render applies it to the next row.
void InvoiceDetailScreen::setBusy(bool busy) {
    m_busy = busy;
    if (m_actions) m_actions->setButtonsEnabled(!busy);
}

// Takes an exception_ptr so that the catch-all handlers can pass on a failure of whatever type;
// failureText turns it into words.
void InvoiceDetailScreen::showError(const QString& prefix, std::exception_ptr error) {
    SnackBar::show(this, prefix + failureText(error), SnackBar::Kind::Error);
}

// Posts a draft against the receivable account in the name of the acting user. A missing company
// or account ends in the error message below, whereas a missing user only turns the buttons back
// on.
QCoro::Task<> InvoiceDetailScreen::post() {
    if (m_busy || !m_detail) co_return;
    const auto alive = m_alive;
    // A copy, because onDetail may replace or drop m_detail during the waits.
    const Invoice invoice = m_detail->invoice;
    CellContainer* cells = &m_cells;
    // Set before the first wait, so a second click is turned away by the check at the top.
    setBusy(true);
    try {
        const QFuture<std::optional<Company>> readCompany = cellFuture(*cells, currentCompanyProvider);
        const std::optional<Company> company = co_await readCompany;
        if (!company) throw AppException(tx("no_business_found"));
        const Posting posting = co_await postingFor(cells, company->id());
        // Nothing has been written yet, so if the screen has gone the posting is given up here.
        if (!*alive) co_return;
        if (!posting.user) {
            setBusy(false);
            co_return;
        }
        const QFuture<void> posted =
            cells->read(invoiceRepositoryProvider)->postInvoice(invoice.id(), posting.receivable.id(), posting.user->id());
        co_await posted;
        if (!*alive) co_return;
        setBusy(false);
        // The status and the buttons change only when the reloaded record arrives; the old invoice
        // stays on view until then.
        reload();
    } catch (...) {
        const auto error = std::current_exception();
        if (!*alive) co_return;
        setBusy(false);
        showError(tx("error") + QStringLiteral(": "), error);
    }
}

// Shared by cancel and markAsPaid. After a yes the busy flag is left on for the caller, who has to
// clear it on every path where the screen is still alive. A screen closed while the question was
// open counts as a no.
QCoro::Task<bool> InvoiceDetailScreen::askFirst(QFuture<bool> answered) {
    // The actions stay off while the question is open; a no turns them back on.
    const auto alive = m_alive;
    setBusy(true);
    const bool yes = co_await answered;
    if (*alive && !yes) setBusy(false);
    co_return *alive && yes;
}

// Once the user has agreed, the cancellation goes through even if the screen is closed: the code
// after the question uses only local copies and checks the alive flag before each use of a member.
QCoro::Task<> InvoiceDetailScreen::cancel() {
    if (m_busy || !m_detail) co_return;
    const auto alive = m_alive;
    const QString id = m_detail->invoice.id();
    CellContainer* cells = &m_cells;
    // The arguments are evaluated before the wait, so m_detail is still the record that was
    // checked above.
    const bool yes = co_await askFirst(confirmAction(this, tx("cancel_invoice"),
                                                     tx("cancel_invoice_confirm").arg(m_detail->invoice.invoiceNumber()),
                                                     tx("cancel_invoice"), true));
    if (!yes) co_return;
    try {
        const QFuture<std::optional<User>> readUser = cells->read(bankingRepositoryProvider)->actingUser();
        const std::optional<User> user = co_await readUser;
        if (!user) {
            if (*alive) setBusy(false);
            co_return;
        }
        const QFuture<void> cancelled = cells->read(invoiceRepositoryProvider)->cancelInvoice(id, user->id());
        co_await cancelled;
        // Comes after the repository call has succeeded. If that call throws, the invoice still
        // stands and so do its reminders.
        cells->read(notificationServiceProvider)->cancelInvoiceReminders(id);
        // The cached record is stale whether or not the screen is still open.
        cells->invalidate(invoiceDetailProvider(id));
        if (*alive) setBusy(false);
    } catch (...) {
        const auto error = std::current_exception();
        if (!*alive) co_return;
        setBusy(false);
        showError(tx("error") + QStringLiteral(": "), error);
    }
}

// Finds the invoice's bank account for the reminder. It is a nicety there, so a missing id, an
// unknown id and a failed read all give an empty result, not an error. The parameters are taken by
// value and no member is used after the wait, so it can finish after the screen has gone.
QCoro::Task<std::optional<BankAccount>> InvoiceDetailScreen::paymentBank(QString companyId,
                                                                           std::optional<QString> bankAccountId) {
    if (!bankAccountId) co_return std::nullopt;
    try {
        const QFuture<QList<BankAccount>> read = cellFuture(m_cells, bankAccountsStreamProvider(companyId));
        for (const BankAccount& b : co_await read)
            if (b.id() == *bankAccountId) co_return b;
    } catch (...) {
    }
    co_return std::nullopt;
}

// Records the open amount as a payment, into cash or into the invoice's bank account. The steps up
// to the payment write nothing, so each of them may stop when the screen is gone or when the
// company or user is missing.
QCoro::Task<> InvoiceDetailScreen::markAsPaid() {
    if (m_busy || !m_detail) co_return;
    const auto alive = m_alive;
    const Invoice invoice = m_detail->invoice;
    // What is still owed: a partly paid invoice is not paid a second time in full.
    const double amount = InvoiceRepository::amountDue(invoice);
    const bool yes = co_await askFirst(MarkPaidDialog::ask(this, invoice.invoiceNumber(), money(invoice.currency(), amount)));
    if (!yes) co_return;
    CellContainer* cells = &m_cells;
    try {
        const QFuture<std::optional<Company>> readCompany = cellFuture(*cells, currentCompanyProvider);
        const std::optional<Company> company = co_await readCompany;
        if (!*alive) co_return;
        if (!company) {
            setBusy(false);
            co_return;
        }
        const Posting posting = co_await postingFor(cells, company->id());
        if (!*alive) co_return;
        if (!posting.user) {
            setBusy(false);
            co_return;
        }
        // A reference is enough, since posting lives in this coroutine until the end of the block.
        const QList<Account>& accounts = posting.accounts;
        const QString receivable = posting.receivable.id(), user = posting.user->id();
        const auto repository = cells->read(invoiceRepositoryProvider);
        // Without a bank account on the invoice the money goes to the cash account, and the
        // payment is recorded with no bank id.
        if (!invoice.bankAccountId()) {
            const auto cash = accountByRole(accounts, QStringLiteral("1100"), QStringLiteral("asset"));
            if (!cash) throw AppException(tx("ar_account_not_found"));
            const QFuture<void> paid = repository->recordPayment(invoice.id(), std::nullopt, cash->id(), receivable,
                                                                 QStringLiteral("cash"), amount, user);
            co_await paid;
        } else {
            // Unlike paymentBank, this lookup may not fail quietly: the payment is booked to the
            // bank's own ledger account, and without the bank there is no account to book to.
            const QFuture<QList<BankAccount>> readBanks = cellFuture(*cells, bankAccountsStreamProvider(company->id()));
            std::optional<BankAccount> bank;
            for (const BankAccount& b : co_await readBanks)
                if (b.id() == *invoice.bankAccountId()) bank = b;
            if (!bank) throw AppException(QStringLiteral("The invoice's bank account no longer exists."));
            const QFuture<void> paid = repository->recordPayment(invoice.id(), bank->id(), bank->accountId(), receivable,
                                                                 QStringLiteral("bank_transfer"), amount, user);
            co_await paid;
        }
        if (!*alive) co_return;
        setBusy(false);
        reload();
        cells->read(notificationServiceProvider)->cancelInvoiceReminders(invoice.id());
    } catch (...) {
        const auto error = std::current_exception();
        if (!*alive) co_return;
        setBusy(false);
        showError(QStringLiteral("Error: "), error);
    }
}

// Opens the reminder sheet. It neither tests nor sets the busy flag, because nothing here changes
// the invoice.
QCoro::Task<> InvoiceDetailScreen::remind() {
    if (!m_detail) co_return;
    const auto alive = m_alive;
    // Copied in full, as a reload during the waits could replace the record before the sheet
    // opens.
    const InvoiceDetail detail = *m_detail;
    std::optional<Company> company;
    try {
        const QFuture<std::optional<Company>> readCompany = cellFuture(m_cells, currentCompanyProvider);
        company = co_await readCompany;
    } catch (...) {
    }
    // A failed company read was swallowed above and ends here too: no sheet opens and no message
    // is shown.
    if (!*alive || !company) co_return;
    const std::optional<BankAccount> bank = co_await paymentBank(company->id(), detail.invoice.bankAccountId());
    if (!*alive) co_return;
    const QFuture<void> closed =
        WhatsAppReminderService::showReminderSheet(this, detail.invoice, detail.customer, *company, bank);
    // Waiting for the sheet to close keeps the copied invoice, customer, company and bank alive in
    // this coroutine for as long as it is open.
    co_await closed;
}

}  // namespace kesto
