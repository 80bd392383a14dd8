#include "features/invoices/screens/invoices_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/state/current_company.h"
#include "core/state/guided_tour.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_text.h"
#include "features/invoices/data/invoice_form_logic.h"
#include "features/invoices/data/invoice_providers.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {

const char* const tabKeys[] = {"all", "draft", "unpaid", "paid", "overdue", "cancelled"};

QWidget* invoiceRow(const Invoice& invoice) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    const QColor color = invoiceStyle::listStatusColor(invoice.status());
    auto* tile = new IconTile(AppIcon::Document, color, 50, content);
    tile->setObjectName(QStringLiteral("statusTile"));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* number = new TextLabel(invoice.invoiceNumber(), 15, QFont::Bold, TextLabel::Tone::Primary, content);
    number->setObjectName(QStringLiteral("invoiceNumber"));
    number->setElided(true);
    auto* date = new TextLabel(invoice.invoiceDate(), 12, QFont::Normal, TextLabel::Tone::Secondary, content);
    texts->addWidget(number);
    texts->addWidget(date);
    row->addLayout(texts, 1);
    auto* end = new QVBoxLayout;
    end->setSpacing(4);
    auto* amount = new TextLabel(CurrencyUtils::formatPlain(invoice.currency(), invoice.total()), 15, QFont::Bold,
                                 TextLabel::Tone::Primary, content);
    amount->setObjectName(QStringLiteral("invoiceAmount"));
    amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    auto* badge = new QLabel(invoiceStyle::localizedStatus(invoice.status()), content);
    badge->setObjectName(QStringLiteral("statusBadge"));
    QColor tint = color, border = color;
    tint.setAlphaF(0.1f);
    border.setAlphaF(0.3f);
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                                        " padding: 2px 8px; font-size: 11px; font-weight: 700; }")
                             .arg(color.name(QColor::HexArgb), tint.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    end->addWidget(amount);
    end->addWidget(badge, 0, Qt::AlignTrailing);
    row->addLayout(end);
    content->setMinimumHeight(50);
    return content;
}

}  // namespace

InvoicesListScreen::InvoicesListScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("InvoicesListScreen"));
    m_header = new ScreenHeader(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("invoiceTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < tabCount; ++i) m_tabs->addTab(QString());

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(4);
    m_search = new SearchField(content);
    column->addWidget(m_search);
    m_create = new ColorButton({}, invoiceStyle::warningAmber(), content);
    m_create->setObjectName(QStringLiteral("createInvoiceButton"));
    column->addWidget(m_create);
    m_tabPages = new QStackedWidget;
    for (int i = 0; i < tabCount; ++i) {
        m_lists[size_t(i)] = new CardList;
        m_pages[size_t(i)] = new StateStack(m_lists[size_t(i)], AppIcon::Document);
        m_tabPages->addWidget(m_pages[size_t(i)]);
        connect(m_lists[size_t(i)], &CardList::activated, this,
                [this](const QString& id) { m_cells.read(routerProvider)->push(QStringLiteral("/invoices/detail/") + id); });
        connect(m_lists[size_t(i)], &CardList::swiped, this, &InvoicesListScreen::deleteDraft);
    }
    m_listsBody = new StateStack(m_tabPages);
    column->addWidget(m_listsBody, 1);

    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    content->setMaximumWidth(960);
    centring->addWidget(content);
    m_body = new StateStack(centred);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(24 + NeumorphicBox::shadowMargin, 0, 24 + NeumorphicBox::shadowMargin, 0);
    tabRow->addWidget(m_tabs, 0, Qt::AlignHCenter);
    outer->addLayout(tabRow);
    outer->addWidget(m_body, 1);

    // The field starts from what the search cell still holds from an earlier visit.
    m_search->lineEdit()->setText(m_cells.read(invoiceSearchProvider));
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);
    connect(m_search, &SearchField::textChanged, this, [this](const QString& t) { m_cells.set(invoiceSearchProvider, t); });
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_lists[size_t(m_tabs->currentIndex())]->focusFirst(); });
    connect(m_create, &QAbstractButton::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/invoices/create")); });

    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    m_cells.listen(invoiceSearchProvider, this, [this](const QString&) { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &InvoicesListScreen::retranslate);
    retranslate();
    companyChanged();
}

QStringList InvoicesListScreen::shownNumbers(int tab) const {
    QStringList numbers;
    for (const Invoice& i : m_shown[size_t(tab)]) numbers << i.invoiceNumber();
    return numbers;
}

void InvoicesListScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("invoices"));
    for (int i = 0; i < tabCount; ++i) m_tabs->setTabText(i, tx(tabKeys[i]));
    m_search->setHint(tx("search_invoice_hint"));
    m_create->setText(tx("create_invoice"));
    for (CardList* list : m_lists) list->setDeleteQuestion(tx("delete_draft_title"), tx("delete_draft_message"), tx("delete"));
    const auto& c = NeumorphicTheme::colors();
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; background: transparent; border: none;"
                                         "  border-bottom: 3px solid transparent; padding: 10px 18px; font-size: 14px;"
                                         "  font-weight: 600; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }"
                                         "QTabBar::tab:hover:!selected { color: %3; }"
                                         "QTabBar:focus { outline: none; }")
                              .arg(c.textSecondary.name(), c.brand.name(), c.textPrimary.name()));
    render();
}

