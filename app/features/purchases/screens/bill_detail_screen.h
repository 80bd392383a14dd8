// One bill: supplier, dates, lines and totals as they were when it loaded, and, while it is
// not paid, the way to pay what is still due from a bank account.
#pragma once

#include "core/state/cell.h"
#include "features/purchases/data/purchases_providers.h"
#include "features/purchases/screens/bill_payment_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;

namespace kesto {


class ColorButton;
class ScreenHeader;
class StateStack;
class TextLabel;

class BillDetailScreen : public QWidget {
    Q_OBJECT
public:
    BillDetailScreen(CellContainer& cells, QString billId, QWidget* parent = nullptr);

    QString messageShown() const;
    bool showsContent() const;
    ColorButton* payButton() const { return m_pay; }
    BillPaymentDialog* paymentDialog() const { return m_dialog; }
    QString statusText() const;
    // The items table as shown, one row of four texts per line.
    QList<QStringList> tableRows() const;
    QStringList totalTexts() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();
    void onDetail();
    void render(const BillDetail& detail);
    QCoro::Task<> openPaymentDialog();
    void leave();

    CellContainer& m_cells;
    QString m_id;
    std::optional<BillDetail> m_detail;
    bool m_opening = false;
    QPointer<BillPaymentDialog> m_dialog;
    ScreenHeader* m_header;
    StateStack* m_body;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    ColorButton* m_pay = nullptr;
    TextLabel* m_status = nullptr;
    QGridLayout* m_table = nullptr;
    QList<TextLabel*> m_totals;
};

}  // namespace kesto
