// The current company's items in three tabs (products, services, other income) under one
// search, each card with its price and, for products, its stock. A floating button adds one.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QWidget>
#include <array>

class QTabBar;
class QStackedWidget;

namespace kesto {

class CardList;
class ColorButton;
class ScreenHeader;
class SearchField;
class StateStack;

class InventoryListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int tabCount = 3;

    explicit InventoryListScreen(CellContainer& cells, QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    SearchField* searchField() const { return m_search; }
    ColorButton* addButton() const { return m_add; }
    StateStack* body() const { return m_body; }
    StateStack* itemsBody() const { return m_itemsBody; }
    StateStack* page(int tab) const { return m_pages[size_t(tab)]; }
    CardList* list(int tab) const { return m_lists[size_t(tab)]; }
    // Item names shown in a tab, after the search.
    QStringList shownNames(int tab) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void companyChanged();
    void itemsChanged();
    void render();
    void retranslate();
    void placeAddButton();
    void maybeStartTour();

    CellContainer& m_cells;
    QString m_companyId;
    QString m_currency;
    CellSubscription m_itemsSubscription;
    QList<Product> m_items;
    bool m_hasItems = false;
    std::array<QList<Product>, tabCount> m_shown;
    bool m_tourTried = false;

    ScreenHeader* m_header;
    QTabBar* m_tabs;
    StateStack* m_body;
    StateStack* m_itemsBody;
    SearchField* m_search;
    QStackedWidget* m_tabPages;
    std::array<StateStack*, tabCount> m_pages{};
    std::array<CardList*, tabCount> m_lists{};
    ColorButton* m_add;
};

}  // namespace kesto
