// "/accounts/create": code, name and type of a new account of the current company.
#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace kesto {

class CellContainer;
class FormField;
class ScreenHeader;
class SurfaceButton;

class CreateAccountScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreateAccountScreen(CellContainer& cells, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return m_code; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* typeField() const { return m_type; }
    SurfaceButton* saveButton() const { return m_save; }
    QString selectedType() const { return m_selectedType; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();
    QCoro::Task<> handleSave();

    CellContainer& m_cells;
    ScreenHeader* m_header;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QComboBox* m_type;
    FormField* m_codeField;
    FormField* m_nameField;
    FormField* m_typeField;
    SurfaceButton* m_save;
    QString m_selectedType = QStringLiteral("asset");
    bool m_saving = false;
};

}  // namespace kesto
