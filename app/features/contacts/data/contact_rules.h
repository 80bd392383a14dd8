// Checks and filters of the contact screens, kept apart from the widgets so they are tested
// headless.
#pragma once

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

// What a contact's avatar shows: the first character in upper case, "?" for an empty name.
QString avatarLetter(const QString& name);

}  // namespace kesto
