/*
 * Typed text becomes m_query, and rebuild passes it with the current company's id to all seven
 * result lists. Each list runs searchRecords for its own category, turns the hits into cards and
 * routes, and opens a route when a row is activated. Text, company and language changes all lead
 * to rebuild, the one place where searches start. Tab, page, list and category share one index,
 * which ties tabKeys, searchCategories and m_lists to the same order.
 */
#include "features/search/screens/search_screen.h"

#include "core/database/app_database.h"
#include "core/database/sql_value.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/state/when_finished.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {

struct KindLook {
    const char* kind;
    const char* label;  // key of the category label
    AppIcon icon;
    QRgb color;         // the kind's identity colour
};

const KindLook looks[] = {
    {"customer", "customers", AppIcon::Person, 0xFF2196F3},  {"supplier", "suppliers", AppIcon::Truck, 0xFF9C27B0},
    {"invoice", "invoices", AppIcon::Document, 0xFFFF9800},   {"purchase", "purchases", AppIcon::Cart, 0xFF795548},
    {"expense", "expenses", AppIcon::Wallet, 0xFFF44336},     {"inventory", "inventory", AppIcon::Box, 0xFF009688},
};

// An unknown kind takes the first entry's look, so the returned reference is valid for any input.
const KindLook& lookOf(const QString& kind) {
    for (const KindLook& l : looks)
        if (kind == QLatin1String(l.kind)) return l;
    return looks[0];
}

// Labels for searchCategories(), position by position: index 4 is "purchases" here and "purchase"
// there. An entry moved in one list must move in the other.
const char* const tabKeys[SearchScreen::tabCount] = {"all", "customers", "suppliers", "invoices", "purchases", "expenses", "inventory"};

// Lays out the inside of a row: icon tile, then the title above badge and subtitle, then an arrow.
// Theme colours and text direction are read at the moment the card is built.
QWidget* resultCard(const SearchHit& hit, const SearchScreen::Card& card) {
    const KindLook& look = lookOf(hit.kind);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new IconTile(look.icon, QColor(look.color), 46, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new TextLabel(card.title, 15, QFont::Bold, TextLabel::Tone::Primary, content);
    title->setObjectName(QStringLiteral("resultTitle"));
    title->setElided(true);
    texts->addWidget(title);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* badge = new QLabel(card.label.toUpper(), content);
    badge->setObjectName(QStringLiteral("resultBadge"));
    const auto& c = NeumorphicTheme::colors();
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px;"
                                        " font-size: 10px; font-weight: 700; }")
                             .arg(c.textSecondary.name(), c.darkShadow.name()));
    line->addWidget(badge);
    auto* subtitle = new TextLabel(card.subtitle, 12, QFont::Normal, TextLabel::Tone::Secondary, content);
    subtitle->setObjectName(QStringLiteral("resultSubtitle"));
    subtitle->setElided(true);
    line->addWidget(subtitle, 1);
    texts->addLayout(line);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(content);
    // The arrow points the way reading goes, so right-to-left languages get the left-pointing
    // icon.
    chevron->setPixmap(appIcon(isRTL() ? AppIcon::ArrowBack : AppIcon::ChevronsRight, c.textSecondary, 18).pixmap(18, 18));
    row->addWidget(chevron);
    content->setMinimumHeight(48);
    return content;
}

}  // namespace

// Each kind has its own subtitle and route. A customer without an email shows the phone, and with
// neither the category label, so the line is not left blank.
SearchScreen::Card SearchScreen::describe(const SearchHit& hit) {
    const QString label = tx(lookOf(hit.kind).label);
    // For a PKR invoice with status "paid" this gives "PKR", the amount, a bullet and "PAID".
    const auto money = [&] { return hit.currency + QLatin1Char(' ') + formatReal(hit.amount) + QStringLiteral(" \u2022 ") + hit.status.toUpper(); };
    if (hit.kind == QLatin1String("customer"))
        return {hit.text, !hit.email.isEmpty() ? hit.email : !hit.phone.isEmpty() ? hit.phone : tx("customers"), label,
                QStringLiteral("/customers/detail/") + hit.id};
    if (hit.kind == QLatin1String("supplier"))
        return {hit.text, !hit.email.isEmpty() ? hit.email : tx("suppliers"), label, QStringLiteral("/suppliers/detail/") + hit.id};
    if (hit.kind == QLatin1String("invoice"))
        return {tx("invoice") + QLatin1Char(' ') + hit.text, money(), label, QStringLiteral("/invoices/detail/") + hit.id};
    if (hit.kind == QLatin1String("purchase"))
        return {tx("bill") + QLatin1Char(' ') + hit.text, money(), label, QStringLiteral("/purchases/detail/") + hit.id};
    // Expenses are read without a currency, so the amount stands alone, and the route is the
    // expense list, with no id in it.
    if (hit.kind == QLatin1String("expense"))
        return {hit.text, formatReal(hit.amount) + QStringLiteral(" \u2022 ") + hit.status.toUpper(), label, QStringLiteral("/expenses")};
    return {hit.text, hit.type.toUpper() + QStringLiteral(" \u2022 ") + tx("product_code") + QStringLiteral(": ") + hit.code, label,
            QStringLiteral("/inventory/detail/") + hit.id};
}

