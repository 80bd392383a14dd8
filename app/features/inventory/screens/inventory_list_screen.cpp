/*
 * Lists the company's items as cards in three tabs, one per type, narrowed by a single search box.
 * A change of company moves the subscription to that company's product stream; itemsChanged keeps
 * the rows in m_items, and render filters them into m_shown and the card lists. Typing renders
 * again from the kept rows without a new read. m_hasItems guards render, so rows that have not
 * arrived, or that belong to the former company, are not drawn.
 */
#include "features/inventory/screens/inventory_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/state/guided_tour.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/inventory/data/inventory_rules.h"
#include "features/inventory/widgets/item_type_style.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/tab_strip.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"

#include <QLineEdit>
#include <QTimer>

namespace kesto {

namespace {

// Stored types of the three tabs, in tab order.
QString tabType(int tab) {
    // The order has to match the labels passed to setTabs, in the constructor and in retranslate
    // alike. Callers pass 0 to tabCount - 1, so the default branch is the third tab.
    switch (tab) {
    case 0: return productType;
    case 1: return serviceType;
    default: return otherIncomeType;
    }
}
constexpr int priceColumnWidth = 150;

QWidget* itemCard(const Product& p, const QString& currency) {
    auto* card = new CardContent(CardContent::Tile{itemTypeIcon(p.type()), itemTypeColor(p.type()), 50});
    card->addLine(p.name(), QStringLiteral("itemName"), CardContent::Title);
    card->addLine(p.code(), QStringLiteral("itemCode"));
    // Prices and stock in one end column of fixed width, so figures line up down the list.
    card->setFigureWidth(priceColumnWidth);
    // The list shows prices as whole numbers.
    card->addFigure(currency + QLatin1Char(' ') + wholeNumberText(p.salePrice()), QStringLiteral("itemPrice"));
    if (p.type() == productType)
        card->addFigure(tx("stock") + QStringLiteral(": ") + wholeNumberText(p.quantityOnHand()), QStringLiteral("itemStock"),
                        CardContent::Detail, stockColor(p.quantityOnHand()))
            .setWeight(QFont::Bold);
    return card;
}

}  // namespace

InventoryListScreen::InventoryListScreen(CellContainer& cells, QWidget* parent) : ListScreen(cells, AppIcon::Box, parent) {
    setObjectName(QStringLiteral("InventoryListScreen"));
    setTabs({tx("products"), tx("services"), tx("other_income")}, true);
    tabBar()->setObjectName(QStringLiteral("inventoryTabs"));
    setFloatingAddButton(AppIcon::Plus, tx("add_product_tooltip"), NeumorphicTheme::colors().brand)
        ->setObjectName(QStringLiteral("addItemButton"));
    // The id that arrives here is the record key render gives each card, and it becomes the last
    // part of the detail path.
    for (int i = 0; i < tabCount; ++i)
        connect(list(i), &CardList::activated, this,
                [this](const QString& id) { m_cells.read(routerProvider)->push(QStringLiteral("/inventory/detail/") + id); });

    // The cell mirrors the box shown now; a new list starts with an empty box and no filter.
    m_cells.set(inventorySearchProvider, QString());
    connect(searchField(), &SearchField::textChanged, this, [this](const QString& t) { m_cells.set(inventorySearchProvider, t); });
    connect(this, &ListScreen::addClicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/inventory/create")); });

    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    connect(searchField(), &SearchField::textChanged, this, [this] { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &InventoryListScreen::retranslate);
    retranslate();
    companyChanged();
}

InventoryListScreen::~InventoryListScreen() { m_itemsSubscription.release(); }

QTabBar* InventoryListScreen::tabs() const { return tabBar(); }
StateStack* InventoryListScreen::body() const { return pageView(); }
StateStack* InventoryListScreen::itemsBody() const { return listView(); }
StateStack* InventoryListScreen::page(int tab) const { return tabView(tab); }

// Reads what the last render kept, so it is empty until the first items have arrived.
QStringList InventoryListScreen::shownNames(int tab) const {
    QStringList names;
    for (const Product& p : m_shown[size_t(tab)]) names << p.name();
    return names;
}

void InventoryListScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("inventory"));
    setTabs({tx("products"), tx("services"), tx("other_income")});
    setSearchHint(tx("search"));
    setFloatingAddButton(AppIcon::Plus, tx("add_product_tooltip"), NeumorphicTheme::colors().brand);
    // Every tab gets the message first; render then brings back the content of those with rows.
    // Before any items are loaded render does nothing and the message stays.
    for (int i = 0; i < tabCount; ++i) tabView(i)->showMessage(tx("no_items_in_category"));
    companyChanged();
    // companyChanged returns early when the company is the same, so the cards, whose stock caption
    // is translated, are rebuilt by this call.
    render();
}

void InventoryListScreen::companyChanged() {
    const auto company = showCompanyState(pageView(), m_cells.read(currentCompanyProvider));
    if (!company) return;
    const bool currencyChanged = company->baseCurrency() != m_currency;
    m_currency = company->baseCurrency();
    const QString id = company->id();
    // A change within the same company, such as its currency going from one code to another, needs
    // at most a redraw; the running stream is kept.
    if (id == m_companyId) {
        if (currencyChanged) render();
        return;
    }
    m_companyId = id;
    // Cleared before the switch, so that typing in the search box while the new rows load cannot
    // draw the former company's items.
    m_hasItems = false;
    m_itemsSubscription.cancel();
    m_itemsSubscription = m_cells.listen(productsStreamProvider(id), this, [this](const auto&) { itemsChanged(); });
    // Shows what the new stream holds right now, be it rows, an error or nothing yet, without
    // waiting for its next change.
    itemsChanged();
    maybeStartTour();
}

void InventoryListScreen::itemsChanged() {
    if (m_companyId.isEmpty()) return;
    const auto items = m_cells.read(productsStreamProvider(m_companyId));
    // Checked ahead of the value, so an error is shown in either case. Clearing m_hasItems keeps
    // later searches from rendering the older rows.
    if (items.hasError()) {
        m_hasItems = false;
        listView()->showMessage(tx("error") + QStringLiteral(": ") + failureText(items.error()));
        return;
    }
    // m_hasItems is left as it is here: rows already held for this company can still be searched
    // while the stream is loading.
    if (!items.hasValue()) {
        listView()->showBusy();
        return;
    }
    m_items = items.value();
    m_hasItems = true;
    listView()->showContent();
    render();
}

void InventoryListScreen::render() {
    if (!m_hasItems) return;
    // The box's own text, never a search left over from another visit.
    const QString search = searchField()->text();
    // One search over all items, then split by type.
    for (int i = 0; i < tabCount; ++i) {
        m_shown[size_t(i)] = itemsOfType(m_items, tabType(i), search);
        // A local copy for the card builder to capture, so the builder needs no pointer to the
        // screen.
        const QString currency = m_currency;
        list(i)->setRecords(m_shown[size_t(i)], [](const Product& p) { return p.id(); }, [currency](const Product& p) {
            auto* row = new CardRow(itemCard(p, currency), p.id());
            row->setAccessibleName(p.name());
            return row;
        });
        // Covers both a type without items and a search that matches none: with a text found only
        // among services, the other two tabs show the message.
        if (m_shown[size_t(i)].isEmpty())
            tabView(i)->showMessage(tx("no_items_in_category"));
        else
            tabView(i)->showContent();
    }
}

// The tour needs a visible screen and a loaded company, and either may come last, so it is tried
// from here and from companyChanged.
void InventoryListScreen::showEvent(QShowEvent* event) {
    ListScreen::showEvent(event);
    maybeStartTour();
}

void InventoryListScreen::maybeStartTour() {
    if (m_tourTried || !isVisible() || !pageView()->isShowingContent()) return;
    // Set only once all the conditions hold: an attempt that came too early can be repeated, while
    // a later return to the screen does not start the tour again.
    m_tourTried = true;
    // Waits for the event loop, so the current show or company change is finished before the add
    // button is pointed at. With this as context, Qt drops the call if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        ShowcaseHost::showOnce(this, m_cells.notifier(inventoryWalkthroughProvider), {{addButton(), tx("add_product_tooltip")}}, QStringLiteral("Inventory list"));
    });
}

}  // namespace kesto
