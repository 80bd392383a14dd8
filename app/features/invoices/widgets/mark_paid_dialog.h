// Asks before an invoice is marked as paid: the number and the amount that will be received.
// Accepted only through its "Mark as Paid" button.
#pragma once

#include <QDialog>

class QPushButton;

namespace kesto {

class MarkPaidDialog : public QDialog {
    Q_OBJECT
public:
    MarkPaidDialog(const QString& invoiceNumber, const QString& amountText, QWidget* parent = nullptr);
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

}  // namespace kesto
