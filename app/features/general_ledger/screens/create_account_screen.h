// "/accounts/create": code, name and type of a new account of the current company.
#pragma once

#include "shared/widgets/form_screen.h"
#include "shared/widgets/save_button.h"

class QComboBox;
class QLineEdit;

namespace kesto {

class ComboField;
class TextInputField;

class CreateAccountScreen : public FormScreen {
    Q_OBJECT
public:
    explicit CreateAccountScreen(CellContainer& cells, QWidget* parent = nullptr);

    QLineEdit* codeField() const;
    QLineEdit* nameField() const;
    QComboBox* typeField() const;
    QString selectedType() const { return m_selectedType; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();

    TextInputField* m_code;
    TextInputField* m_name;
    ComboField* m_type;
    QString m_selectedType = QStringLiteral("asset");
};

}  // namespace kesto
