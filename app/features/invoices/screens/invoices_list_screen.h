// The sales home: the current company's invoices in six tabs by status under one search, the
// button that starts a new invoice, and drafts that can be swiped away (after asking).
#pragma once

#include "core/state/cell.h"
#include "features/invoices/data/invoice_list.h"
#include "shared/widgets/list_screen.h"

#include <array>
#include <optional>

class QTabBar;

namespace kesto {

class StateStack;

class InvoicesListScreen : public ListScreen {
    Q_OBJECT
public:
    static constexpr int tabCount = 6;

    explicit InvoicesListScreen(CellContainer& cells, QWidget* parent = nullptr);
    // A closed screen gives its rows back; opening it again reads them afresh.
    ~InvoicesListScreen() override;

    QTabBar* tabs() const;
    ColorButton* createButton() const { return addButton(); }
    StateStack* body() const;
    StateStack* page(int tab) const;
    using ListScreen::list;
    // Invoice numbers shown in a tab.
    QStringList shownNumbers(int tab) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void companyChanged();
    void invoicesChanged();
    // Filters every tab and gives the shown tab its cards; the others get theirs when shown.
    void render();
    void fill(int tab);
    void showTabState(int tab);
    void retranslate();
    void maybeStartTour();
    void deleteDraft(const QString& id);

    QString m_companyId;
    CellSubscription m_invoicesSub;
    QList<InvoiceListRow> m_rows;
    bool m_loaded = false;
    // The tabs of each row of m_rows, for the day they were worked out on.
    QList<quint8> m_tabs;
    QString m_tabsDay;
    // Each tab's rows, as positions in m_rows, and the lower-cased text they were searched for
    // (none when the rows changed since): a text that holds it searches only its matches.
    QList<QList<int>> m_shown;
    std::optional<QString> m_searched;
    std::array<bool, tabCount> m_stale{};
    bool m_tourTried = false;
};

}  // namespace kesto
