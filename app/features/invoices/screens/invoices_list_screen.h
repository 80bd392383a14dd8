// The sales home: the current company's invoices in six tabs by status under one search, the
// button that starts a new invoice, and drafts that can be swiped away (after asking).
#pragma once

#include "core/database/app_database.h"
#include "shared/widgets/list_screen.h"

#include <array>

class QTabBar;

namespace kesto {

class StateStack;

class InvoicesListScreen : public ListScreen {
    Q_OBJECT
public:
    static constexpr int tabCount = 6;

    explicit InvoicesListScreen(CellContainer& cells, QWidget* parent = nullptr);

    QTabBar* tabs() const;
    ColorButton* createButton() const { return addButton(); }
    StateStack* body() const;
    StateStack* page(int tab) const;
    using ListScreen::list;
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

    QString m_companyId;
    CellSubscription m_invoicesSub;
    QList<Invoice> m_invoices;
    bool m_loaded = false;
    std::array<QList<Invoice>, tabCount> m_shown;
    bool m_tourTried = false;
};

}  // namespace kesto
