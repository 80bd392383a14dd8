// The items of the invoice form: one card per item, filled from the catalogue ("Add Product"),
// the camera basket scanner ("Scan") or a barcode gun typing anywhere in the form, each card
// with its quantity and price. The basket reports every change; the form adds up the totals.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "features/invoices/data/invoice_form_logic.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QWidget>

class QVBoxLayout;

namespace kesto {

class BarcodeGunListener;
class ColorButton;
class InvoiceItemCard;
class TextLabel;

class InvoiceBasket : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceBasket(CellContainer& cells, QWidget* parent = nullptr);

    // The company whose catalogue the items come from, and its currency.
    void setCompany(const Company& company);
    void retranslate();

    const QList<InvoiceFormItem>& items() const { return m_items; }
    void addItem(const InvoiceFormItem& item);
    // Checks each card's quantity and price on its own fields; true when all hold.
    bool validateCards();

    // The matching step both scanners use: waits for the catalogue, then changes the basket.
    QFuture<BarcodeScanFeedback> handleScannedCode(const QString& code);

    QList<InvoiceItemCard*> cards() const { return m_cards; }
    ColorButton* addProductButton() const { return m_addProduct; }
    ColorButton* scanButton() const { return m_scan; }
    // Its keys in reading order, for the form's Tab chain.
    QList<QWidget*> tabChain() const;

signals:
    // An item was added, removed or edited.
    void itemsChanged();
    // Cards came or went (the form's Tab chain follows them).
    void cardsChanged();

private:
    void rebuildCards();
    InvoiceItemCard* makeCard(const InvoiceFormItem& item);
    void editItem(InvoiceItemCard* card, const std::function<void(InvoiceFormItem&)>& edit);
    QCoro::Task<> openPicker();
    QCoro::Task<> scanWithCamera();
    QCoro::Task<> processGunScan(QString code);

    CellContainer& m_cells;
    QString m_companyId;
    QString m_currency;
    CellSubscription m_productsSub;
    QList<InvoiceFormItem> m_items;
    QList<InvoiceItemCard*> m_cards;
    BarcodeGunListener* m_gun;

    TextLabel* m_title;
    QVBoxLayout* m_cardsColumn;
    ColorButton* m_addProduct;
    ColorButton* m_scan;
};

}  // namespace kesto
