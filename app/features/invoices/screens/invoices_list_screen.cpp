/*
 * Follows the current company's invoice stream and shows its rows as cards, split over tabs and
 * narrowed by the search text. Data moves one way: companyChanged() subscribes, invoicesChanged()
 * stores the rows in m_rows, render() works out the positions each tab shows, and fill() turns one
 * tab's positions into cards. m_loaded gates this path, so nothing is drawn before a first value
 * or after an error. The search text lives in a cell rather than in the screen, and deleting a
 * draft leaves m_rows alone, since new rows come in through the stream.
 */
#include "features/invoices/screens/invoices_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/when_finished.h"
#include "features/auth/data/current_company.h"
#include "core/state/guided_tour.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/case_blind.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_text.h"
#include "features/invoices/data/invoice_providers.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/tab_strip.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

namespace kesto {

namespace {

// The order is the tab numbering: render() relies on "all" being tab 0, and the number of keys
// must equal tabCount. Each key is also the translation key of its tab's text.
const char* const tabKeys[] = {"all", "draft", "unpaid", "paid", "overdue", "cancelled"};

// The sales screens write money plain: code, blank, two decimals, no grouping.
QString amountText(const InvoiceListRow& invoice) { return CurrencyUtils::formatPlain(invoice.currency, invoice.total); }

// Shows the invoice on a card made by invoiceCard (a new one, or one whose invoice left the list).
bool showInvoice(CardRow* row, const InvoiceListRow& invoice) {
    auto* card = row->findChild<CardContent*>();
    // A card without the amount line was not built by invoiceCard, so it is refused before
    // anything on it is changed.
    if (!card || !card->hasText(QStringLiteral("invoiceAmount"))) return false;
    const QColor color = invoiceStyle::listStatusColor(invoice.status);
    card->setTileColor(color);
    card->setText(QStringLiteral("invoiceNumber"), invoice.invoiceNumber);
    card->setText(QStringLiteral("invoiceDate"), invoice.invoiceDate);
    card->setText(QStringLiteral("invoiceAmount"), amountText(invoice));
    card->setChip(invoiceStyle::localizedStatus(invoice.status), color);
    row->setAccessibleName(invoice.invoiceNumber);
    // Only a draft can be swiped away; this is set again at each showing because a reused card may
    // have held an invoice of another status.
    row->setDeletable(invoice.status == QLatin1String("draft"));
    return true;
}

CardRow* invoiceCard(const InvoiceListRow& invoice) {
    auto* card = new CardContent(CardContent::Tile{AppIcon::Document, QColor(), 50});
    card->addLine(invoice.invoiceNumber, QStringLiteral("invoiceNumber"), CardContent::Title);
    card->addLine(invoice.invoiceDate, QStringLiteral("invoiceDate"));
    card->setFigureSpacing(4);
    card->addFigure(amountText(invoice), QStringLiteral("invoiceAmount"));
    // The status chip comes under the amount with the invoice's word (showInvoice).
    auto* row = new CardRow(card, invoice.id);
    // Sets what the construction left open: the tile colour, the chip, the accessible name and
    // whether the card can be deleted.
    showInvoice(row, invoice);
    return row;
}

// What the card shows (the status word in the language of the moment).
size_t cardStamp(const InvoiceListRow& invoice) {
    // Covers the values showInvoice puts on the card. A value added there belongs here too, or a
    // card that is kept would go on showing the old one.
    return qHashMulti(0, invoice.invoiceNumber, invoice.invoiceDate, invoice.status, invoice.currency, invoice.total,
                      invoiceStyle::localizedStatus(invoice.status));
}

}  // namespace

InvoicesListScreen::InvoicesListScreen(CellContainer& cells, QWidget* parent) : ListScreen(cells, AppIcon::Document, parent) {
    setObjectName(QStringLiteral("InvoicesListScreen"));
    QStringList tabTexts;
    for (const char* key : tabKeys) tabTexts << tx(key);
    setTabs(tabTexts);
    tabBar()->setObjectName(QStringLiteral("invoiceTabs"));
    setAddButton(tx("create_invoice"), invoiceStyle::warningAmber())->setObjectName(QStringLiteral("createInvoiceButton"));
    // A tab's list is made when the tab is first shown.
    setTabSetup([this](int tab) {
        connect(list(tab), &CardList::activated, this,
                [this](const QString& id) { m_cells.read(routerProvider)->push(QStringLiteral("/invoices/detail/") + id); });
        connect(list(tab), &CardList::swiped, this, &InvoicesListScreen::deleteDraft);
        list(tab)->setDeleteQuestion(tx("delete_draft_title"), tx("delete_draft_message"), tx("delete"));
        if (m_loaded) showTabState(tab);
    });
    // QTabBar reports -1 when it has no tab, so the range is checked before m_stale is indexed. A
    // tab that is not stale keeps its cards, and switching back to it costs nothing.
    connect(tabBar(), &QTabBar::currentChanged, this, [this](int tab) {
        if (m_loaded && tab >= 0 && tab < tabCount && m_stale[size_t(tab)]) fill(tab);
    });

    // The field starts from what the search cell still holds from an earlier visit.
    searchField()->lineEdit()->setText(m_cells.read(invoiceSearchProvider));
    // Typing reaches the list by way of the cell: this sets it, and the listener on the same cell
    // calls render(), which reads the text from there and not from the field.
    connect(this, &ListScreen::filterChanged, this, [this] { m_cells.set(invoiceSearchProvider, searchField()->text()); });
    connect(this, &ListScreen::addClicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/invoices/create")); });

    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    m_cells.listen(invoiceSearchProvider, this, [this](const QString&) { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &InvoicesListScreen::retranslate);
    // Texts come first; the render() inside does nothing yet because m_loaded is still false.
    // companyChanged() then brings the first data.
    retranslate();
    companyChanged();
}

// Members are destroyed in reverse order of declaration, so m_rows would go before the
// subscription whose callback writes to it. Releasing here ends the subscription while the rows
// still exist.
InvoicesListScreen::~InvoicesListScreen() { m_invoicesSub.release(); }

QTabBar* InvoicesListScreen::tabs() const { return tabBar(); }
StateStack* InvoicesListScreen::body() const { return pageView(); }
StateStack* InvoicesListScreen::page(int tab) const { return tabView(tab); }

QStringList InvoicesListScreen::shownNumbers(int tab) const {
    QStringList numbers;
    for (int i : m_shown.value(tab)) numbers << m_rows[i].invoiceNumber;
    return numbers;
}

void InvoicesListScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("invoices"));
    QStringList tabTexts;
    for (const char* key : tabKeys) tabTexts << tx(key);
    setTabs(tabTexts);
    setSearchHint(tx("search_invoice_hint"));
    addButton()->setText(tx("create_invoice"));
    for (int i = 0; i < tabCount; ++i)
        if (tabBuilt(i)) list(i)->setDeleteQuestion(tx("delete_draft_title"), tx("delete_draft_message"), tx("delete"));
    // Status words are part of the cards, so a new language needs the cards drawn again, not only
    // the titles and hints.
    render();
}

void InvoicesListScreen::companyChanged() {
    const auto company = showCompanyState(pageView(), m_cells.read(currentCompanyProvider));
    if (!company) return;
    const QString id = company->id();
    // The company cell can report a change while the id stays the same; the subscription and the
    // rows are then kept. The new id is stored before listening, because invoicesChanged() reads
    // the stream by m_companyId.
    if (id != m_companyId) {
        m_companyId = id;
        m_loaded = false;
        m_invoicesSub = m_cells.listen(invoicesStreamProvider(id), this, [this](const auto&) { invoicesChanged(); });
        // Shows what the stream holds at this moment, without waiting for its next change.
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
        for (int i = 0; i < tabCount; ++i) tabView(i)->showMessage(text);
        listView()->showContent();
        return;
    }
    if (!invoices.hasValue()) {
        listView()->showBusy();
        return;
    }
    m_rows = invoices.value();
    // Both results were worked out from the old rows and hold positions in them. Clearing them
    // makes render() compute the tabs anew and search all rows instead of narrowing an outdated
    // match list.
    m_tabs.clear();
    m_searched.reset();
    m_loaded = true;
    listView()->showContent();
    render();
}

void InvoicesListScreen::render() {
    if (!m_loaded) return;
    const QString today = todayDateText();
    // The sizes differ after new rows arrive, for example 0 against 40, as invoicesChanged()
    // emptied m_tabs. The day is compared too, because the tabs are worked out for a given date
    // and a screen left open past midnight would keep yesterday's.
    if (m_tabs.size() != m_rows.size() || m_tabsDay != today) {
        m_tabs = invoiceList::tabsOf(m_rows, today);
        m_tabsDay = today;
        m_searched.reset();
    }
    // Typing on narrows the last search: only its matches (the "all" tab) can match a text
    // that holds it.
    const QString needle = m_cells.read(invoiceSearchProvider).toLower();
    // After a search for "in", typing "inv" looks only through the matches of "in"; going back
    // from "inv" to "in" looks through all rows again. The match list is copied first, since
    // m_shown is replaced by the result.
    const bool narrows = m_searched && containsCaseBlind(needle, *m_searched);
    const QList<int> among = narrows ? m_shown.value(0) : QList<int>();
    m_shown = invoiceList::filterTabs(m_rows, m_tabs, needle, narrows ? &among : nullptr);
    m_searched = needle;
    // Tabs not made yet take their state as they are made, and each is filled when it is shown.
    for (int i = 0; i < tabCount; ++i)
        if (tabBuilt(i)) showTabState(i);
    // Every tab's positions have changed, so all are marked; fill() clears the mark of the shown
    // tab at once, and the others are filled by the tab change handler.
    m_stale.fill(true);
    fill(tabBar()->currentIndex());
}

void InvoicesListScreen::showTabState(int tab) {
    if (m_shown.value(tab).isEmpty())
        tabView(tab)->showMessage(tx("no_invoices_found"));
    else
        tabView(tab)->showContent();
}

// The functions given to the list hold their own copies of the rows and positions, so they stay
// consistent if m_rows changes before they are called. With shown = {0, 3}, card 1 is rows[3]. The
// copies are cheap, as Qt lists share their data until one is changed.
void InvoicesListScreen::fill(int tab) {
    m_stale[size_t(tab)] = false;
    const QList<InvoiceListRow> rows = m_rows;
    const QList<int> shown = m_shown.value(tab);
    QStringList keys;
    keys.reserve(shown.size());
    for (int i : shown) keys << rows[i].id;
    // Cards of invoices still listed as they were are kept: a keystroke builds only new ones.
    list(tab)->setRebinder([rows, shown](CardRow* card, int k) { return showInvoice(card, rows[shown[k]]); });
    list(tab)->setRows(keys, [rows, shown](int k) { return invoiceCard(rows[shown[k]]); }, {},
                       [rows, shown](int k) { return cardStamp(rows[shown[k]]); });
}

void InvoicesListScreen::deleteDraft(const QString& id) {
    // The list has asked already; only a confirmed draft arrives here.
    QPointer<InvoicesListScreen> self(this);
    // Waiting on the finished future does not block; it rethrows a failure into the catch. The
    // screen may be gone by then, hence the guarded pointer. After a failure, render() fills the
    // tab again from m_rows, where the draft still is.
    whenFinished(m_cells.read(invoiceRepositoryProvider)->deleteInvoice(id), this, [self](QFuture<void> done) {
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
    ListScreen::showEvent(event);
    maybeStartTour();
}

void InvoicesListScreen::maybeStartTour() {
    // Tried from both showEvent() and companyChanged(), because visibility and content can come in
    // either order. The flag is set only when both hold, so an early attempt does not use up the
    // one try.
    if (m_tourTried || !isVisible() || !pageView()->isShowingContent()) return;
    m_tourTried = true;
    // Waits for the next turn of the event loop, after the current show or data event is done;
    // with this screen as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        ShowcaseHost::showOnce(this, m_cells.notifier(invoicesWalkthroughProvider), {{addButton(), tx("create_invoice_walkthrough_desc")}}, QStringLiteral("Invoices list"));
    });
}

}  // namespace kesto
