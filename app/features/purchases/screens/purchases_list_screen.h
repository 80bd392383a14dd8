// The current company's bills, newest bill date first, with the way into the bill form and
// into each bill's detail.
#pragma once

#include "core/database/app_database.h"
#include "shared/widgets/list_screen.h"

namespace kesto {

class PurchasesListScreen : public ListScreen {
    Q_OBJECT
public:
    explicit PurchasesListScreen(CellContainer& cells, QWidget* parent = nullptr);
    // A closed screen gives its rows back; opening it again reads them afresh.
    ~PurchasesListScreen() override;

    ColorButton* createButton() const { return addButton(); }
    QString messageShown() const;      // of the whole body (no company, error)
    QString listMessageShown() const;  // of the bill list (no bills, error)

private:
    void retranslate();
    void onCompany();
    void onBills();

    QString m_companyId;
    CellSubscription m_billsWatch;
};

}  // namespace kesto
