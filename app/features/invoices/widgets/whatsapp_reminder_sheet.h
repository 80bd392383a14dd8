// The reminder sheet: the recipient's number and the editable message, then WhatsApp's send
// link opened with both. The service's showReminderSheet opens it.
#pragma once

#include "core/database/app_database.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kesto {

class BottomSheet;

class WhatsAppReminderSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb whatsAppGreen = 0xFF25D366;

    // The records serve to fill the fields during construction; just `caller` is kept.
    WhatsAppReminderSheet(QWidget* caller, const Invoice& invoice, const Customer& customer, const Company& company,
                          const std::optional<BankAccount>& bankAccount);

    QLineEdit* phoneField() const { return m_phone; }
    QPlainTextEdit* messageField() const { return m_message; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* sendButton() const { return m_send; }
    // Called by showReminderSheet once the sheet is open. Until then Cancel and Send skip the
    // dismissal.
    void setSheet(BottomSheet* sheet) { m_sheet = sheet; }

    bool hasHeightForWidth() const override { return true; }
    // Gives the layout's preferred height, the same for any width.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void copyText();
    void send();

    // Carries the error messages after the sheet is dismissed; it turns null if the widget is
    // destroyed first.
    QPointer<QWidget> m_caller;
    // Borrowed: this class dismisses the sheet but does not delete it.
    BottomSheet* m_sheet = nullptr;
    QString m_subtitle;
    QLineEdit* m_phone;
    QPlainTextEdit* m_message;
    QPushButton* m_copy;
    QPushButton* m_cancel;
    QPushButton* m_send;
    QLabel* m_title;
    QLabel* m_sub;
};

}  // namespace kesto
