/*
 * Turns one embedded JSON file into the two legal documents, filling in the support contacts on
 * the way. Each document is built at its first request and kept until the program ends, so the
 * references handed out stay valid. Missing or wrongly typed entries become empty texts, empty
 * lists or unset options, so a damaged file changes what a page shows but raises no error.
 */
#include "features/settings/data/legal_texts.h"

#include "core/config.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The texts live in a static library, so their resource is registered by hand before the first
// read; Q_INIT_RESOURCE has to be called from the global namespace.
static void registerLegalTextsResource() { Q_INIT_RESOURCE(legal_texts); }

namespace kesto {

namespace {

// Works on its own copy and replaces each placeholder wherever it occurs. A placeholder not named
// here stays in the text as it is.
QString filledIn(QString text) {
    text.replace(QStringLiteral("{site}"), supportPage().toString());
    text.replace(QStringLiteral("{host}"), supportWebsiteHost());
    text.replace(QStringLiteral("{email}"), QString::fromUtf8(config::supportEmail));
    text.replace(QStringLiteral("{phone}"), QString::fromUtf8(config::supportPhone));
    return text;
}

// A missing key or a value that is not a string gives none, while an empty string is kept as a set
// but empty text.
std::optional<QString> optionalText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(filledIn(v.toString())) : std::nullopt;
}

// A value that is not an array gives an empty list. An entry that is not a string becomes an empty
// line and is not dropped.
QStringList texts(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& v : value.toArray()) out << filledIn(v.toString());
    return out;
}

LegalDocument documentFrom(const QJsonObject& o) {
    LegalDocument d;
    d.title = filledIn(o.value(QLatin1String("title")).toString());
    d.bannerTitle = filledIn(o.value(QLatin1String("bannerTitle")).toString());
    d.bannerLines = texts(o.value(QLatin1String("bannerLines")));
    d.bannerBadge = optionalText(o, "bannerBadge");
    for (const QJsonValue& v : o.value(QLatin1String("sections")).toArray()) {
        const QJsonObject s = v.toObject();
        // The values follow the field order of LegalSection, so a field added there must be added
        // at the same place here. The number has to be a JSON string: toString() gives an empty
        // text for a JSON number.
        d.sections.append(LegalSection{s.value(QLatin1String("number")).toString(), filledIn(s.value(QLatin1String("title")).toString()),
                                       filledIn(s.value(QLatin1String("body")).toString()), texts(s.value(QLatin1String("bullets"))),
                                       optionalText(s, "note"), s.value(QLatin1String("highlighted")).toBool(),
                                       optionalText(s, "highlightText")});
    }
    d.closing = optionalText(o, "closing");
    return d;
}

// Both documents, read once. A resource that cannot be read gives empty pages, not a crash.
const QJsonObject& legalTexts() {
    // A function-local static is initialised once even when several threads arrive together. The
    // registration has to come before the open, or the resource path is not found.
    static const QJsonObject all = [] {
        registerLegalTextsResource();
        QFile file(QStringLiteral(":/kesto/settings/legal_texts.json"));
        // A failed open and malformed JSON both end as a null document, which triggers the warning
        // and then yields an empty object.
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
        if (!doc.isObject()) qWarning().noquote() << "[LegalTexts] " + file.fileName() + " cannot be read";
        return doc.object();
    }();
    return all;
}

}  // namespace

QString supportWebsiteHost() { return QString::fromUtf8(config::supportWebsiteHost); }

// The path is appended as it is, so it has to begin with a slash.
QUrl supportPage(const QString& path) { return QUrl(QStringLiteral("https://") + supportWebsiteHost() + path); }

const LegalDocument& privacyPolicy() {
    static const LegalDocument document = documentFrom(legalTexts().value(QLatin1String("privacyPolicy")).toObject());
    return document;
}

const LegalDocument& termsOfService() {
    static const LegalDocument document = documentFrom(legalTexts().value(QLatin1String("terms")).toObject());
    return document;
}

}  // namespace kesto
