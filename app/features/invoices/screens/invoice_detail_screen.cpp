#include "features/invoices/screens/invoice_detail_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/notification_service.h"
#include "core/services/whatsapp_reminder_service.h"
#include "core/state/app_providers.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/banking/data/banking_providers.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/invoices/data/invoice_providers.h"
#include "core/utils/document_amounts.h"
#include "features/invoices/widgets/invoice_documents_menu.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/confirm_dialog.h"
#include "features/invoices/widgets/sheet_glyphs.h"
#include "features/invoices/widgets/whatsapp_reminder_sheet.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace kesto {

namespace {

QColor whatsAppGreen() { return QColor::fromRgba(WhatsAppReminderSheet::whatsAppGreen); }

QIcon glyphIcon(SheetGlyph glyph, const QColor& color) {
    QPixmap pixmap(QSize(40, 40));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintSheetGlyph(p, glyph, QRectF(2, 2, 36, 36), color);
    return QIcon(pixmap);
}

QToolButton* headerAction(SheetGlyph glyph, const QColor& color, const QString& tip, const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(glyphIcon(glyph, color));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    return button;
}

QString money(const QString& currency, double amount) { return CurrencyUtils::formatPlain(currency, amount); }

QPushButton* makeActionButton(const QString& text, const QColor& color, bool filled, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(46);
    const QString style = filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                                  " font-size: 14px; font-weight: 700; padding: 0 16px; }"
                                                  "QPushButton:disabled { background: %2; }")
                                 : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1.5px solid %1;"
                                                  " border-radius: 12px; font-size: 14px; font-weight: 700; padding: 0 16px; }"
                                                  "QPushButton:disabled { color: %2; border-color: %2; }");
    button->setStyleSheet(style.arg(color.name(), NeumorphicTheme::colors().textSecondary.name()));
    return button;
}

std::optional<Account> firstAccount(const QList<Account>& accounts, const std::function<bool(const Account&)>& test) {
    for (const Account& a : accounts)
        if (test(a)) return a;
    return std::nullopt;
}

Account receivableOf(const QList<Account>& accounts) {
    auto found = firstAccount(accounts, [](const Account& a) { return a.code() == QStringLiteral("1200"); });
    if (!found) found = firstAccount(accounts, [](const Account& a) { return a.type() == QStringLiteral("asset"); });
    if (!found) throw AppException(tx("ar_account_not_found"));
    return *found;
}

}  // namespace

InvoiceDetailScreen::InvoiceDetailScreen(CellContainer& cells, QString id, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_id(std::move(id)) {
    setObjectName(QStringLiteral("InvoiceDetailScreen"));
    setLayoutDirection(textDirection());
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(true);
    m_header->setTitle(tx("invoice_details"));
    auto back = [this] {
        const auto router = m_cells.read(routerProvider);
        if (!router->isShowing(this)) return;
        if (router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/invoices"));
    };
    connect(m_header, &ScreenHeader::backClicked, this, back);
    // Escape and Alt+Left go back as the header's arrow does.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, back);
    }
    const QColor ink = NeumorphicTheme::colors().textPrimary;
    m_print = headerAction(SheetGlyph::Print, ink, QStringLiteral("Print Thermal Receipt (58mm/80mm)"), "printButton");
    m_chat = headerAction(SheetGlyph::Chat, whatsAppGreen(), QStringLiteral("Send WhatsApp Reminder"), "chatButton");
    m_share = headerAction(SheetGlyph::Share, ink, QStringLiteral("Save / Share Invoice"), "shareButton");
    m_sharing = new LoadingSpinner;
    m_sharing->setFixedSize(28, 28);
    m_sharing->hide();
    m_header->addAction(m_print);
    m_header->addAction(m_chat);
    m_header->addAction(m_share);
    m_header->addAction(m_sharing);

    m_documents = new InvoiceDocumentsMenu(cells, this, m_id);
    connect(m_documents, &InvoiceDocumentsMenu::sharingChanged, this, [this](bool sharing) {
        m_share->setVisible(!sharing);
        m_sharing->setVisible(sharing);
    });
    connect(m_print, &QToolButton::clicked, this, [this] { m_documents->showPrintOptionsSheet(); });
    connect(m_share, &QToolButton::clicked, this, [this] { m_documents->showShareFormatSheet(); });
    connect(m_chat, &QToolButton::clicked, this, [this] {
        if (m_detail) remind();
    });

    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(8, 0, 8, 24);
    m_column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_content);
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    scroll->setMaximumWidth(900);
    centring->addWidget(scroll);
    m_body = new StateStack(centred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_body, 1);

    m_body->showBusy();
    m_detailSub = m_cells.listen(invoiceDetailProvider(m_id), this, [this](const auto&) { onDetail(); });
    onDetail();
}

