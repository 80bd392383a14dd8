// The "Add Product" sheet of the invoice form: a search over the company's items and three
// tabs (products, services, other income); choosing a row hands the product back.
#pragma once

#include "core/database/app_database.h"
#include "shared/widgets/tab_strip.h"

#include <QList>
#include <QWidget>
#include <array>

class QStackedWidget;

namespace kesto {

class BottomSheet;
class CardList;
class SearchField;
class StateStack;
class TextLabel;

class InvoiceItemPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int tabCount = 3;

    InvoiceItemPicker(QList<Product> products, QString currency, QWidget* parent = nullptr);

    // Opens the picker in a sheet over `anchor`'s window, 85 % of its height.
    static BottomSheet* open(QWidget* anchor, QList<Product> products, QString currency);

    QTabBar* tabs() const { return m_tabs; }
    SearchField* searchField() const { return m_search; }
    CardList* list(int tab) const { return m_lists[size_t(tab)]; }
    StateStack* page(int tab) const { return m_pages[size_t(tab)]; }
    // Names shown in a tab after the search.
    QStringList shownNames(int tab) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void picked(const Product& product);

private:
    void render();
    void choose(const QString& id);

    QList<Product> m_products;
    QString m_currency;
    std::array<QList<Product>, tabCount> m_shown;
    TextLabel* m_title;
    SearchField* m_search;
    TabStrip* m_tabs;
    QStackedWidget* m_stack;
    std::array<CardList*, tabCount> m_lists{};
    std::array<StateStack*, tabCount> m_pages{};
};

}  // namespace kesto
