// The items of the invoice form: one card per item, filled from the catalogue ("Add Product"),
// the camera basket scanner ("Scan") or a barcode gun typing anywhere in the form, each card
// with its quantity and price. The basket reports every change; the form adds up the totals.
#pragma once

#include "features/invoices/data/invoice_form_logic.h"
#include "features/invoices/widgets/invoice_form_part.h"

#include <QCoro/QCoroTask>
#include <QFuture>

class QVBoxLayout;

namespace kesto {

class BarcodeGunListener;
class ColorButton;
class InvoiceItemCard;

class InvoiceBasket : public InvoiceFormPart {
    Q_OBJECT
public:
    explicit InvoiceBasket(CellContainer& cells, QWidget* parent = nullptr);

    // The company whose catalogue the items come from, and its currency.
    void setCompany(const Company& company) override;
    void retranslate() override;
    QList<QWidget*> tabChain() const override;

    const QList<InvoiceFormItem>& items() const { return m_items; }
    void addItem(const InvoiceFormItem& item);
    // Checks each card's quantity and price on its own fields; true when all hold.
    bool validateCards();

    // The matching step both scanners use: waits for the catalogue, then changes the basket.
    QFuture<BarcodeScanFeedback> handleScannedCode(const QString& code);

    QList<InvoiceItemCard*> cards() const { return m_cards; }
    ColorButton* addProductButton() const { return m_addProduct; }
    ColorButton* scanButton() const { return m_scan; }

signals:
    // An item was added, removed or edited.
    void itemsChanged();
    // Cards came or went (the form's Tab chain follows them).
    void cardsChanged();

private:
    void rebuildCards();
    InvoiceItemCard* makeCard(const InvoiceFormItem& item);
    void editItem(InvoiceItemCard* card, const std::function<void(InvoiceFormItem&)>& edit);
    QCoro::Task<std::optional<Company>> companyNow();
    QCoro::Task<> openPicker();
    QCoro::Task<> scanWithCamera();
    QCoro::Task<> processGunScan(QString code);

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