InvoiceDetailScreen::~InvoiceDetailScreen() { *m_alive = false; }

void InvoiceDetailScreen::onDetail() {
    const auto detail = m_cells.read(invoiceDetailProvider(m_id));
    if (detail.hasError()) {
        m_detail.reset();
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(detail.error()));
        return;
    }
    if (!detail.hasValue() || detail.isLoading()) {
        if (!m_detail) m_body->showBusy();
        return;
    }
    m_detail = std::make_shared<InvoiceDetail>(detail.value());
    render(*m_detail);
    m_body->showContent();
}

void InvoiceDetailScreen::reload() { m_cells.invalidate(invoiceDetailProvider(m_id)); }

void InvoiceDetailScreen::render(const InvoiceDetail& detail) {
    delete m_rendered;
    m_rendered = new QWidget;
    auto* column = new QVBoxLayout(m_rendered);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const Invoice& invoice = detail.invoice;
    const QString currency = invoice.currency();

    // Header card.
    auto* head = new QWidget;
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(10);
    auto* first = new QHBoxLayout;
    auto* number = new TextLabel(invoice.invoiceNumber(), 22, QFont::Bold, TextLabel::Tone::Primary, head);
    number->setObjectName(QStringLiteral("invoiceNumber"));
    first->addWidget(number, 1);
    const QColor statusColor = invoiceStyle::detailStatusColor(invoice.status());
    auto* badge = new QLabel(invoiceStyle::localizedStatus(invoice.status()), head);
    badge->setObjectName(QStringLiteral("statusBadge"));
    QColor tint = statusColor;
    tint.setAlphaF(0.12f);
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 5px 12px;"
                                        " font-weight: 700; font-size: 12px; }")
                             .arg(statusColor.name(QColor::HexArgb), tint.name(QColor::HexArgb)));
    first->addWidget(badge, 0, Qt::AlignVCenter);
    headColumn->addLayout(first);
    headColumn->addWidget(new Divider(head));
    const std::pair<const char*, QString> facts[] = {{"customer", detail.customer.name()},
                                                     {"invoice_date", invoice.invoiceDate()},
                                                     {"due_date", invoice.dueDate()}};
    for (const auto& [key, value] : facts) {
        auto* row = new QHBoxLayout;
        auto* label = new TextLabel(tx(key), 14, QFont::Normal, TextLabel::Tone::Secondary, head);
        auto* shown = new TextLabel(value, 14, QFont::Bold, TextLabel::Tone::Primary, head);
        shown->setElided(true);
        shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(label);
        row->addWidget(shown, 1);
        headColumn->addLayout(row);
    }
    auto* headBox = new NeumorphicBox(head);
    headBox->setInsets(QMargins(20, 16, 20, 16));
    column->addWidget(headBox);

    auto* itemsTitle = new TextLabel(tx("items"), 17, QFont::Bold, TextLabel::Tone::Primary);
    itemsTitle->setContentsMargins(NeumorphicBox::shadowMargin + 4, 4, 0, 0);
    column->addWidget(itemsTitle);

    // Items table.
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("itemsTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    const char* heads[] = {"item", "qty", "price", "total"};
    for (int c = 0; c < 4; ++c) {
        auto* h = new TextLabel(tx(heads[c]), 13, QFont::Bold, TextLabel::Tone::Secondary, table);
        if (c > 0) h->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(h, 0, c);
    }
    int r = 1;
    for (const InvoiceLine& line : detail.lines) {
        auto* description = new TextLabel(line.description(), 14, QFont::Normal, TextLabel::Tone::Primary, table);
        description->setElided(true);
        description->setMaximumWidth(260);
        grid->addWidget(description, r, 0);
        const QString cells[] = {QString::number(line.quantity(), 'f', 0), CurrencyUtils::formatPlainAmount(line.unitPrice()),
                                 CurrencyUtils::formatPlainAmount(line.lineTotal())};
        for (int c = 0; c < 3; ++c) {
            auto* value = new TextLabel(cells[c], 14, c == 2 ? QFont::Bold : QFont::Normal, TextLabel::Tone::Primary, table);
            value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            grid->addWidget(value, r, c + 1);
        }
        ++r;
    }
    grid->setColumnStretch(0, 1);
    auto* tableBox = new NeumorphicBox(table);
    tableBox->setInsets(QMargins(20, 14, 20, 14));
    column->addWidget(tableBox);

    // Totals. The stored subtotal is after the line discounts: with a discount the rows start
    // from the items before it, so every row shown adds up to the total.
    auto totalLine = [&](const QString& label, const QString& amount, bool strong, const char* name) {
        auto* text = new TextLabel(label + QStringLiteral(": ") + amount, strong ? 19 : 14, strong ? QFont::Bold : QFont::Normal,
                                   TextLabel::Tone::Primary);
        text->setObjectName(QString::fromLatin1(name));
        text->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        text->setContentsMargins(0, 0, NeumorphicBox::shadowMargin + 4, 0);
        if (strong) text->setColor(invoiceStyle::accentBlue());
        column->addWidget(text);
    };
    const DocumentAmounts amounts = DocumentAmounts::of(invoice, detail.lines);
    const bool discounted = amounts.discount > 0;
    totalLine(tx("subtotal"), money(currency, discounted ? amounts.gross : amounts.subtotal), false, "subtotalText");
    if (discounted) totalLine(tx("discount"), QStringLiteral("-") + money(currency, amounts.discount), false, "discountText");
    if (amounts.delivery > 0) totalLine(tx("delivery"), money(currency, amounts.delivery), false, "deliveryText");
    totalLine(tx("tax"), money(currency, amounts.tax), false, "taxText");
    totalLine(tx("total_amount"), money(currency, amounts.total), true, "totalText");
    if (invoice.amountPaid() > 0.0 && invoice.status() != QStringLiteral("paid")) {
        auto* due = new TextLabel(tx("amount_due") + QStringLiteral(": ") +
                                      money(currency, InvoiceRepository::amountDue(invoice)),
                                  14, QFont::DemiBold, TextLabel::Tone::Secondary);
        due->setObjectName(QStringLiteral("amountDueText"));
        due->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        due->setContentsMargins(0, 0, NeumorphicBox::shadowMargin + 4, 0);
        column->addWidget(due);
    }

    // Actions by status.
    auto* actions = new QVBoxLayout;
    actions->setContentsMargins(NeumorphicBox::shadowMargin, 8, NeumorphicBox::shadowMargin, 0);
    actions->setSpacing(10);
    const QString status = invoice.status();
    if (status == QStringLiteral("draft")) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* postButton = makeActionButton(tx("post"), invoiceStyle::accentBlue(), true, "postButton");
        auto* cancelButton = makeActionButton(tx("cancel_invoice"), invoiceStyle::cancelRed(), false, "cancelInvoiceButton");
        connect(postButton, &QPushButton::clicked, this, [this] { post(); });
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        row->addWidget(postButton, 1);
        row->addWidget(cancelButton, 1);
        actions->addLayout(row);
    } else if (status == QStringLiteral("sent") || status == QStringLiteral("partial")) {
        // A partly paid invoice still owes its rest: it is reminded and paid as an unpaid one,
        // but only a sent one, with nothing received, can be cancelled.
        auto* remindButton = makeActionButton(QStringLiteral("Send WhatsApp Reminder"), whatsAppGreen(), true, "whatsAppButton");
        remindButton->setIcon(glyphIcon(SheetGlyph::Chat, Qt::white));
        connect(remindButton, &QPushButton::clicked, this, [this] { remind(); });
        actions->addWidget(remindButton);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* paidButton = makeActionButton(tx("mark_as_paid"), invoiceStyle::paidGreen(), true, "markPaidButton");
        connect(paidButton, &QPushButton::clicked, this, [this] { markAsPaid(); });
        row->addWidget(paidButton, 1);
        if (status == QStringLiteral("sent")) {
            auto* cancelButton = makeActionButton(tx("cancel_invoice"), invoiceStyle::cancelRed(), false, "cancelInvoiceButton");
            connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
            row->addWidget(cancelButton, 1);
        }
        actions->addLayout(row);
    }
    column->addLayout(actions);
    m_column->insertWidget(0, m_rendered);
    setBusy(m_busy);
}

