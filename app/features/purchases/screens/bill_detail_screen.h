// One bill: supplier, dates, lines and totals as they were when it loaded, and, while it is
// not paid, the way to pay what is still due from a bank account.
#pragma once

#include "core/state/cell.h"
#include "features/purchases/data/purchases_providers.h"
#include "features/purchases/screens/bill_payment_dialog.h"
#include "shared/widgets/scroll_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace kesto {

class ColorButton;
class DetailCard;
class FigureTable;
class TextLabel;

class BillDetailScreen : public ScrollPage {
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

private:
    void retranslate();
    void onDetail();
    void render(const BillDetail& detail);
    QCoro::Task<> openPaymentDialog();

    QString m_id;
    std::optional<BillDetail> m_detail;
    bool m_opening = false;
    QPointer<BillPaymentDialog> m_dialog;
    QPointer<ColorButton> m_pay;
    QPointer<DetailCard> m_card;
    QPointer<FigureTable> m_table;
    QList<QPointer<TextLabel>> m_totals;
};

}  // namespace kesto
