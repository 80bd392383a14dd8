// The frame of every list: the header, a search box, an add button, the card list (keyboard,
// swipe to delete after a confirmation) and its loading / error / empty states, centred at a
// readable width. The list's filter is always the text its own search box shows: a new screen
// starts with an empty box and no filter, whatever another list was searching for.
//
// A list screen in a few lines (see also README.md beside this file):
//
//   class ThingsScreen : public ListScreen {
//   public:
//       ThingsScreen(CellContainer& cells) : ListScreen(cells, AppIcon::Box) {
//           setTitle(tx("customers"));
//           setAddButton(tx("create_customer"), color);          // addClicked() -> push the form
//           listView()->setEmptyText(tx("no_contacts_found"));
//           connect(this, &ListScreen::filterChanged, this, &ThingsScreen::render);
//           connect(list(), &CardList::activated, this, [this](const QString& id) { ... });
//           connect(list(), &CardList::swiped, this, [this](const QString& id) { ... delete ... });
//       }
//       void render() {                                    // rows matching filter()
//           listView()->show(m_rows, [](const auto& r) { return r.isEmpty(); });
//           list()->setRows(cardsFor(matching(m_rows, filter())));
//       }
//   };
//
// A short list read whole, of rows that are no cards (tiles with buttons of their own, an
// entry with its lines), is framed as a page and holds a RowColumn:
//
//   framePage(m_cells.read(routerProvider).get());       // no search box, the page's margins
//   m_rows = new RowColumn(980);
//   setListContent(m_rows);                               // listView() shows its states
//   followCompany("no_business", [this](const Company* company) {
//       ...                                               // watch the company's rates, then:
//       m_rows->setRows(int(rates.size()), [=](int i) { return rateTile(rates[i]); });
//   });
#pragma once

#include "core/database/app_database.h"
#include "core/state/async_value.h"
#include "core/state/cell.h"
#include "shared/widgets/app_icons.h"

#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QResizeEvent;
class QStackedWidget;
class QVBoxLayout;

namespace kesto {

class AppRouter;
class AsyncView;
class CardList;
class ColorButton;
class ScreenHeader;
class SearchField;
class TabStrip;

class ListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxContentWidth = 960;

    explicit ListScreen(CellContainer& cells, std::optional<AppIcon> emptyIcon = std::nullopt, QWidget* parent = nullptr);

    ScreenHeader* header() const { return m_header; }
    void setTitle(const QString& title);
    SearchField* searchField() const { return m_search; }
    void setSearchHint(const QString& hint);
    // The text the search box shows, trimmed: the one filter of this list.
    QString filter() const;
    CardList* list() const { return m_list; }
    // The state of the whole page (a company to work in) and of the list itself.
    AsyncView* pageView() const { return m_page; }
    AsyncView* listView() const { return m_listView; }
    // A full-width button above the list; nullptr until set.
    ColorButton* addButton() const { return m_add; }
    ColorButton* setAddButton(const QString& text, const QColor& color);
    // A widget between the search box and the list (a summary, filter chips, a row of buttons
    // centred at its own width).
    void addAboveList(QWidget* widget, Qt::Alignment alignment = {});

    // Tabs between the header and the page, each with its own card list and empty state under
    // the one search box; `expanding` spreads them over the width. The first call (in the
    // constructor, before listView() is kept anywhere) makes the tabs; later calls rename them.
    // list() is then the first tab's list and listView() the state of all tabs together.
    // The other tabs' lists and states are made when first shown or first asked for, each
    // passed to the setup as it is made.
    void setTabs(const QStringList& texts, bool expanding = false);
    // Runs for every tab made so far and for each one made later (connections, texts).
    void setTabSetup(std::function<void(int tab)> setup);
    bool tabBuilt(int tab) const { return m_tabLists.value(tab) != nullptr; }
    TabStrip* tabBar() const { return m_tabs; }
    int tabCount() const { return int(m_tabLists.size()); }
    CardList* list(int tab) const;
    AsyncView* tabView(int tab) const;
    CardList* currentList() const;
    // A round button floating at the bottom end corner over the list, in place of the
    // full-width add button; the lists keep room under their last card for it.
    ColorButton* setFloatingAddButton(AppIcon icon, const QString& toolTip, const QColor& color);
    // The same as a labelled button of the given width.
    ColorButton* setFloatingAddButton(const QString& text, const QColor& color, int width);
    // The widest the column of search, button and list grows (maxContentWidth by default).
    void setContentWidth(int width);
    // The frame of a short list read whole: no search box, the header and the column inside the
    // page's own margins, the header's back arrow following `router`. The column then spans
    // the page (setContentWidth bounds it again); the widths of its rows are the screen's.
    void framePage(AppRouter* router);
    // In place of the card list, a content of the screen's own (a RowColumn): listView() shows
    // its states, list() is then nullptr. Not with tabs.
    void setListContent(QWidget* content);
    // A list of the current company's records: pageView() follows the company (the spinner, the
    // error, tx(noneKey) when there is none) and `show` runs on each change of it, of the look
    // and of the language (rows hold their colours and words), with nullptr while there is no
    // company to show (the screen lets go of what it watched). refresh() runs it again when the
    // screen's own data changed.
    void followCompany(const QString& noneKey, std::function<void(const Company* company)> show);
    void refresh();

signals:
    void filterChanged(const QString& filter);
    void addClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    CellContainer& m_cells;

private:
    ScreenHeader* m_header;
    SearchField* m_search;
    ColorButton* m_add = nullptr;
    CardList* m_list;
    AsyncView* m_listView;
    AsyncView* m_page;
    QVBoxLayout* m_column;
    QHBoxLayout* m_centring;
    std::optional<AppIcon> m_emptyIcon;
    TabStrip* m_tabs = nullptr;
    QStackedWidget* m_tabPages = nullptr;
    QList<CardList*> m_tabLists;  // null until the tab is made
    QList<AsyncView*> m_tabViews;
    std::function<void(int)> m_tabSetup;
    bool m_floating = false;
    int m_floatMargin = 16;
    QWidget* m_content;
    QString m_noneKey;
    std::function<void(const Company*)> m_showCompany;
    AsyncValue<std::optional<Company>> m_company;
    void placeFloatingButton();
    void buildTab(int tab);
};

}  // namespace kesto