QPushButton* InvoiceDetailScreen::actionButton(const QString& name) const {
    if (!m_rendered || !m_body->isShowingContent()) return nullptr;
    return m_rendered->findChild<QPushButton*>(name);
}

QString InvoiceDetailScreen::statusText() const {
    auto* badge = m_rendered ? m_rendered->findChild<QLabel*>(QStringLiteral("statusBadge")) : nullptr;
    return badge ? badge->text() : QString();
}

void InvoiceDetailScreen::setBusy(bool busy) {
    m_busy = busy;
    if (!m_rendered) return;
    for (auto* b : m_rendered->findChildren<QPushButton*>()) b->setEnabled(!busy);
}

void InvoiceDetailScreen::showError(const QString& prefix, std::exception_ptr error) {
    SnackBar::show(this, prefix + failureText(error), SnackBar::Kind::Error);
}

QCoro::Task<> InvoiceDetailScreen::post() {
    if (m_busy || !m_detail) co_return;
    const auto alive = m_alive;
    const Invoice invoice = m_detail->invoice;
    CellContainer* cells = &m_cells;
    setBusy(true);
    try {
        const QFuture<std::optional<Company>> readCompany = cellFuture(*cells, currentCompanyProvider);
        const std::optional<Company> company = co_await readCompany;
        if (!company) throw AppException(tx("no_business_found"));
        const QFuture<QList<Account>> readAccounts = cells->read(accountsRepositoryProvider)->getAll(company->id());
        const Account receivable = receivableOf(co_await readAccounts);
        const QFuture<std::optional<User>> readUser = cells->read(bankingRepositoryProvider)->actingUser();
        const std::optional<User> user = co_await readUser;
        if (!*alive) co_return;
        if (!user) {
            setBusy(false);
            co_return;
        }
        const QFuture<void> posted = cells->read(invoiceRepositoryProvider)->postInvoice(invoice.id(), receivable.id(), user->id());
        co_await posted;
        if (!*alive) co_return;
        setBusy(false);
        reload();
    } catch (...) {
        const auto error = std::current_exception();
        if (!*alive) co_return;
        setBusy(false);
        showError(tx("error") + QStringLiteral(": "), error);
    }
}

