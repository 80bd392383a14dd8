// "Quick Add Customer": a name and an optional phone, saved at once so the sale can go on.
// The dialog closes with the new customer; a failed save keeps it open and says why.
#pragma once

#include "core/database/app_database.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QFuture>
#include <functional>
#include <optional>

class QPushButton;

namespace kesto {

class TextInputField;
class TextLabel;

class QuickAddCustomerDialog : public QDialog {
    Q_OBJECT
public:
    using Create = std::function<QFuture<Customer>(const QString& name, const std::optional<QString>& phone)>;

    QuickAddCustomerDialog(Create create, QWidget* parent = nullptr);

    TextInputField* nameField() const { return m_name; }
    TextInputField* phoneField() const { return m_phone; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    const std::optional<Customer>& customer() const { return m_customer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> save();

    Create m_create;
    std::optional<Customer> m_customer;
    bool m_saving = false;
    TextInputField* m_name;
    TextInputField* m_phone;
    TextLabel* m_failure;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

}  // namespace kesto
