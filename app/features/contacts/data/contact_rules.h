// Checks and filters of the contact screens, kept apart from the widgets so they are tested
// headless.
#pragma once

#include "core/database/app_database.h"

#include <QList>
#include <QString>
#include <optional>

namespace kesto {

inline const QString customerKind = QStringLiteral("customer");
inline const QString supplierKind = QStringLiteral("supplier");

// Letters, digits, "_", "-" and "." before the at sign, dot-terminated labels after it and a
// last part of two to four such characters. ASCII letters and digits only; the whole text must
// match (a trailing line break too).
bool isValidEmail(const QString& email);

// The lists' search: the lower-cased text, untrimmed, as a substring of the lower-cased name
// or phone. An empty text keeps everything; the e-mail is never searched.
bool contactMatchesSearch(const QString& name, const std::optional<QString>& phone, const QString& search);

// A list row reduced to its four texts; an absent e-mail or phone is the empty text.
struct ContactSummary {
    QString id, name, email, phone;
    bool operator==(const ContactSummary&) const = default;
};
ContactSummary contactSummary(const Customer& customer);
ContactSummary contactSummary(const Supplier& supplier);
// The rows the search keeps, in the given order.
QList<ContactSummary> filterContacts(const QList<ContactSummary>& contacts, const QString& search);

// The kind a detail location belongs to: "supplier" under "/suppliers/", else "customer".
QString contactKindForLocation(const QString& location);

// What a contact's avatar shows: the first character in upper case, "?" for an empty name.
QString avatarLetter(const QString& name);

}  // namespace kesto
