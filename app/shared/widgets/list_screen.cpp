/*
 * Builds the nested frame of a list page and keeps its parts in step with the company, the
 * language and the size. The outer column holds the header and m_page; inside that, m_column holds
 * the search box, anything placed above the list, and m_listView. Plain screens have one list in
 * m_list, while tabbed ones keep lists and views by tab index, filled in by buildTab() on demand.
 * Setup calls that replace m_listView, setTabs() and setListContent(), belong before anyone keeps
 * a pointer to it. A floating button lies outside the layouts and is placed by hand.
 */
#include "shared/widgets/list_screen.h"

#include "core/localization/app_localization.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/tab_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kesto {

ListScreen::ListScreen(CellContainer& cells, std::optional<AppIcon> emptyIcon, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_emptyIcon(emptyIcon) {
    // It fills all it covers (paintEvent): what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setLayoutDirection(textDirection());
    m_header = new ScreenHeader(this);
    // Made from the outside in, each part in its parent: under the application's style sheet a
    // part moved into another is styled again, with everything in it that was styled already.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    // Lists read best at a bounded width; the column stays centred in wide windows.
    auto* centred = new QWidget;
    m_page = new AsyncView(centred, std::nullopt, this);
    m_page->setObjectName(QStringLiteral("pageView"));
    outer->addWidget(m_page, 1);
    m_centring = new QHBoxLayout(centred);
    m_centring->setContentsMargins(16, 0, 16, 0);
    auto* content = new QWidget(centred);
    m_content = content;
    content->setMaximumWidth(maxContentWidth);
    m_centring->addWidget(content);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(8, 0, 8, 8);
    m_column->setSpacing(0);
    m_search = new SearchField(content);
    m_search->setHint(tx("search"));
    m_column->addWidget(m_search);
    m_list = new CardList;
    m_listView = new AsyncView(m_list, emptyIcon, content);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_column->addWidget(m_listView, 1);

    // Sent for each change of the raw text, so typing a trailing space emits the same trimmed
    // filter again.
    connect(m_search, &SearchField::textChanged, this, [this] { emit filterChanged(filter()); });
    // Enter or Down in the search box moves into the list.
    m_search->lineEdit()->installEventFilter(this);
    // There is no list to enter once setListContent() has replaced it, hence the check.
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (CardList* list = currentList()) list->focusFirst();
    });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        setLayoutDirection(textDirection());
        m_search->setHint(tx("search"));
        placeFloatingButton();
        refresh();
    });
}

void ListScreen::setTitle(const QString& title) { m_header->setTitle(title); }
void ListScreen::setSearchHint(const QString& hint) { m_search->setHint(hint); }
QString ListScreen::filter() const { return m_search->text().trimmed(); }

// Index 1 is right under the search box, so the button lands above widgets added earlier by
// addAboveList(). m_add is shared with the floating variants: whichever call comes first decides
// the kind of button, and later ones only change its look.
ColorButton* ListScreen::setAddButton(const QString& text, const QColor& color) {
    if (!m_add) {
        m_add = new ColorButton(text, color);
        m_add->setObjectName(QStringLiteral("addButton"));
        m_column->insertWidget(1, m_add);
        connect(m_add, &QAbstractButton::clicked, this, &ListScreen::addClicked);
    }
    m_add->setText(text);
    m_add->setColor(color);
    return m_add;
}

// The place is looked up on each call, so widgets added one after another stand in the order of
// the calls, directly above the list.
void ListScreen::addAboveList(QWidget* widget, Qt::Alignment alignment) {
    m_column->insertWidget(m_column->indexOf(m_listView), widget, 0, alignment);
}

