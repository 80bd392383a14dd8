// The current company's bills, newest bill date first, with the way into the bill form and
// into each bill's detail.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QWidget>

namespace kesto {

class CardList;
class ColorButton;
class ScreenHeader;
class StateStack;

class PurchasesListScreen : public QWidget {
    Q_OBJECT
public:
    explicit PurchasesListScreen(CellContainer& cells, QWidget* parent = nullptr);

    ColorButton* createButton() const { return m_create; }
    CardList* list() const { return m_list; }
    QString messageShown() const;      // of the whole body (no company, error)
    QString listMessageShown() const;  // of the bill list (no bills, error)

private:
    void retranslate();
    void onCompany();
    void onBills();

    CellContainer& m_cells;
    QString m_companyId;
    CellSubscription m_billsWatch;
    ScreenHeader* m_header;
    StateStack* m_body;
    ColorButton* m_create;
    CardList* m_list;
    StateStack* m_listBody;
};

}  // namespace kesto
