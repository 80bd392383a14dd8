// Invoice output settings: the A4 template (chosen on a tap, stored at once) and the number
// prefixes and footer note of the current company (written by Save).
#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kesto {

class CellContainer;
class ColorButton;
class CellSubscription;
class TemplateGrid;

// Must be used with a container that outlives it, since the screen and its running coroutines keep
// only a reference or pointer to it.
class InvoiceCustomizationScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceCustomizationScreen(CellContainer& cells, QWidget* parent = nullptr);
    ~InvoiceCustomizationScreen() override;

    // These hand out the child widgets themselves, which stay owned by the screen.
    TemplateGrid* grid() const { return m_grid; }
    QLineEdit* invoicePrefixField() const { return m_invoicePrefix; }
    QLineEdit* billPrefixField() const { return m_billPrefix; }
    QPlainTextEdit* footerField() const { return m_footer; }
    ColorButton* saveButton() const { return m_save; }
    bool isSaving() const { return m_saving; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Both tasks are started without being awaited, so they handle std::exception failures
    // themselves.
    QCoro::Task<> loadCompany();
    QCoro::Task<> save();
    void setSaving(bool saving);
    void retranslate();
    void goBack();
    QWidget* buildField(QWidget* input, QLabel*& label);

    CellContainer& m_cells;
    // Held by shared pointer so that it outlasts the screen for as long as a coroutine has a copy.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_saving = false;
    // Set once when loading ends and not cleared again; until then Save stays disabled.
    bool m_companyLoaded = false;

    QLabel* m_title = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_subheading = nullptr;
    TemplateGrid* m_grid = nullptr;
    // These three are assigned inside buildField through its reference parameter.
    QLabel* m_invoicePrefixLabel = nullptr;
    QLabel* m_billPrefixLabel = nullptr;
    QLabel* m_footerLabel = nullptr;
    QLineEdit* m_invoicePrefix = nullptr;
    QLineEdit* m_billPrefix = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    ColorButton* m_save = nullptr;
};

}  // namespace kesto
