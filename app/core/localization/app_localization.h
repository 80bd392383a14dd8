// Interface texts in five languages. Screens ask for a text by key through kesto::tx and
// re-translate themselves when languageChanged() fires, so a language switch needs no restart.
// The tables are JSON files compiled into resources (core/localization/l10n/<code>.json).
// Language switches and lookups belong to the UI thread.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kesto {

using TranslationTable = QHash<QString, QString>;

class AppLocalization : public QObject {
    Q_OBJECT
public:
    // The one app-wide instance; loads the five tables on first use.
    static AppLocalization& instance();

    // Language-only codes in the order the application offers them: en, es, ur, ar, fr.
    static QStringList supportedLocales();
    // True when the language part of the code ("ar", "ar_SA", "ar-SA") is one of the five.
    static bool isSupported(const QString& localeName);
    // The table of a language; any other code gives the English table.
    static const TranslationTable& getTranslations(const QString& localeName);
    // Display name <-> code as the language setting stores them ("Arabic" <-> "ar");
    // unknown names give "en", unknown codes give "English".
    static QString languageCodeForName(const QString& displayName);
    static QString languageNameForCode(const QString& code);
    static bool isRtlLanguage(const QString& localeName);

    // Current language code, always one of supportedLocales().
    QString language() const { return m_language; }
    // Switches the lookup table; an unsupported code means English. Emits languageChanged()
    // only when the language really changes.
    void setLanguage(const QString& localeName);

    // The text under the key in the current table, or the key itself. There is no fall-back
    // to English inside one language: a missing key shows as the key.
    QString translate(const QString& key) const;
    bool isRTL() const;
    Qt::LayoutDirection textDirection() const;

signals:
    void languageChanged();

private:
    AppLocalization();
    QString m_language;
    const TranslationTable* m_table = nullptr;
};

// The lookup every screen uses.
QString tx(const char* key);
QString tx(const QString& key);
// Direction of the current language; screens mirror their own rows with it.
bool isRTL();
Qt::LayoutDirection textDirection();

}  // namespace kesto
