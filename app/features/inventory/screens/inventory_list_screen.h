// The current company's items in three tabs (products, services, other income) under one
// search, each card with its price and, for products, its stock. A floating button adds one.
#pragma once

#include "core/database/app_database.h"
#include "shared/widgets/list_screen.h"

#include <array>

class QTabBar;

namespace kesto {

class StateStack;

class InventoryListScreen : public ListScreen {
    Q_OBJECT
public:
    static constexpr int tabCount = 3;

    explicit InventoryListScreen(CellContainer& cells, QWidget* parent = nullptr);
    // A closed screen gives its rows back; opening it again reads them afresh.
    ~InventoryListScreen() override;

    QTabBar* tabs() const;
    StateStack* body() const;
    StateStack* itemsBody() const;
    StateStack* page(int tab) const;
    using ListScreen::list;
    // Item names shown in a tab, after the search.
    QStringList shownNames(int tab) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void companyChanged();
    void itemsChanged();
    void render();
    void retranslate();
    void maybeStartTour();

    QString m_companyId;
    QString m_currency;
    CellSubscription m_itemsSubscription;
    QList<Product> m_items;
    bool m_hasItems = false;
    std::array<QList<Product>, tabCount> m_shown;
    bool m_tourTried = false;
};

}  // namespace kesto
