// One card of the invoice form's basket: the product's name and type, a remove button, the
// quantity and price fields and the line total. The card reports edits; the form owns the item.
#pragma once

#include "features/invoices/data/invoice_form_logic.h"

#include "shared/widgets/line_item_card.h"

namespace kesto {

class IconButton;
class TextInputField;
class TextLabel;

class InvoiceItemCard : public LineItemCard {
    Q_OBJECT
public:
    InvoiceItemCard(const InvoiceFormItem& item, const QString& currency, QWidget* parent = nullptr);

    // Shows the item's values; a field being typed in keeps its text.
    void show(const InvoiceFormItem& item);
    void setCurrency(const QString& currency);
    TextInputField* quantityField() const { return m_quantity; }
    TextInputField* priceField() const { return m_price; }
    QString lineTotalText() const;
    // Reads both fields as typed; a refused one shows why. True when both read.
    bool checkFields();
    void retranslate();

signals:
    void quantityEdited(double quantity);
    void priceEdited(double unitPrice);
    void removeClicked();

private:
    InvoiceFormItem m_item;
    QString m_currency;
    TextLabel* m_name;
    TextLabel* m_type;
    IconButton* m_remove;
    TextInputField* m_quantity;
    TextInputField* m_price;
    TextLabel* m_totalCaption;
    TextLabel* m_total;
};

}  // namespace kesto