void ListScreen::setTabs(const QStringList& texts, bool expanding) {
    if (!m_tabs) {
        m_tabs = new TabStrip(this);
        m_tabs->setExpanding(expanding);
        auto* tabRow = new QHBoxLayout;
        tabRow->setContentsMargins(24 + NeumorphicBox::shadowMargin, 0, 24 + NeumorphicBox::shadowMargin, 0);
        tabRow->addWidget(m_tabs, 0, expanding ? Qt::Alignment() : Qt::AlignHCenter);
        // The header is at 0 and the page at 1, so the tabs go between them and the page moves to
        // 2.
        static_cast<QVBoxLayout*>(layout())->insertLayout(1, tabRow);
        // The old state view gives way to one over all tabs, put in the column before the tabs'
        // pages go into it (see the constructor); the one list becomes the first tab's.
        const int at = m_column->indexOf(m_listView);
        // Taken out of the old view first, or deleting that view would delete the list with it.
        m_list->setParent(nullptr);
        delete m_listView;
        m_tabPages = new QStackedWidget;
        m_listView = new AsyncView(m_tabPages, std::nullopt, m_content);
        m_listView->setObjectName(QStringLiteral("listView"));
        m_column->insertWidget(at, m_listView, 1);
        // Empty pages hold the places, so a page's index in the stack equals its tab's index from
        // the start. The names are set by the loop at the end, which serves the first call and the
        // later ones alike.
        for (int i = 0; i < texts.size(); ++i) {
            m_tabLists.append(nullptr);
            m_tabViews.append(nullptr);
            m_tabPages->addWidget(new QWidget(m_tabPages));
            m_tabs->addTab(QString());
        }
        // The first tab became current while the tabs were added, before the connection below
        // existed, so its page has to be built by hand.
        if (!texts.isEmpty()) buildTab(0);
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
            buildTab(tab);
            m_tabPages->setCurrentIndex(tab);
        });
        if (m_floating) placeFloatingButton();
    }
    // Stops at the shorter of the two: a later call with more texts adds no tabs, and one with
    // fewer leaves the remaining names as they are.
    for (int i = 0; i < texts.size() && i < m_tabs->count(); ++i) m_tabs->setTabText(i, texts.at(i));
}

// A tab's list and state in place of its empty page: a screen opens with the shown tab's alone.
void ListScreen::buildTab(int tab) {
    // A tab is built once; the range check also takes the -1 a tab bar reports when it has no
    // tabs.
    if (tab < 0 || tab >= m_tabLists.size() || m_tabLists[tab]) return;
    CardList* list = tab == 0 ? m_list : new CardList;
    auto* view = new AsyncView(list, m_emptyIcon, m_tabPages);
    view->setObjectName(QStringLiteral("tabView"));
    m_tabLists[tab] = list;
    m_tabViews[tab] = view;
    // Swapping pages can change which one the stack shows, so the tab bar's index is put back
    // afterwards. For tab 1 of three, the view goes in at 1, the empty page moves to 2 and is
    // removed, and the third page is at 2 again.
    const int shown = m_tabs->currentIndex();
    QWidget* empty = m_tabPages->widget(tab);
    m_tabPages->insertWidget(tab, view);
    m_tabPages->removeWidget(empty);
    // removeWidget() only takes the page out of the stack; it still has to be deleted.
    delete empty;
    m_tabPages->setCurrentIndex(shown);
    if (m_floating) placeFloatingButton();
    // Runs last, when the list and view are already recorded, so the setup can call list(tab) and
    // tabView(tab) without starting a second build.
    if (m_tabSetup) m_tabSetup(tab);
}

// Catches up on tabs already built, so it works before or after setTabs().
void ListScreen::setTabSetup(std::function<void(int)> setup) {
    m_tabSetup = std::move(setup);
    for (int i = 0; i < m_tabLists.size(); ++i)
        if (m_tabLists[i]) m_tabSetup(i);
}

// Asking for a tab's list builds it, which is why this const method casts the const away. Without
// tabs the index is ignored; with them, one out of range gives nullptr.
CardList* ListScreen::list(int tab) const {
    if (m_tabLists.isEmpty()) return m_list;
    const_cast<ListScreen*>(this)->buildTab(tab);
    return m_tabLists.value(tab);
}

AsyncView* ListScreen::tabView(int tab) const {
    if (m_tabViews.isEmpty()) return m_listView;
    const_cast<ListScreen*>(this)->buildTab(tab);
    return m_tabViews.value(tab);
}
CardList* ListScreen::currentList() const { return m_tabs ? list(m_tabs->currentIndex()) : m_list; }