QCoro::Task<bool> InvoiceDetailScreen::askFirst(QString title, QString message, QString confirm, bool destructive) {
    // The actions stay off while the question is open; a no turns them back on.
    const auto alive = m_alive;
    setBusy(true);
    const QFuture<bool> answered = confirmAction(this, title, message, confirm, destructive);
    const bool yes = co_await answered;
    if (*alive && !yes) setBusy(false);
    co_return *alive && yes;
}

QCoro::Task<> InvoiceDetailScreen::cancel() {
    if (m_busy || !m_detail) co_return;
    const auto alive = m_alive;
    const QString id = m_detail->invoice.id();
    CellContainer* cells = &m_cells;
    const bool yes = co_await askFirst(tx("cancel_invoice"), tx("cancel_invoice_confirm").arg(m_detail->invoice.invoiceNumber()),
                                       tx("cancel_invoice"), true);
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

QCoro::Task<> InvoiceDetailScreen::markAsPaid() {
    if (m_busy || !m_detail) co_return;
    const auto alive = m_alive;
    const Invoice invoice = m_detail->invoice;
    // What is still owed: a partly paid invoice is not paid a second time in full.
    const double amount = InvoiceRepository::amountDue(invoice);
    const bool yes = co_await askFirst(tx("mark_as_paid"),
                                       invoice.invoiceNumber() + QStringLiteral("\n") + money(invoice.currency(), amount) +
                                           QStringLiteral("\n\nMark this invoice as paid?"),
                                       tx("mark_as_paid"), false);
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
        const QFuture<QList<Account>> readAccounts = cells->read(accountsRepositoryProvider)->getAll(company->id());
        const QList<Account> accounts = co_await readAccounts;
        const Account receivable = receivableOf(accounts);
        const QFuture<std::optional<User>> readUser = cells->read(bankingRepositoryProvider)->actingUser();
        const std::optional<User> user = co_await readUser;
        if (!*alive) co_return;
        if (!user) {
            setBusy(false);
            co_return;
        }
        const auto repository = cells->read(invoiceRepositoryProvider);
        if (!invoice.bankAccountId()) {
            auto cash = firstAccount(accounts, [](const Account& a) { return a.code() == QStringLiteral("1100"); });
            if (!cash) cash = firstAccount(accounts, [](const Account& a) { return a.type() == QStringLiteral("asset"); });
            if (!cash) throw AppException(tx("ar_account_not_found"));
            const QFuture<void> paid = repository->recordPayment(invoice.id(), std::nullopt, cash->id(), receivable.id(),
                                                                 QStringLiteral("cash"), amount, user->id());
            co_await paid;
        } else {
            const QFuture<QList<BankAccount>> readBanks = cellFuture(*cells, bankAccountsStreamProvider(company->id()));
            std::optional<BankAccount> bank;
            for (const BankAccount& b : co_await readBanks)
                if (b.id() == *invoice.bankAccountId()) bank = b;
            if (!bank) throw AppException(QStringLiteral("The invoice's bank account no longer exists."));
            const QFuture<void> paid = repository->recordPayment(invoice.id(), bank->id(), bank->accountId(), receivable.id(),
                                                                 QStringLiteral("bank_transfer"), amount, user->id());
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

QCoro::Task<> InvoiceDetailScreen::remind() {
    if (!m_detail) co_return;
    const auto alive = m_alive;
    const InvoiceDetail detail = *m_detail;
    std::optional<Company> company;
    try {
        const QFuture<std::optional<Company>> readCompany = cellFuture(m_cells, currentCompanyProvider);
        company = co_await readCompany;
    } catch (...) {
    }
    if (!*alive || !company) co_return;
    const std::optional<BankAccount> bank = co_await paymentBank(company->id(), detail.invoice.bankAccountId());
    if (!*alive) co_return;
    const QFuture<void> closed =
        WhatsAppReminderService::showReminderSheet(this, detail.invoice, detail.customer, *company, bank);
    co_await closed;
}

void InvoiceDetailScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
