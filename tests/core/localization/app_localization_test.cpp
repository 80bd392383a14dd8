/*
 * Checks the translation tables and the process-wide language switch that tx(), isRTL() and
 * textDirection() read from. Some tests change the current language and watch the lookups and the
 * change signal, while others compare the tables with each other, using English as the reference.
 * The last part scans the application sources for literal tx() keys and looks them up in the
 * English table. Since the table tests force equal key sets, a key found in English exists in the
 * other languages too.
 */
#include "core/localization/app_localization.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kesto;

namespace {

// Every test starts and ends in English, since the instance is shared by the whole process.
class AppLocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { AppLocalization::instance().setLanguage(QStringLiteral("en")); }
    // Runs even when a fatal assertion ends a test early, so a language left set halfway through
    // doesn't leak into the next test.
    void TearDown() override { AppLocalization::instance().setLanguage(QStringLiteral("en")); }
};

TEST_F(AppLocalizationTest, SupportedLocalesInOfferedOrder) {
    EXPECT_EQ(AppLocalization::supportedLocales(),
              (QStringList{"en", "es", "ur", "ar", "fr"}));
    // A region suffix is accepted after either an underscore or a hyphen; only the language part
    // decides.
    EXPECT_TRUE(AppLocalization::isSupported("ar_SA"));
    EXPECT_TRUE(AppLocalization::isSupported("fr-CA"));
    EXPECT_FALSE(AppLocalization::isSupported("de"));
    EXPECT_FALSE(AppLocalization::isSupported(""));
}

TEST_F(AppLocalizationTest, LookupFallsBackToTheKey) {
    EXPECT_EQ(tx("save"), "Save");
    EXPECT_EQ(tx(QStringLiteral("chart_of_accounts")), "Chart of Accounts");
    EXPECT_EQ(tx("no_such_key_anywhere"), "no_such_key_anywhere");
    EXPECT_EQ(tx(""), "");
}

TEST_F(AppLocalizationTest, UnsupportedLanguageGivesEnglish) {
    // Compares addresses, not contents: an unsupported code must return the English table itself.
    // The key comparison test further down relies on this to detect a fallback.
    EXPECT_EQ(&AppLocalization::getTranslations("de"), &AppLocalization::getTranslations("en"));
    AppLocalization::instance().setLanguage("de");
    // The language reported is the one in effect, not the unsupported code that was requested.
    EXPECT_EQ(AppLocalization::instance().language(), "en");
    EXPECT_EQ(tx("save"), "Save");
}

TEST_F(AppLocalizationTest, RightToLeftOnlyForArabicAndUrdu) {
    const struct {
        const char* code;
        bool rtl;
    } cases[] = {{"en", false}, {"es", false}, {"ur", true}, {"ar", true}, {"fr", false}};
    for (const auto& c : cases) {
        AppLocalization::instance().setLanguage(c.code);
        EXPECT_EQ(AppLocalization::instance().language(), c.code);
        // isRTL() and textDirection() follow the current language, whereas isRtlLanguage() judges
        // the code it is given, so all three must agree after each switch.
        EXPECT_EQ(isRTL(), c.rtl) << c.code;
        EXPECT_EQ(textDirection(), c.rtl ? Qt::RightToLeft : Qt::LeftToRight) << c.code;
        EXPECT_EQ(AppLocalization::isRtlLanguage(c.code), c.rtl) << c.code;
    }
    EXPECT_TRUE(AppLocalization::isRtlLanguage("ar_EG"));
    EXPECT_FALSE(AppLocalization::isRtlLanguage("de"));
}

TEST_F(AppLocalizationTest, SwitchingLanguageSignalsOnlyOnRealChange) {
    AppLocalization& l10n = AppLocalization::instance();
    QSignalSpy spy(&l10n, &AppLocalization::languageChanged);
    // SetUp already chose English, so this is no change and must stay silent.
    l10n.setLanguage("en");
    EXPECT_EQ(spy.count(), 0);
    l10n.setLanguage("ar");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(isRTL());
    // The region is dropped before comparing, so ar_SA counts as the Arabic already in use and the
    // count stays at 1.
    l10n.setLanguage("ar_SA");
    EXPECT_EQ(spy.count(), 1);
    // An unknown code falls back to English, which is a real change from Arabic and so raises the
    // count to 2.
    l10n.setLanguage("xx");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(l10n.language(), "en");
}