// The button is a child of the screen itself and in no layout, so it can lie over the list.
ColorButton* ListScreen::setFloatingAddButton(AppIcon icon, const QString& toolTip, const QColor& color) {
    if (!m_add) {
        m_add = new ColorButton({}, color, this);
        m_add->setObjectName(QStringLiteral("addButton"));
        m_add->setRoundIcon(icon);
        connect(m_add, &QAbstractButton::clicked, this, &ListScreen::addClicked);
        m_floating = true;
    }
    m_add->setColor(color);
    m_add->setToolTip(toolTip);
    m_add->setAccessibleName(toolTip);
    placeFloatingButton();
    return m_add;
}

ColorButton* ListScreen::setFloatingAddButton(const QString& text, const QColor& color, int width) {
    if (!m_add) {
        m_add = new ColorButton(text, color, this);
        m_add->setObjectName(QStringLiteral("addButton"));
        connect(m_add, &QAbstractButton::clicked, this, &ListScreen::addClicked);
        m_floating = true;
        m_floatMargin = 24;
    }
    m_add->setText(text);
    m_add->setColor(color);
    // A fixed width also sets the minimum width, which placeFloatingButton() reads to size the
    // button.
    m_add->setFixedWidth(width);
    placeFloatingButton();
    return m_add;
}

void ListScreen::setContentWidth(int width) { m_content->setMaximumWidth(width); }

void ListScreen::framePage(AppRouter* router) {
    m_header->fitToPage(router);
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->setContentsMargins(28, 18, 28, 0);
    outer->setSpacing(10);
    m_search->hide();
    m_centring->setContentsMargins(0, 0, 0, 0);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    // Lifts the width limit, so a setContentWidth() meant to last has to come after this call.
    m_content->setMaximumWidth(QWIDGETSIZE_MAX);
}

// The key and callback are stored before listening, because refresh() does nothing while there is
// no callback.
void ListScreen::followCompany(const QString& noneKey, std::function<void(const Company*)> show) {
    m_noneKey = noneKey;
    m_showCompany = std::move(show);
    m_cells.listen(
        currentCompanyProvider, this,
        [this](const AsyncValue<std::optional<Company>>& company) {
            m_company = company;
            refresh();
        },
        true);
    m_cells.listen(themeModeProvider, this, [this](bool) { refresh(); });
}

// A language change calls this on screens that follow no company too, and they leave at the first
// line. The pointer passed on is to a local copy that ends with this call: the callback must copy
// what it wants to keep.
void ListScreen::refresh() {
    if (!m_showCompany) return;
    const std::optional<Company> company = showCompanyState(m_page, m_company, {.none = tx(m_noneKey)});
    m_showCompany(company ? &*company : nullptr);
}

void ListScreen::setListContent(QWidget* content) {
    // Read before the delete, which takes the view out of the column and its index with it.
    const int at = m_column->indexOf(m_listView);
    delete m_listView;  // and the card list in it
    m_list = nullptr;
    m_listView = new AsyncView(content, m_emptyIcon);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_column->insertWidget(at, m_listView, 1);
}

void ListScreen::placeFloatingButton() {
    if (!m_floating) return;
    // Bottom corner on the end side.
    const QSize s = m_add->sizeHint().expandedTo(QSize(m_add->minimumWidth(), 0));
    // In a screen 400 wide, a button 56 wide with a margin of 16 starts at 328, or at 16 when the
    // layout runs right to left.
    const int x = layoutDirection() == Qt::RightToLeft ? m_floatMargin : width() - s.width() - m_floatMargin;
    m_add->setGeometry(x, height() - s.height() - m_floatMargin, s.width(), s.height());
    m_add->raise();
    // The last card scrolls clear of the button, so no figure hides under it.
    if (m_list) m_list->setBottomPadding(s.height() + m_floatMargin);
    // Tabs not built yet are null here; buildTab() calls this again once their list exists.
    for (CardList* list : m_tabLists)
        if (list) list->setBottomPadding(s.height() + m_floatMargin);
}

// No layout moves the floating button, so each new size has to place it again.
void ListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

void ListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeFloatingButton();
}

bool ListScreen::eventFilter(QObject* watched, QEvent* event) {
    // Down is swallowed only when there is a list to move to; otherwise the line edit gets the key
    // as usual.
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && currentList()) {
        currentList()->focusFirst();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Opaque, so a page laid over another (a pushed form, a list in a test host) hides it.
void ListScreen::paintEvent(QPaintEvent*) {
    // Has to cover the whole rectangle: the constructor promised Qt an opaque widget, so nothing
    // is cleared beforehand.
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
