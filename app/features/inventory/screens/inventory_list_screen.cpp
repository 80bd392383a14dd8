#include "features/inventory/screens/inventory_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/state/current_company.h"
#include "core/state/guided_tour.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/inventory/data/inventory_rules.h"
#include "features/inventory/widgets/item_type_style.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Stored types of the three tabs, in tab order.
QString tabType(int tab) {
    switch (tab) {
    case 0: return productType;
    case 1: return serviceType;
    default: return otherIncomeType;
    }
}
constexpr int priceColumnWidth = 150;

QWidget* itemCard(const Product& p, const QString& currency) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new IconTile(itemTypeIcon(p.type()), itemTypeColor(p.type()), 50, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new TextLabel(p.name(), 15, QFont::Bold, TextLabel::Tone::Primary, content);
    name->setObjectName(QStringLiteral("itemName"));
    name->setElided(true);
    auto* code = new TextLabel(p.code(), 12, QFont::Normal, TextLabel::Tone::Secondary, content);
    code->setObjectName(QStringLiteral("itemCode"));
    code->setElided(true);
    texts->addWidget(name);
    texts->addWidget(code);
    row->addLayout(texts, 1);
    // Prices and stock in one end column of fixed width, so figures line up down the list.
    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    auto* price = new TextLabel(currency + QLatin1Char(' ') + wholeNumberText(p.salePrice()), 15, QFont::Bold,
                                TextLabel::Tone::Primary, content);
    price->setObjectName(QStringLiteral("itemPrice"));
    price->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    price->setFixedWidth(priceColumnWidth);
    figures->addWidget(price);
    if (p.type() == productType) {
        auto* stock = new TextLabel(tx("stock") + QStringLiteral(": ") + wholeNumberText(p.quantityOnHand()), 12, QFont::Bold,
                                    TextLabel::Tone::Primary, content);
        stock->setObjectName(QStringLiteral("itemStock"));
        stock->setColor(stockColor(p.quantityOnHand()));
        stock->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        stock->setFixedWidth(priceColumnWidth);
        figures->addWidget(stock);
    }
    row->addLayout(figures);
    content->setMinimumHeight(50);
    return content;
}

}  // namespace

InventoryListScreen::InventoryListScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("InventoryListScreen"));
    m_header = new ScreenHeader(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("inventoryTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < tabCount; ++i) m_tabs->addTab(QString());

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(0);
    m_search = new SearchField(content);
    column->addWidget(m_search);
    m_tabPages = new QStackedWidget;
    for (int i = 0; i < tabCount; ++i) {
        m_lists[size_t(i)] = new CardList;
        // Room at the foot so the floating button never hides the last card.
        m_lists[size_t(i)]->setBottomPadding(72);
        m_pages[size_t(i)] = new StateStack(m_lists[size_t(i)], AppIcon::Box);
        m_tabPages->addWidget(m_pages[size_t(i)]);
        connect(m_lists[size_t(i)], &CardList::activated, this,
                [this](const QString& id) { m_cells.read(routerProvider)->push(QStringLiteral("/inventory/detail/") + id); });
    }
    m_itemsBody = new StateStack(m_tabPages);
    column->addWidget(m_itemsBody, 1);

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
    tabRow->addWidget(m_tabs);
    outer->addLayout(tabRow);
    outer->addWidget(m_body, 1);

    m_add = new ColorButton({}, NeumorphicTheme::colors().brand, this);
    m_add->setObjectName(QStringLiteral("addItemButton"));
    m_add->setRoundIcon(AppIcon::Plus);
    m_add->resize(m_add->sizeHint());
    m_add->raise();

    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);
    // The cell mirrors the box shown now; a new list starts with an empty box and no filter.
    m_cells.set(inventorySearchProvider, QString());
    connect(m_search, &SearchField::textChanged, this, [this](const QString& t) { m_cells.set(inventorySearchProvider, t); });
    m_search->lineEdit()->installEventFilter(this);
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_lists[size_t(m_tabs->currentIndex())]->focusFirst(); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/inventory/create")); });

    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    connect(m_search, &SearchField::textChanged, this, [this] { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &InventoryListScreen::retranslate);
    retranslate();
    companyChanged();
}

QStringList InventoryListScreen::shownNames(int tab) const {
    QStringList names;
    for (const Product& p : m_shown[size_t(tab)]) names << p.name();
    return names;
}

void InventoryListScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("inventory"));
    m_tabs->setTabText(0, tx("products"));
    m_tabs->setTabText(1, tx("services"));
    m_tabs->setTabText(2, tx("other_income"));
    m_search->setHint(tx("search"));
    m_add->setToolTip(tx("add_product_tooltip"));
    m_add->setAccessibleName(tx("add_product_tooltip"));
    for (StateStack* page : m_pages) page->showMessage(tx("no_items_in_category"));
    const auto& c = NeumorphicTheme::colors();
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; background: transparent; border: none;"
                                         "  border-bottom: 3px solid transparent; padding: 10px 18px; font-size: 14px;"
                                         "  font-weight: 600; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }"
                                         "QTabBar::tab:hover:!selected { color: %3; }"
                                         "QTabBar:focus { outline: none; }")
                              .arg(c.textSecondary.name(), c.brand.name(), c.textPrimary.name()));
    companyChanged();
    render();
}