TEST_F(AppLocalizationTest, DisplayNamesMapToCodesBothWays) {
    const struct {
        const char* name;
        const char* code;
    } cases[] = {{"English", "en"}, {"Spanish", "es"}, {"Urdu", "ur"}, {"Arabic", "ar"}, {"French", "fr"}};
    for (const auto& c : cases) {
        EXPECT_EQ(AppLocalization::languageCodeForName(c.name), c.code);
        EXPECT_EQ(AppLocalization::languageNameForCode(c.code), c.name);
    }
    EXPECT_EQ(AppLocalization::languageCodeForName("German"), "en");
    // Names match by exact case, so a lower-case name is treated as unknown and gives English.
    EXPECT_EQ(AppLocalization::languageCodeForName("arabic"), "en");
    EXPECT_EQ(AppLocalization::languageNameForCode("de"), "English");
}

// Keys are lower-case words joined by underscores, every value is real text, and all five
// tables hold exactly the same keys.
TEST_F(AppLocalizationTest, AllTablesHoldTheSameKeysWithRealText) {
    const TranslationTable& en = AppLocalization::getTranslations("en");
    // Fatal, because a nearly empty English table would let the comparisons below pass while
    // checking very little.
    ASSERT_GT(en.size(), 300);
    // Accepts save and trial_balance, but rejects capitals, a leading or trailing underscore and
    // two underscores in a row.
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$"));
    const QList<QString> enKeys = en.keys();
    const QSet<QString> expected(enKeys.begin(), enKeys.end());
    for (const QString& code : AppLocalization::supportedLocales()) {
        const TranslationTable& table = AppLocalization::getTranslations(code);
        if (code != "en") {
            EXPECT_NE(&table, &en) << code.toStdString() << " fell back to English";
        }
        const QList<QString> keys = table.keys();
        const QSet<QString> actual(keys.begin(), keys.end());
        // subtract() changes the set it is called on, so it works on a copy and expected stays
        // intact for the next language. Subtracting in both directions separates missing keys from
        // extra ones, and comparing lists makes a failure print the keys themselves.
        EXPECT_EQ(QStringList(QSet(expected).subtract(actual).values()), QStringList())
            << "missing in " << code.toStdString();
        EXPECT_EQ(QStringList(QSet(actual).subtract(expected).values()), QStringList())
            << "extra in " << code.toStdString();
        for (auto it = table.begin(); it != table.end(); ++it) {
            EXPECT_TRUE(keyPattern.match(it.key()).hasMatch()) << it.key().toStdString();
            EXPECT_FALSE(it.value().trimmed().isEmpty()) << code.toStdString() << ": " << it.key().toStdString();
        }
    }
}

// Screens substitute {name} markers; a translation that drops or renames one breaks the message.
TEST_F(AppLocalizationTest, TranslationsKeepThePlaceholders) {
    static const QRegularExpression marker(QStringLiteral("\\{[a-z_]+\\}"));
    const auto markers = [](const QString& text) {
        QStringList found;
        for (auto it = marker.globalMatch(text); it.hasNext();) found << it.next().captured();
        // Translations may put the markers in a different order, so they are sorted before
        // comparing. Repeats are kept, so a marker used twice in English must appear twice in the
        // translation.
        found.sort();
        return found;
    };
    const TranslationTable& en = AppLocalization::getTranslations("en");
    // Proves on a known message that the pattern finds markers. If it matched nothing, the loop
    // below would compare empty lists and pass.
    EXPECT_EQ(markers(en.value("insufficient_stock")),
              (QStringList{"{available}", "{product}", "{required}"}));
    for (const QString& code : AppLocalization::supportedLocales()) {
        const TranslationTable& table = AppLocalization::getTranslations(code);
        for (auto it = en.begin(); it != en.end(); ++it) {
            EXPECT_EQ(markers(table.value(it.key())), markers(it.value()))
                << code.toStdString() << ": " << it.key().toStdString();
        }
    }
}

