/*
 * Loads the texts of all supported languages from JSON resources once and answers lookups from the
 * table of the current language. The position of a language in kLanguages is also the position of
 * its table, so a locale name is cut to its language part, turned into an index and used for both.
 * The loaded tables never change, and switching language only moves a pointer to another one. The
 * free functions at the end all go through the single AppLocalization instance.
 */
#include "core/localization/app_localization.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDebug>

#include <array>

// Resources of a static library are only registered when asked for by name.
static void initLocalizationResources() { Q_INIT_RESOURCE(localization); }

namespace kesto {

namespace {

struct Language {
    const char* code;
    const char* displayName;
};

// The first entry is the fallback for unknown languages and the language at start. A new entry
// needs a larger array size and its own JSON file, and a right-to-left one must also be added to
// isRtlLanguage.
constexpr std::array<Language, 5> kLanguages{{
    {"en", "English"},
    {"es", "Spanish"},
    {"ur", "Urdu"},
    {"ar", "Arabic"},
    {"fr", "French"},
}};

// "ar_SA" and "AR-sa" both give "ar"; a name without a separator is only put in lower case.
QString languagePart(const QString& localeName) {
    qsizetype cut = localeName.indexOf(QLatin1Char('_'));
    if (cut < 0) cut = localeName.indexOf(QLatin1Char('-'));
    return (cut < 0 ? localeName : localeName.left(cut)).toLower();
}

// Reads one JSON object of key -> text into `table`; false when the file is missing or unreadable.
bool loadFile(const QString& path, TranslationTable& table) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // False for broken JSON and also for a valid document whose top level is an array.
    if (!doc.isObject()) {
        qWarning().noquote() << "[AppLocalization] Unreadable translation table" << path << error.errorString();
        return false;
    }
    const QJsonObject object = doc.object();
    // The table may already hold the keys of earlier files, so their number is counted in.
    table.reserve(table.size() + object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A QJsonObject holds each key once, so a clash is with a file loaded earlier: the main
        // table wins over topics, and a topic over those later in name order. A value that is not
        // a string is stored as an empty text.
        if (table.contains(it.key()))
            qWarning().noquote() << "[AppLocalization] Key" << it.key() << "given twice, kept the first, in" << path;
        else
            table.insert(it.key(), it.value().toString());
    }
    return true;
}

// The main table l10n/<code>.json, then each topic's l10n/<topic>/<code>.json in name order, so
// every feature keeps its own texts in a file of its own.
TranslationTable loadTable(const char* code) {
    const QString root = QStringLiteral(":/core/localization/l10n");
    const QString fileName = QStringLiteral("%1.json").arg(QLatin1String(code));
    TranslationTable table;
    if (!loadFile(root + QLatin1Char('/') + fileName, table))
        qWarning().noquote() << "[AppLocalization] Missing translation table" << fileName;
    const QStringList topics = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& topic : topics) {
        const QString path = root + QLatin1Char('/') + topic + QLatin1Char('/') + fileName;
        // A topic may lack a language without a warning; its keys then show as themselves.
        if (QFile::exists(path)) loadFile(path, table);
    }
    return table;
}

struct Tables {
    std::array<TranslationTable, kLanguages.size()> byLanguage;
    Tables() {
        // Must come before the first loadTable, because the ":/" paths cannot be found until the
        // resources are registered.
        initLocalizationResources();
        for (size_t i = 0; i < kLanguages.size(); ++i) byLanguage[i] = loadTable(kLanguages[i].code);
    }
};

// Built on the first call and kept until the program ends, so pointers and references to its
// tables stay valid while the application runs.
const Tables& tables() {
    static const Tables instance;
    return instance;
}

// Index into kLanguages, English for anything unsupported.
size_t languageIndex(const QString& localeName) {
    const QString code = languagePart(localeName);
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (code == QLatin1String(kLanguages[i].code)) return i;
    }
    return 0;
}

}  // namespace

// Starts in English. Calling tables() here loads every language, and finishes building them before
// this object, so they are also destroyed after it.
AppLocalization::AppLocalization()
    : m_language(QString::fromLatin1(kLanguages[0].code)), m_table(&tables().byLanguage[0]) {}

AppLocalization& AppLocalization::instance() {
    static AppLocalization localization;
    return localization;
}

QStringList AppLocalization::supportedLocales() {
    QStringList codes;
    for (const Language& language : kLanguages) codes << QString::fromLatin1(language.code);
    return codes;
}

bool AppLocalization::isSupported(const QString& localeName) {
    return supportedLocales().contains(languagePart(localeName));
}

const TranslationTable& AppLocalization::getTranslations(const QString& localeName) {
    return tables().byLanguage[languageIndex(localeName)];
}

// The name must match exactly, including case: "arabic" gives "en".
QString AppLocalization::languageCodeForName(const QString& displayName) {
    for (const Language& language : kLanguages) {
        if (displayName == QLatin1String(language.displayName)) return QString::fromLatin1(language.code);
    }
    return QString::fromLatin1(kLanguages[0].code);
}

// The code is compared whole, without languagePart, so callers pass "ar" and not "ar_SA".
QString AppLocalization::languageNameForCode(const QString& code) {
    for (const Language& language : kLanguages) {
        if (code == QLatin1String(language.code)) return QString::fromLatin1(language.displayName);
    }
    return QString::fromLatin1(kLanguages[0].displayName);
}

bool AppLocalization::isRtlLanguage(const QString& localeName) {
    const QString code = languagePart(localeName);
    return code == QLatin1String("ar") || code == QLatin1String("ur");
}

void AppLocalization::setLanguage(const QString& localeName) {
    const size_t index = languageIndex(localeName);
    const QString code = QString::fromLatin1(kLanguages[index].code);
    // Compares the resolved code, so going from "en" to "en_US" or to an unsupported language
    // emits nothing.
    if (code == m_language) return;
    m_language = code;
    m_table = &tables().byLanguage[index];
    // Emitted last, so that slots calling tx() already read the new table.
    emit languageChanged();
}

// A key stored with an empty text gives that empty text; only an absent key comes back as itself.
QString AppLocalization::translate(const QString& key) const {
    const auto it = m_table->constFind(key);
    return it == m_table->constEnd() ? key : it.value();
}

bool AppLocalization::isRTL() const { return isRtlLanguage(m_language); }

Qt::LayoutDirection AppLocalization::textDirection() const {
    return isRTL() ? Qt::RightToLeft : Qt::LeftToRight;
}

QString tx(const char* key) { return AppLocalization::instance().translate(QString::fromUtf8(key)); }

QString tx(const QString& key) { return AppLocalization::instance().translate(key); }

bool isRTL() { return AppLocalization::instance().isRTL(); }

Qt::LayoutDirection textDirection() { return AppLocalization::instance().textDirection(); }

}  // namespace kesto
