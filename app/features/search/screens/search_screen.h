// Search across the current business: one field, seven tabs (all kinds together, then one per
// kind). Every change of the text searches again; a list shows only the answer to the newest
// query it was given. A hit opens its record on top, so Back returns to the search.
#pragma once

#include "core/state/cell.h"
#include "features/search/data/search_queries.h"
#include "shared/widgets/tab_strip.h"

#include <QWidget>
#include <array>

class QStackedWidget;

namespace kesto {

class CardList;
class ScreenHeader;
class SearchField;
class StateStack;

// One tab's results.
class SearchResultList : public QWidget {
    Q_OBJECT
public:
    SearchResultList(CellContainer& cells, QString category, QWidget* parent = nullptr);
    // Starts the search; the answer of an earlier one that is still running is dropped.
    void search(const QString& companyId, const QString& query);
    // Titles of the cards shown, in order.
    QStringList titles() const;
    QStringList routes() const { return m_routes; }
    StateStack* body() const { return m_body; }
    CardList* list() const { return m_list; }
    bool isSearching() const;

signals:
    void searched();

private:
    void show(const QList<SearchHit>& hits);

    CellContainer& m_cells;
    QString m_category;
    CardList* m_list;
    StateStack* m_body;
    QStringList m_routes;
    QStringList m_titles;
    quint64 m_generation = 0;
    bool m_running = false;
};

class SearchScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int tabCount = 7;

    explicit SearchScreen(CellContainer& cells, QWidget* parent = nullptr);

    SearchField* searchField() const { return m_search; }
    QTabBar* tabs() const { return m_tabs; }
    StateStack* body() const { return m_body; }
    SearchResultList* results(int tab) const { return m_lists[size_t(tab)]; }
    QString query() const { return m_query; }

    // Title, subtitle, category label and route of a hit, in the current language.
    struct Card {
        QString title, subtitle, label, route;
    };
    static Card describe(const SearchHit& hit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void textChanged(const QString& text);
    void rebuild();
    void retranslate();

    CellContainer& m_cells;
    ScreenHeader* m_header;
    SearchField* m_search;
    TabStrip* m_tabs;
    QStackedWidget* m_pages;
    StateStack* m_body;
    std::array<SearchResultList*, tabCount> m_lists{};
    QString m_query;
};

}  // namespace kesto
