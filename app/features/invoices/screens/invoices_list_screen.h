// The sales home: the current company's invoices in six tabs by status under one search, the
// button that starts a new invoice, and drafts that can be swiped away (after asking).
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

class InvoicesListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int tabCount = 6;

    explicit InvoicesListScreen(CellContainer& cells, QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    SearchField* searchField() const { return m_search; }
    ColorButton* createButton() const { return m_create; }
    StateStack* body() const { return m_body; }
    StateStack* page(int tab) const { return m_pages[size_t(tab)]; }
    CardList* list(int tab) const { return m_lists[size_t(tab)]; }
    // Invoice numbers shown in a tab.
    QStringList shownNumbers(int tab) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void companyChanged();
    void invoicesChanged();
    void render();
    void retranslate();
    void maybeStartTour();
    void deleteDraft(const QString& id);

    CellContainer& m_cells;
    QString m_companyId;
    CellSubscription m_invoicesSub;
    QList<Invoice> m_invoices;
    bool m_loaded = false;
    std::array<QList<Invoice>, tabCount> m_shown;
    bool m_tourTried = false;

    ScreenHeader* m_header;
    QTabBar* m_tabs;
    StateStack* m_body;
    StateStack* m_listsBody;
    SearchField* m_search;
    ColorButton* m_create;
    QStackedWidget* m_tabPages;
    std::array<StateStack*, tabCount> m_pages{};
    std::array<CardList*, tabCount> m_lists{};
};

}  // namespace kesto
