/*
 * Gives the contact screens their rules as plain functions of their arguments: the e-mail check,
 * the search, the reduction of customers and suppliers to one row type, and the avatar letter.
 * filterContacts() applies contactMatchesSearch() to each row.
 */
#include "features/contacts/data/contact_rules.h"

#include <QRegularExpression>

namespace kesto {

bool isValidEmail(const QString& email) {
    // anchoredPattern ends in \z: "$" would also accept a final line break. Without the
    // Unicode option \w is [A-Za-z0-9_].
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([\w.-]+@([\w-]+\.)+[\w-]{2,4})")));
    return pattern.match(email).hasMatch();
}

bool contactMatchesSearch(const QString& name, const std::optional<QString>& phone, const QString& search) {
    const QString needle = search.toLower();
    if (needle.isEmpty()) return true;
    if (name.toLower().contains(needle)) return true;
    // A contact without a phone can match by name only.
    return phone && phone->toLower().contains(needle);
}

ContactSummary contactSummary(const Customer& c) {
    return {c.id(), c.name(), c.email().value_or(QString()), c.phone().value_or(QString())};
}

ContactSummary contactSummary(const Supplier& s) {
    return {s.id(), s.name(), s.email().value_or(QString()), s.phone().value_or(QString())};
}

QList<ContactSummary> filterContacts(const QList<ContactSummary>& contacts, const QString& search) {
    QList<ContactSummary> kept;
    for (const ContactSummary& c : contacts)
        if (contactMatchesSearch(c.name, c.phone, search)) kept.append(c);
    return kept;
}

QString contactKindForLocation(const QString& location) {
    // The closing slash counts: a location ending in "/suppliers" gives the customer kind.
    return location.contains(QStringLiteral("/suppliers/")) ? supplierKind : customerKind;
}

QString avatarLetter(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("?");
    // A surrogate pair is one character to the reader.
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

}  // namespace kesto
