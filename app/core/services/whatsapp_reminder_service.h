// Payment reminders sent through WhatsApp: the message, the phone number as the send link
// wants it, and the link itself. Nothing is sent from here; WhatsApp opens with the text ready.
#pragma once

#include "core/database/app_database.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>
#include <optional>

class QWidget;

namespace kesto {

class WhatsAppReminderService {
public:
    static QString buildReminderMessage(const std::optional<BankAccount>& bankAccount, const Company& company,
                                        const Customer& customer, const Invoice& invoice);

    // Digits (and any inner "+") with one leading "00" or "+" dropped.
    static QString cleanPhoneNumber(const QString& typed);

    // UTF-8, every byte outside letters, digits and - _ . ! ~ * ' ( ) as %XX.
    static QByteArray percentEncode(const QString& text);

    // The web send link; both values are fully encoded so neither can add or change a key.
    static QUrl sendLink(const QString& cleanedPhone, const QString& text);

    static constexpr int minimumPhoneLength = 6;

    enum class SendOutcome { invalidPhone, opened, couldNotOpen, failed };
    struct SendResult {
        SendOutcome outcome;
        QString error;  // the description when opening failed with an error
    };
    // Cleans the trimmed phone text, refuses short numbers, opens the link with the URL opener.
    static SendResult send(const QString& phoneText, const QString& message);
    // The same for a number cleanPhoneNumber already gave: it is not cleaned a second time
    // (that would drop a second leading "00").
    static SendResult sendCleaned(const QString& cleanedPhone, const QString& message);

    // The reminder sheet over `parent`; the future completes when the sheet closes. Built in
    // the UI layer (features/invoices/widgets/whatsapp_reminder_sheet.cpp).
    static QFuture<void> showReminderSheet(QWidget* parent, const Invoice& invoice, const Customer& customer,
                                           const Company& company, const std::optional<BankAccount>& bankAccount);
};

}  // namespace kesto
