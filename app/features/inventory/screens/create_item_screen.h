// The form that adds one product, service or other-income item, with a camera scan for its
// code. Only the name and the sale price are required.
#pragma once

#include "features/inventory/data/inventory_rules.h"
#include "shared/widgets/form_screen.h"
#include "shared/widgets/save_button.h"

#include <QCoro/QCoroTask>
#include <memory>

class QComboBox;

namespace kesto {

class ComboField;
class IconButton;
class TextInputField;
class TextLabel;
class ToggleSwitch;

// State is the pair m_type and m_track; the widgets mirror it. Code that changes either must call
// refresh() afterwards, as setType() does. The accessors hand out the form's own widgets, which
// callers must not delete.
class CreateItemScreen : public FormScreen {
    Q_OBJECT
public:
    explicit CreateItemScreen(CellContainer& cells, QWidget* parent = nullptr);
    ~CreateItemScreen() override;

    const QString& type() const { return m_type; }
    bool tracksInventory() const { return m_track; }
    QComboBox* typeBox() const;
    ToggleSwitch* trackSwitch() const { return m_trackSwitch; }
    TextInputField* codeField() const { return m_code; }
    TextInputField* nameField() const { return m_name; }
    TextInputField* salePriceField() const { return m_salePrice; }
    TextInputField* purchasePriceField() const { return m_purchasePrice; }
    TextInputField* openingStockField() const { return m_openingStock; }
    IconButton* scanButton() const { return m_scan; }
    void setType(const QString& type);

    // Resumes after the scanner closes and may find the form gone, in which case it ends without
    // touching it.
    QCoro::Task<> scanCode();

private:
    QWidget* trackRow();
    // Shows the errors itself and returns whether saving may go on.
    bool validate();
    NewItemNumbers typedNumbers() const;
    QCoro::Task<> save();
    void refresh();
    void retranslate();

    QString m_type;
    // Starts on because the form opens as a product. It becomes the item's isInventory flag when
    // saved.
    bool m_track = true;
    // Set to false by the destructor. A coroutine holds its own copy of the pointer, so the flag
    // outlives the form.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    ComboField* m_typeField;
    QWidget* m_trackRow;
    TextLabel* m_trackLabel;
    ToggleSwitch* m_trackSwitch;
    TextInputField* m_code;
    IconButton* m_scan;
    TextInputField* m_name;
    TextInputField* m_salePrice;
    TextInputField* m_purchasePrice;
    TextInputField* m_openingStock;
};

}  // namespace kesto
