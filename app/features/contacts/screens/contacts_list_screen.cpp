/*
 * Shows the contacts of the current company as cards, filtered by the search box. Data passes
 * through three steps: companyChanged() subscribes to the company's stream, contactsChanged()
 * turns its rows into summaries in m_all, and render() filters those into m_shown and builds the
 * cards. Typing in the search box runs only the last step, so it needs no new read. m_hasRows
 * tells whether m_all may be drawn, and is cleared on a company change or an error.
 */
#include "features/contacts/screens/contacts_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/state/guided_tour.h"
#include "core/utils/app_exception.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/contacts/widgets/contact_style.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"

#include <QPointer>
#include <QTimer>

namespace kesto {

namespace {

constexpr int phoneWidth = 115;

// An empty e-mail adds no line, while an empty phone still adds its figure, only hidden.
QWidget* contactCard(const ContactSummary& c, const QColor& color) {
    auto* card = new CardContent(new LetterAvatar(avatarLetter(c.name), color, 20, 0.2), 44);
    card->addLine(c.name, QStringLiteral("contactName"), CardContent::Title);
    if (!c.email.isEmpty()) card->addLine(c.email, QStringLiteral("contactEmail"));
    // A fixed column, so phones line up from card to card.
    card->setFigureWidth(phoneWidth);
    card->addFigure(c.phone, QStringLiteral("contactPhone"), CardContent::Detail)
        .setPixelSize(13)
        .setElided(true)
        .setVisible(!c.phone.isEmpty());
    return card;
}

}  // namespace

ContactsListScreen::ContactsListScreen(CellContainer& cells, QString kind, QWidget* parent)
    : ListScreen(cells, AppIcon::People, parent), m_kind(std::move(kind)) {
    setObjectName(QStringLiteral("ContactsListScreen"));
    setAddButton(tx(m_kind == supplierKind ? "edit_supplier" : "create_customer"), contactColor(m_kind))
        ->setObjectName(QStringLiteral("addContactButton"));

    // The cell mirrors the box shown now; a new list starts with an empty box and no filter.
    m_cells.set(contactSearchProvider, QString());
    connect(searchField(), &SearchField::textChanged, this, [this](const QString& text) { m_cells.set(contactSearchProvider, text); });
    connect(this, &ListScreen::addClicked, this, [this] {
        m_cells.read(routerProvider)->push(m_kind == supplierKind ? QStringLiteral("/suppliers/create")
                                                                 : QStringLiteral("/customers/create"));
    });
    connect(list(), &CardList::activated, this, [this](const QString& id) {
        m_cells.read(routerProvider)->push((m_kind == supplierKind ? QStringLiteral("/suppliers/detail/")
                                                                   : QStringLiteral("/customers/detail/")) + id);
    });
    connect(list(), &CardList::swiped, this, [this](const QString& id) {
        auto repository = m_cells.read(contactsRepositoryProvider);
        // Not awaited and not reported: the watched list drops the row.
        if (m_kind == supplierKind)
            repository->deleteSupplier(id);
        else
            repository->deleteCustomer(id);
    });

    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    connect(searchField(), &SearchField::textChanged, this, [this] { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &ContactsListScreen::retranslate);
    retranslate();
    companyChanged();
}

ContactsListScreen::~ContactsListScreen() { m_contactsSubscription.release(); }

// companyChanged() returns early while the company is the same, so contactsChanged() is called as
// well to renew the messages. Cards whose contacts are unchanged are not rebuilt, which is fine as
// they hold no translated text.
void ContactsListScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx(m_kind == supplierKind ? "suppliers" : "customers"));
    setSearchHint(tx("search"));
    addButton()->setText(tx(m_kind == supplierKind ? "edit_supplier" : "create_customer"));
    companyChanged();
    contactsChanged();
}

