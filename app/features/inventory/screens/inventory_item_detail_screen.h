// One item: its type, name, category and code, its sale price and stock (edited in place),
// and its stock movements. A field left as it was filled keeps the stored value on save.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "shared/widgets/scroll_page.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

namespace kesto {

class AsyncView;
class CardList;
class DetailCard;
class IconButton;
class StateStack;
class TextInputField;
class TextLabel;

class InventoryItemDetailScreen : public ScrollPage {
    Q_OBJECT
public:
    InventoryItemDetailScreen(CellContainer& cells, QString id, QWidget* parent = nullptr);
    ~InventoryItemDetailScreen() override;

    bool isEditing() const { return m_editing; }
    IconButton* editButton() const { return m_action; }
    StateStack* body() const;
    StateStack* movementsBody() const;
    CardList* movements() const { return m_movements; }
    TextInputField* priceField() const { return m_priceField; }
    TextInputField* quantityField() const { return m_quantityField; }
    QString priceText() const;
    QString stockText() const;
    QString categoryText() const;
    bool stockShown() const;

private:
    void companyChanged();
    void productChanged();
    void movementsChanged();
    void showProduct();
    void retranslate();
    QLayout* figuresRow();
    QCoro::Task<> saveChanges();

    QString m_id;
    QString m_currency;
    bool m_companyKnown = false;
    std::optional<Product> m_product;
    // The row the edit fields were filled from.
    std::optional<Product> m_editBase;
    bool m_editing = false;
    bool m_saving = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    IconButton* m_action;
    DetailCard* m_card;
    TextLabel* m_category;
    TextLabel* m_code;
    TextLabel* m_priceLabel;
    TextLabel* m_price;
    TextInputField* m_priceField;
    QWidget* m_stockColumn;
    TextLabel* m_stockLabel;
    TextLabel* m_stock;
    TextInputField* m_quantityField;
    TextLabel* m_movementsTitle;
    AsyncView* m_movementsBody;
    CardList* m_movements;
};

}  // namespace kesto