// Arabic and Urdu are written in their own script; an entry without a single Arabic-script
// letter is an English text left untranslated.
TEST_F(AppLocalizationTest, RightToLeftTablesAreInArabicScript) {
    const auto hasArabicScript = [](const QString& text) {
        for (const QChar c : text) {
            // U+0600 to U+06FF is the Arabic block, which also holds the extra letters Urdu uses.
            // One such character is enough, so a text that mixes in Latin words still passes.
            if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
        }
        return false;
    };
    for (const char* code : {"ar", "ur"}) {
        const TranslationTable& table = AppLocalization::getTranslations(code);
        for (auto it = table.begin(); it != table.end(); ++it) {
            EXPECT_TRUE(hasArabicScript(it.value())) << code << ": " << it.key().toStdString();
        }
    }
}

TEST_F(AppLocalizationTest, SwitchingLanguageChangesEveryLookup) {
    AppLocalization& l10n = AppLocalization::instance();
    QSignalSpy spy(&l10n, &AppLocalization::languageChanged);
    int expectedSignals = 0;
    for (const QString& code : AppLocalization::supportedLocales()) {
        l10n.setLanguage(code);
        // English adds no signal because it comes first in the list and is already current. Each
        // of the four other languages adds one, so the count ends at 4; moving English later in
        // the list would break this reckoning.
        if (code != "en") ++expectedSignals;
        EXPECT_EQ(spy.count(), expectedSignals) << code.toStdString();
        const TranslationTable& table = AppLocalization::getTranslations(code);
        EXPECT_EQ(tx("save"), table.value("save")) << code.toStdString();
        EXPECT_EQ(tx("trial_balance"), table.value("trial_balance")) << code.toStdString();
        if (code != "en") {
            // Comparing with the language's own table would also pass if that table held English
            // text, so the result must differ from the English wording as well.
            EXPECT_NE(tx("save"), "Save") << code.toStdString();
            EXPECT_NE(tx("chart_of_accounts"), "Chart of Accounts") << code.toStdString();
        }
        EXPECT_EQ(tx("no_such_key_anywhere"), "no_such_key_anywhere") << code.toStdString();
    }
    l10n.setLanguage("es");
    EXPECT_EQ(tx("save"), "Guardar");
    l10n.setLanguage("ar");
    EXPECT_EQ(tx("debit"), QString::fromUtf8("مدين"));
}

// Keys passed as literals to tx(...) in the given source text.
QStringList literalKeys(const QString& source) {
    // The word boundary keeps ctx( from matching while kesto::tx( still does, and \s* lets the key
    // sit on the next line. The closing quote is written \" because a bare quote after the
    // parenthesis would end the raw string early.
    static const QRegularExpression call(
        QStringLiteral(R"(\btx\(\s*(?:QStringLiteral\(\s*)?"((?:[^"\\]|\\.)*)\")"));
    QStringList keys;
    // Group 1 is the text between the quotes, with any escapes left as written in the source.
    for (auto it = call.globalMatch(source); it.hasNext();) keys << it.next().captured(1);
    return keys;
}

TEST_F(AppLocalizationTest, KeyScannerFindsLiteralCalls) {
    // Covers a plain literal, a QStringLiteral with spaces, a longer function name ending in tx, a
    // variable argument and a key after a line break. Only the first, second and last yield keys.
    const QString sample = QStringLiteral(
        "label->setText(tx(\"dashboard\"));\n"
        "auto t = kesto::tx( QStringLiteral(\"save\") );\n"
        "ctx(\"not_a_key\"); tx(variableKey); tx(\n  \"mark_as_paid\");\n");
    EXPECT_EQ(literalKeys(sample), (QStringList{"dashboard", "save", "mark_as_paid"}));
}

// Every key a source file under app/ asks for must exist, or the screen shows a raw key.
TEST_F(AppLocalizationTest, EveryKeyUsedInTheSourcesExists) {
    // The path is joined at compile time, so KESTO_TEST_SOURCE_DIR has to be defined as a string
    // literal.
    const QDir appDir(QStringLiteral(KESTO_TEST_SOURCE_DIR "/../app"));
    ASSERT_TRUE(appDir.exists()) << appDir.path().toStdString();
    const TranslationTable& en = AppLocalization::getTranslations("en");
    int files = 0;
    // Missing keys are gathered with their file and reported together, so one run shows them all.
    QStringList missing;
    QDirIterator it(appDir.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        for (const QString& key : literalKeys(QString::fromUtf8(file.readAll()))) {
            if (!en.contains(key)) missing << appDir.relativeFilePath(file.fileName()) + ": " + key;
        }
    }
    // Without this, a scan that found no source files would pass with nothing checked.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

}  // namespace