void InvoicesListScreen::companyChanged() {
    const auto company = m_cells.read(currentCompanyProvider);
    if (company.hasError()) {
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        return;
    }
    if (!company.hasValue()) {
        m_body->showBusy();
        return;
    }
    if (!company.value()) {
        m_body->showMessage(tx("no_business_found"));
        return;
    }
    m_body->showContent();
    const QString id = company.value()->id();
    if (id != m_companyId) {
        m_companyId = id;
        m_loaded = false;
        m_invoicesSub = m_cells.listen(invoicesStreamProvider(id), this, [this](const auto&) { invoicesChanged(); });
        invoicesChanged();
    }
    maybeStartTour();
}

void InvoicesListScreen::invoicesChanged() {
    if (m_companyId.isEmpty()) return;
    const auto invoices = m_cells.read(invoicesStreamProvider(m_companyId));
    if (invoices.hasError()) {
        m_loaded = false;
        const QString text = tx("error") + QStringLiteral(": ") + failureText(invoices.error());
        // Each tab says what went wrong.
        for (StateStack* page : m_pages) page->showMessage(text);
        m_listsBody->showContent();
        return;
    }
    if (!invoices.hasValue()) {
        m_listsBody->showBusy();
        return;
    }
    m_invoices = invoices.value();
    m_loaded = true;
    m_listsBody->showContent();
    render();
}

void InvoicesListScreen::render() {
    if (!m_loaded) return;
    const QString search = m_cells.read(invoiceSearchProvider);
    const QString today = todayDateText();
    const QStringList filters = invoiceList::filters();
    for (int i = 0; i < tabCount; ++i) {
        m_shown[size_t(i)] = invoiceList::filter(m_invoices, filters[i], search, today);
        QList<CardRow*> rows;
        for (const Invoice& invoice : m_shown[size_t(i)]) {
            auto* row = new CardRow(invoiceRow(invoice), invoice.id());
            row->setAccessibleName(invoice.invoiceNumber());
            row->setDeletable(invoice.status() == QStringLiteral("draft"));
            rows.append(row);
        }
        m_lists[size_t(i)]->setRows(rows);
        if (rows.isEmpty())
            m_pages[size_t(i)]->showMessage(tx("no_invoices_found"));
        else
            m_pages[size_t(i)]->showContent();
    }
}

void InvoicesListScreen::deleteDraft(const QString& id) {
    // The list has asked already; only a confirmed draft arrives here.
    QPointer<InvoicesListScreen> self(this);
    m_cells.read(invoiceRepositoryProvider)->deleteInvoice(id).then(this, [self](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            if (!self) return;
            self->render();
            SnackBar::show(self, tx("error") + QStringLiteral(": ") + failureText(std::current_exception()),
                           SnackBar::Kind::Error);
        }
    });
}

void InvoicesListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    maybeStartTour();
}

void InvoicesListScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

void InvoicesListScreen::maybeStartTour() {
    if (m_tourTried || !isVisible() || !m_body->isShowingContent()) return;
    m_tourTried = true;
    QTimer::singleShot(0, this, [this] {
        auto& flag = m_cells.notifier(invoicesWalkthroughProvider);
        if (flag.state()) return;
        try {
            ShowcaseHost* host = ShowcaseHost::of(this);
            if (!host) throw std::runtime_error("no showcase host in this window");
            host->start({{m_create, tx("create_invoice_walkthrough_desc")}});
        } catch (const std::exception& e) {
            qDebug().noquote() << "[Showcase] Invoices list notice: " + QString::fromUtf8(e.what());
        }
        flag.complete();
    });
}

}  // namespace kesto