void ContactsListScreen::companyChanged() {
    const auto company = showCompanyState(pageView(), m_cells.read(currentCompanyProvider));
    // Without a company the former id, subscription and rows are kept; if the same company comes
    // back, the list goes on without subscribing again.
    if (!company) return;
    const QString id = company->id();
    if (id == m_companyId) return;
    m_companyId = id;
    // Until the new company's rows arrive, a search must not draw the former company's contacts;
    // render() does nothing while this is false.
    m_hasRows = false;
    // The old stream is dropped first, so only one company's changes reach contactsChanged().
    m_contactsSubscription.cancel();
    if (m_kind == supplierKind)
        m_contactsSubscription = m_cells.listen(suppliersStreamProvider(id), this, [this](const auto&) { contactsChanged(); });
    else
        m_contactsSubscription = m_cells.listen(customersStreamProvider(id), this, [this](const auto&) { contactsChanged(); });
    // Reads the new stream at once instead of waiting for its first change, which replaces the old
    // cards with the busy state if no rows are there yet.
    contactsChanged();
    maybeStartTour();
}

void ContactsListScreen::contactsChanged() {
    // A language change or the constructor can get here before a company is known, when there is
    // no stream to read.
    if (m_companyId.isEmpty()) return;
    std::exception_ptr error;
    std::optional<QList<ContactSummary>> rows;
    auto take = [&](const auto& value) {
        if (value.hasError()) {
            error = value.error();
        } else if (value.hasValue()) {
            QList<ContactSummary> summaries;
            summaries.reserve(value.value().size());
            for (const auto& row : value.value()) summaries.append(contactSummary(row));
            rows = std::move(summaries);
        }
    };
    if (m_kind == supplierKind)
        take(m_cells.read(suppliersStreamProvider(m_companyId)));
    else
        take(m_cells.read(customersStreamProvider(m_companyId)));
    if (error) {
        // Keeps the error on screen: otherwise the next letter typed would bring back the rows
        // read before it.
        m_hasRows = false;
        listView()->showMessage(tx("error") + QStringLiteral(": ") + failureText(error));
        return;
    }
    if (!rows) {
        listView()->showBusy();
        return;
    }
    m_all = std::move(*rows);
    m_hasRows = true;
    render();
    maybeStartTour();
}

void ContactsListScreen::render() {
    if (!m_hasRows) return;
    // The box's own text, never a search left over from another list.
    QList<ContactSummary> shown = filterContacts(m_all, searchField()->text());
    // An empty company and a search without a match end here alike. m_shown is cleared along with
    // the cards, so the next match is built anew.
    if (shown.isEmpty()) {
        m_shown.clear();
        list()->setRows({});
        listView()->showMessage(tx("no_contacts_found"));
        return;
    }
    listView()->showContent();
    // Another letter that leaves the same contacts, or a write that changes none of them, keeps
    // the existing cards. An empty card list is filled in any case.
    if (shown == m_shown && !list()->rows().isEmpty()) return;
    m_shown = std::move(shown);
    const QColor color = contactColor(m_kind);
    // The first function gives each record its id, the second builds its card. The colour is
    // captured by value because the local variable ends with this call.
    list()->setRecords(m_shown, [](const ContactSummary& c) { return c.id; }, [color](const ContactSummary& c) {
        auto* row = new CardRow(contactCard(c, color), c.id);
        row->setDeletable(true);
        row->setAccessibleName(c.name);
        return row;
    });
}

StateStack* ContactsListScreen::body() const { return pageView(); }
StateStack* ContactsListScreen::listBody() const { return listView(); }

void ContactsListScreen::showEvent(QShowEvent* event) {
    ListScreen::showEvent(event);
    // The rows may have arrived while the screen was hidden, when the tour could not start, so it
    // is tried again here.
    maybeStartTour();
}

void ContactsListScreen::maybeStartTour() {
    // Only the customer list has a tour, started once its add button is on screen, whatever
    // the list holds; it is marked done only as it is shown (or cannot be).
    if (m_tourTried || m_kind != customerKind || !isVisible() || !pageView()->isShowingContent()) return;
    // Set before the timer is queued, as showing the screen, a company change and new rows all
    // call this method and only one tour may be queued.
    m_tourTried = true;
    // Runs after the current event has been handled. With this screen as its context, the call is
    // dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        auto& flag = m_cells.notifier(contactsWalkthroughProvider);
        if (flag.state()) return;
        ShowcaseHost::showOnce(this, flag, {{addButton(), tx("add_customer_tooltip")}}, QStringLiteral("Contacts list"));
    });
}

}  // namespace kesto
