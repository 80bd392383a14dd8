/*
 * Turns an invoice into a plain-text payment reminder and hands it to the URL opener as a WhatsApp
 * link. The message builder is separate from sending, so the text passed on may be any string.
 * Sending runs one way: the typed number is reduced to digits, checked for length, percent-encoded
 * with the text into a link, then opened. The functions here keep no state between calls, and the
 * result of opening comes back as an outcome value.
 */
#include "core/services/whatsapp_reminder_service.h"

#include "core/platform/platform.h"
#include "core/utils/currency_utils.h"
#include "core/utils/document_amounts.h"

#include <cstring>
#include <exception>

namespace kesto {

namespace {

const char kSendEndpoint[] = "https://api.whatsapp.com/send";

// A missing value and a blank one both come out empty, so callers need a single isEmpty test.
QString trimmed(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

}  // namespace

QString WhatsAppReminderService::buildReminderMessage(const std::optional<BankAccount>& bankAccount,
                                                      const Company& company, const Customer& customer,
                                                      const Invoice& invoice) {
    QString out;
    // Ends each text with a newline, so an empty argument yields a blank line between paragraphs.
    auto line = [&out](const QString& text) { out += text + QLatin1Char('\n'); };
    line(QStringLiteral("INVOICE REMINDER"));
    line(QStringLiteral("================"));
    line(QStringLiteral("Dear ") + customer.name().trimmed() + QLatin1Char(','));
    line({});
    line(QStringLiteral("This is a courteous reminder regarding Invoice #") + invoice.invoiceNumber() +
         QStringLiteral(" from ") + company.name().trimmed() + QLatin1Char('.'));
    line({});
    line(QStringLiteral("Invoice Date: ") + invoice.invoiceDate());
    line(QStringLiteral("Due Date: ") + invoice.dueDate());
    // A partly paid invoice asks only for what is still owed, and says how that was reached.
    const AmountOwed owed = AmountOwed::of(invoice);
    if (owed.partlyPaid) {
        line(QStringLiteral("Invoice Total: ") + CurrencyUtils::formatPlain(invoice.currency(), owed.total));
        line(QStringLiteral("Amount Paid: ") + CurrencyUtils::formatPlain(invoice.currency(), owed.paid));
    }
    line(QStringLiteral("Total Amount Due: ") +
         CurrencyUtils::formatPlain(invoice.currency(), owed.partlyPaid ? owed.due : DocumentAmounts::of(invoice).total));
    line({});
    if (bankAccount) {
        line(QStringLiteral("Payment Details:"));
        line(QStringLiteral("Bank: ") + bankAccount->bankName());
        // A bank account without a number still prints the label, with nothing after it.
        line(QStringLiteral("Account: ") + bankAccount->accountNumber().value_or(QString()));
        line({});
    }
    line(QStringLiteral("Please let us know once the payment has been completed."));
    line(QStringLiteral("Thank you for your business."));
    line({});
    line(QStringLiteral("Regards,"));
    line(company.name().trimmed());
    if (const QString phone = trimmed(company.phone()); !phone.isEmpty()) line(QStringLiteral("Phone: ") + phone);
    if (const QString email = trimmed(company.email()); !email.isEmpty()) line(QStringLiteral("Email: ") + email);
    // Drops the newline that the last line left behind.
    return out.trimmed();
}

// Keeps ASCII digits and plus signs, then removes one prefix at most: "00 44 20-79" becomes
// "00442079" and returns "442079". Input without digits or plus signs returns an empty string.
QString WhatsAppReminderService::cleanPhoneNumber(const QString& typed) {
    QString kept;
    for (const QChar c : typed.trimmed())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')) kept.append(c);
    if (kept.startsWith(QLatin1String("00"))) return kept.mid(2);
    if (kept.startsWith(QLatin1Char('+'))) return kept.mid(1);
    return kept;
}

QByteArray WhatsAppReminderService::percentEncode(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up are negative, and shifting one would index
        // outside the hex table.
        const auto b = static_cast<unsigned char>(ch);
        // strchr also matches the terminating null, so a zero byte is excluded first and becomes
        // %00.
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                           (b != 0 && std::strchr("-_.!~*'()", b) != nullptr);
        if (plain) {
            out.append(char(b));
        } else {
            out.append('%');
            // High four bits first, then the low four: "é" is C3 A9 in UTF-8 and becomes %C3%A9.
            out.append(hex[b >> 4]);
            out.append(hex[b & 0xF]);
        }
    }
    return out;
}

QUrl WhatsAppReminderService::sendLink(const QString& cleanedPhone, const QString& text) {
    const QByteArray encoded = QByteArray(kSendEndpoint) + "?phone=" + percentEncode(cleanedPhone) +
                               "&text=" + percentEncode(text);
    // The bytes are already encoded, so they are parsed as they stand; an "&" in the message stays
    // %26 and does not start another parameter.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

WhatsAppReminderService::SendResult WhatsAppReminderService::send(const QString& phoneText, const QString& message) {
    return sendCleaned(cleanPhoneNumber(phoneText.trimmed()), message);
}

WhatsAppReminderService::SendResult WhatsAppReminderService::sendCleaned(const QString& phone, const QString& message) {
    // Counts characters of the cleaned number, so five are refused and six pass; nothing is opened
    // on refusal.
    if (phone.size() < minimumPhoneLength) return {SendOutcome::invalidPhone, {}};
    try {
        if (!Platform::urlLauncher().open(sendLink(phone, message))) return {SendOutcome::couldNotOpen, {}};
    } catch (const std::exception& e) {
        // Copies the description, since the exception's own text does not outlive the handler.
        return {SendOutcome::failed, QString::fromUtf8(e.what())};
    }
    return {SendOutcome::opened, {}};
}

}  // namespace kesto
