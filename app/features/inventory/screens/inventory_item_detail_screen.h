// One item: its type, name, category and code, its sale price and stock (edited in place),
// and its stock movements. A field left as it was filled keeps the stored value on save.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

namespace kesto {

class CardList;
class IconButton;
class ScreenHeader;
class StateStack;
class TextInputField;
class TextLabel;

class InventoryItemDetailScreen : public QWidget {
    Q_OBJECT
public:
    InventoryItemDetailScreen(CellContainer& cells, QString id, QWidget* parent = nullptr);
    ~InventoryItemDetailScreen() override;

    bool isEditing() const { return m_editing; }
    IconButton* editButton() const { return m_action; }
    ScreenHeader* header() const { return m_header; }
    StateStack* body() const { return m_body; }
    StateStack* movementsBody() const { return m_movementsBody; }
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
    QCoro::Task<> saveChanges();

    CellContainer& m_cells;
    QString m_id;
    QString m_currency;
    bool m_companyKnown = false;
    std::optional<Product> m_product;
    // The row the edit fields were filled from.
    std::optional<Product> m_editBase;
    bool m_editing = false;
    bool m_saving = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    ScreenHeader* m_header;
    IconButton* m_action;
    StateStack* m_body;
    QWidget* m_tileSlot;
    TextLabel* m_name;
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
    StateStack* m_movementsBody;
    CardList* m_movements;
};

}  // namespace kesto