void InventoryListScreen::companyChanged() {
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
    const bool currencyChanged = company.value()->baseCurrency() != m_currency;
    m_currency = company.value()->baseCurrency();
    const QString id = company.value()->id();
    if (id == m_companyId) {
        if (currencyChanged) render();
        return;
    }
    m_companyId = id;
    m_hasItems = false;
    m_itemsSubscription.cancel();
    m_itemsSubscription = m_cells.listen(productsStreamProvider(id), this, [this](const auto&) { itemsChanged(); });
    itemsChanged();
    maybeStartTour();
}

void InventoryListScreen::itemsChanged() {
    if (m_companyId.isEmpty()) return;
    const auto items = m_cells.read(productsStreamProvider(m_companyId));
    if (items.hasError()) {
        m_hasItems = false;
        m_itemsBody->showMessage(tx("error") + QStringLiteral(": ") + failureText(items.error()));
        return;
    }
    if (!items.hasValue()) {
        m_itemsBody->showBusy();
        return;
    }
    m_items = items.value();
    m_hasItems = true;
    m_itemsBody->showContent();
    render();
}

void InventoryListScreen::render() {
    if (!m_hasItems) return;
    // The box's own text, never a search left over from another visit.
    const QString search = m_search->text();
    // One search over all items, then split by type.
    for (int i = 0; i < tabCount; ++i) {
        m_shown[size_t(i)] = itemsOfType(m_items, tabType(i), search);
        QList<CardRow*> rows;
        for (const Product& p : m_shown[size_t(i)]) {
            auto* row = new CardRow(itemCard(p, m_currency), p.id());
            row->setAccessibleName(p.name());
            rows.append(row);
        }
        m_lists[size_t(i)]->setRows(rows);
        if (rows.isEmpty())
            m_pages[size_t(i)]->showMessage(tx("no_items_in_category"));
        else
            m_pages[size_t(i)]->showContent();
    }
}

void InventoryListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

void InventoryListScreen::placeAddButton() {
    // Bottom corner on the end side.
    const QSize s = m_add->sizeHint();
    m_add->resize(s);
    const int x = layoutDirection() == Qt::RightToLeft ? 16 : width() - s.width() - 16;
    m_add->move(x, height() - s.height() - 16);
    m_add->raise();
    // The last card scrolls clear of the floating button, so no stock figure hides under it.
    for (CardList* list : m_lists)
        if (list) list->setBottomPadding(s.height() + 16);
}

bool InventoryListScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        m_lists[size_t(m_tabs->currentIndex())]->focusFirst();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InventoryListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeAddButton();
    maybeStartTour();
}

void InventoryListScreen::maybeStartTour() {
    if (m_tourTried || !isVisible() || !m_body->isShowingContent()) return;
    m_tourTried = true;
    QTimer::singleShot(0, this, [this] {
        auto& flag = m_cells.notifier(inventoryWalkthroughProvider);
        if (flag.state()) return;
        try {
            ShowcaseHost* host = ShowcaseHost::of(this);
            if (!host) throw std::runtime_error("no showcase host in this window");
            host->start({{m_add, tx("add_product_tooltip")}});
        } catch (const std::exception& e) {
            qDebug().noquote() << "[Showcase] Inventory list notice: " + QString::fromUtf8(e.what());
        }
        flag.complete();
    });
}

}  // namespace kesto
