// "/settings/tax-rates/create": name and percentage of a new sales-tax rate.
#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;

namespace kesto {

class CellContainer;
class ColorButton;
class ScreenHeader;
class TextInputField;

class CreateTaxRateScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreateTaxRateScreen(CellContainer& cells, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* rateField() const { return m_rate; }
    ColorButton* saveButton() const { return m_save; }
    bool isSaving() const { return m_saving; }

    // The typed rate as a number: anything that is not a finite decimal counts as 0.
    static double parseRate(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();
    QCoro::Task<> handleSave();
    void setSaving(bool saving);

    CellContainer& m_cells;
    ScreenHeader* m_header;
    QLineEdit* m_name;
    QLineEdit* m_rate;
    TextInputField* m_nameField;
    TextInputField* m_rateField;
    ColorButton* m_save;
    bool m_saving = false;
};

}  // namespace kesto