SearchResultList::SearchResultList(CellContainer& cells, QString category, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_category(std::move(category)) {
    m_list = new CardList;
    m_body = new StateStack(m_list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    connect(m_list, &CardList::activated, this, [this](const QString& key) {
        const int at = key.toInt();
        // The key is the row's position in m_routes; the range test ignores a key that has no
        // route.
        if (at >= 0 && at < m_routes.size()) m_cells.read(routerProvider)->push(m_routes[at]);
    });
}

bool SearchResultList::isSearching() const { return m_running; }

QStringList SearchResultList::titles() const { return m_titles; }

void SearchResultList::search(const QString& companyId, const QString& query) {
    // Numbers each search: if "a" is 1 and "ab" is 2, the answer to 1 finds m_generation at 2 and
    // is dropped, and m_running stays true until 2 arrives.
    const quint64 generation = ++m_generation;
    m_running = true;
    m_body->showBusy();
    auto db = m_cells.read(databaseProvider);
    // Copied so that the database work holds its own values and does not reach into this widget.
    const QString category = m_category;
    const QFuture<QList<SearchHit>> found =
        db->run([companyId, query, category](Connection& c) { return searchRecords(c, companyId, query, category); });
    whenFinished(found, this, [this, generation](QFuture<QList<SearchHit>> done) {
        if (generation != m_generation) return;  // a newer query is on its way
        m_running = false;
        QList<SearchHit> hits;
        try {
            hits = resultOf(done);
        } catch (const std::exception&) {
            // A failed search reads as no hits.
        }
        show(hits);
        // Sent once the cards, titles() and isSearching() are up to date, after a failed search
        // too; a dropped answer sends nothing.
        emit searched();
    });
}

void SearchResultList::show(const QList<SearchHit>& hits) {
    m_routes.clear();
    m_titles.clear();
    if (hits.isEmpty()) {
        m_list->setRows({});
        m_body->showMessage(tx("no_results"));
        return;
    }
    // A short word can match thousands of records: the cards are built as they come into view.
    QStringList keys;
    QList<SearchScreen::Card> cards;
    for (const SearchHit& hit : hits) {
        const SearchScreen::Card card = SearchScreen::describe(hit);
        // The position serves as key, "0", "1" and so on: unique even when two records share a
        // title, and turned back into an index when the row is activated.
        keys << QString::number(keys.size());
        cards << card;
        m_routes << card.route;
        m_titles << card.title;
    }
    // The builder is called after this method has returned, so it keeps its own copies; Qt lists
    // share their data, which makes that cheap.
    m_list->setRows(keys, [hits, cards, keys](int i) { return new CardRow(resultCard(hits[i], cards[i]), keys[i]); });
    m_body->showContent();
}

SearchScreen::SearchScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("SearchScreen"));
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(false);
    m_search = new SearchField(this);
    m_search->setObjectName(QStringLiteral("searchField"));
    // The query is trimmed: blanks alone are no search, and nothing to clear.
    m_search->setBlankCountsAsEmpty(true);
    m_tabs = new TabStrip(this);
    m_tabs->setTabPadding(16, 10);
    m_tabs->setExpanding(true);
    m_tabs->setObjectName(QStringLiteral("searchTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < tabCount; ++i) m_tabs->addTab(QString());

    m_pages = new QStackedWidget;
    for (int i = 0; i < tabCount; ++i) {
        m_lists[size_t(i)] = new SearchResultList(cells, searchCategories()[i]);
        m_pages->addWidget(m_lists[size_t(i)]);
    }
    m_body = new StateStack(m_pages, AppIcon::Search);

    QVBoxLayout* inner = headerOverColumn(this, m_header, 960);
    inner->setSpacing(6);
    inner->addWidget(m_search);
    inner->addWidget(m_tabs);
    inner->addWidget(m_body, 1);

    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_search, &SearchField::textChanged, this, &SearchScreen::textChanged);
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, [this] { results(m_tabs->currentIndex())->list()->focusFirst(); });
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { rebuild(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &SearchScreen::retranslate);
    // Comes last because it uses the header, field, tabs and lists made above; its rebuild puts up
    // the first state.
    retranslate();
}

void SearchScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Waits for the event loop, so the focus is set after the show event is done. With the line
    // edit as context, the call is cancelled if the edit is destroyed first.
    QTimer::singleShot(0, m_search->lineEdit(), [edit = m_search->lineEdit()] { edit->setFocus(Qt::OtherFocusReason); });
}

void SearchScreen::textChanged(const QString& text) {
    // The SQL compares with LOWER(column), so " Ali " has to become "ali" to match.
    m_query = text.toLower().trimmed();
    rebuild();
}

void SearchScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("search"));
    m_search->setHint(tx("search"));
    m_search->lineEdit()->setAlignment(isRTL() ? Qt::AlignRight : Qt::AlignLeft);
    for (int i = 0; i < tabCount; ++i) m_tabs->setTabText(i, tx(tabKeys[i]));
    // Cards keep the language they were built in, so the search runs again to make them anew.
    rebuild();
}

void SearchScreen::rebuild() {
    const auto company = showCompanyState(m_body, m_cells.read(currentCompanyProvider), {.none = tx("no_data")});
    if (!company) return;
    if (m_query.isEmpty()) {
        m_body->showMessage(tx("search"));
        return;
    }
    // All lists search at once, so changing tabs needs no query. One change of the text costs 12
    // SELECTs: six for "all" and one for each of the other six tabs.
    for (SearchResultList* list : m_lists) list->search(company->id(), m_query);
}

}  // namespace kesto
