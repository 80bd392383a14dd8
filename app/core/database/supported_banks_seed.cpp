/*
 * Reads the built-in bank list from its JSON resource into seeds, all or nothing.
 * loadSupportedBankSeeds registers and reads the resource, then hands the bytes to
 * parseSupportedBankSeeds, which checks the entries in order. The first problem goes to fail,
 * which throws, so a partial list is not returned.
 */
#include "core/database/supported_banks_seed.h"

#include "core/database/supported_banks_resource.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <stdexcept>

namespace kesto {

namespace {

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(QStringLiteral("Supported banks list: %1").arg(why).toStdString());
}

// A missing key yields an undefined value, which is not a string, so it fails just like a wrong
// type; an empty string passes. `index` counts from 0 and the message from 1, so index 0 is
// reported as entry 1.
QString requiredText(const QJsonObject& entry, const QString& key, qsizetype index) {
    const QJsonValue value = entry.value(key);
    if (!value.isString()) fail(QStringLiteral("entry %1 lacks the text \"%2\"").arg(index + 1).arg(key));
    return value.toString();
}

}  // namespace

QList<SupportedBankSeed> parseSupportedBankSeeds(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Checked before isArray: a failed parse gives a null document, which would be reported as
    // "not an array" and lose the offset.
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("not valid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isArray()) fail(QStringLiteral("the document is not an array"));

    const QJsonArray entries = document.array();
    if (entries.isEmpty()) fail(QStringLiteral("the list is empty"));
    QList<SupportedBankSeed> seeds;
    seeds.reserve(entries.size());
    QSet<QString> names;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).isObject()) fail(QStringLiteral("entry %1 is not an object").arg(i + 1));
        const QJsonObject entry = entries.at(i).toObject();
        SupportedBankSeed seed;
        seed.name = requiredText(entry, QStringLiteral("name"), i);
        seed.country = requiredText(entry, QStringLiteral("country"), i);
        if (seed.name.isEmpty() || seed.country.isEmpty())
            fail(QStringLiteral("entry %1 has an empty name or country").arg(i + 1));
        // Leaving the key out gives no logo; a key that is present must hold a string, so a JSON
        // null fails.
        if (entry.contains(QStringLiteral("logoUrl")))
            seed.logoUrl = requiredText(entry, QStringLiteral("logoUrl"), i);
        seed.swiftCode = requiredText(entry, QStringLiteral("swiftCode"), i);
        seed.bankType = requiredText(entry, QStringLiteral("bankType"), i);
        seed.website = requiredText(entry, QStringLiteral("website"), i);
        // The name is the row's key: a repeated name would silently drop a bank when seeding.
        if (names.contains(seed.name)) fail(QStringLiteral("the name \"%1\" appears twice").arg(seed.name));
        // Has to come before the move below, which leaves seed.name unspecified.
        names.insert(seed.name);
        seeds.append(std::move(seed));
    }
    return seeds;
}

QList<SupportedBankSeed> loadSupportedBankSeeds() {
    // The file can be opened by its resource path only after this registration.
    initSupportedBanksResource();
    QFile file(QString::fromLatin1(kSupportedBanksResourcePath));
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("the resource %1 is missing").arg(file.fileName()));
    return parseSupportedBankSeeds(file.readAll());
}

}  // namespace kesto
