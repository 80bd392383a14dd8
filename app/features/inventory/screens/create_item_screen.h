// The form that adds one product, service or other-income item, with a camera scan for its
// code. Only the name and the sale price are required.
#pragma once

#include "core/state/cell.h"
#include "features/inventory/data/inventory_rules.h"
#include "shared/widgets/save_button.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>

class QComboBox;

namespace kesto {


class ComboField;
class IconButton;
class ScreenHeader;
class TextInputField;
class TextLabel;
class ToggleSwitch;

class CreateItemScreen : public QWidget {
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
    SaveButton* saveButton() const { return m_save; }
    void setType(const QString& type);

    QCoro::Task<> scanCode();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool validate();
    NewItemNumbers typedNumbers() const;
    QCoro::Task<> save();
    void refresh();
    void retranslate();
    void maybeStartTour();
    void tourStepKnown();

    CellContainer& m_cells;
    QString m_type;
    bool m_track = true;
    bool m_tourTried = false;
    CellSubscription m_stepWait;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    ScreenHeader* m_header;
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
    SaveButton* m_save;
};

}  // namespace kesto
