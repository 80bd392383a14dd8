/*
 * Checks the built-in list of supported banks in two ways: the loaded list is compared with fixed
 * expectations, and the parser is fed broken JSON that it has to refuse. The list tests share one
 * copy held by seeds(), and findSeed() searches that copy by name. Totals, block sizes and type
 * counts are written out as literals, so adding, moving or retyping a bank means updating several
 * tables here together.
 */
#include "core/database/supported_banks_seed.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kesto;

namespace {

// The local static is loaded on the first call and kept until the process ends, so references and
// pointers into the list stay valid across tests. If loading throws, the static stays
// uninitialised and the next call tries again.
const QList<SupportedBankSeed>& seeds() {
    static const QList<SupportedBankSeed> list = loadSupportedBankSeeds();
    return list;
}

// Returns a pointer into the list shared by seeds(), not a copy, and null when no name is exactly
// equal, so callers check before dereferencing.
const SupportedBankSeed* findSeed(const QString& name) {
    for (const SupportedBankSeed& seed : seeds())
        if (seed.name == name) return &seed;
    return nullptr;
}

}  // namespace

TEST(SupportedBankSeeds, ListHasEveryBankOnceInCountryBlocks) {
    const QList<SupportedBankSeed>& list = seeds();
    ASSERT_EQ(list.size(), 177);

    // A set drops repeats, so two banks with the same name would leave fewer than 177 entries.
    QSet<QString> names;
    for (const SupportedBankSeed& seed : list) names.insert(seed.name);
    EXPECT_EQ(names.size(), 177);

    // Countries come in contiguous blocks, in this order and of these sizes.
    const QList<std::pair<QString, int>> blocks = {
        {"Pakistan", 24}, {"UAE", 10},      {"Saudi Arabia", 10}, {"USA", 10},      {"UK", 10},
        {"India", 10},    {"Canada", 8},    {"Australia", 8},     {"Qatar", 6},     {"Kuwait", 7},
        {"Oman", 6},      {"Bahrain", 6},   {"Bangladesh", 8},    {"Malaysia", 7},  {"Singapore", 5},
        {"Germany", 7},   {"France", 6},    {"Turkey", 8},        {"Egypt", 7},     {"South Africa", 7},
        {"Nigeria", 7},
    };
    // The row index runs on across blocks instead of restarting: Pakistan covers rows 0 to 23, UAE
    // 24 to 33, and so on. A bank placed in the wrong block therefore fails at its exact row.
    qsizetype row = 0;
    for (const auto& [country, count] : blocks) {
        for (int i = 0; i < count; ++i, ++row) {
            // Ends the test before list[row] could read past the end if the block sizes add up to
            // more than the list holds.
            ASSERT_LT(row, list.size());
            EXPECT_EQ(list[row].country, country) << "row " << row + 1;
        }
    }
    EXPECT_EQ(row, list.size());
}

TEST(SupportedBankSeeds, BankTypeCounts) {
    QMap<QString, int> counts;
    // operator[] inserts a zero for a type not seen before, so an unexpected or misspelt type
    // becomes an extra key and fails the map comparison below. The expected counts add up to 177.
    for (const SupportedBankSeed& seed : seeds()) ++counts[seed.bankType];
    const QMap<QString, int> expected = {
        {"Commercial", 103}, {"Islamic", 24},         {"Government", 17},       {"Digital", 15},
        {"Cooperative", 4},  {"Digital/Microfinance", 2}, {"Foreign", 2},       {"Investment/Retail", 2},
        {"Regional", 2},     {"Islamic/Commercial", 1},   {"Provincial", 1},    {"Microfinance", 1},
        {"Agricultural", 1}, {"Savings", 1},              {"Retail/Digital", 1},
    };
    EXPECT_EQ(counts, expected);
}

TEST(SupportedBankSeeds, ExactEntries) {
    // Fields are given in the order name, country, logo, SWIFT code, type, website. An absent logo
    // is nullopt, while an absent code is an empty string.
    const QList<SupportedBankSeed> cases = {
        {"Easypaisa Digital Bank", "Pakistan", QString("https://easypaisa.com.pk/favicon.ico"), "",
         "Digital/Microfinance", "https://easypaisa.com.pk"},
        {"Mobilink Microfinance Bank (JazzCash)", "Pakistan", QString("https://www.mobilinkbank.com/favicon.ico"),
         "TMFBPKKA", "Digital/Microfinance", "https://www.mobilinkbank.com"},
        {"First Abu Dhabi Bank (FAB)", "UAE", std::nullopt, "NBADAEAA", "Commercial", "https://www.bankfab.com"},
        {"National Australia Bank (NAB)", "Australia", std::nullopt, "NATAAU3303M", "Commercial",
         "https://www.nab.com.au"},
        {"Crédit Agricole", "France", std::nullopt, "AGRIFRPP", "Cooperative", "https://www.credit-agricole.fr"},
        {"Türkiye İş Bankası (İşbank)", "Turkey", std::nullopt, "ISBKTRIS", "Commercial",
         "https://www.isbank.com.tr"},
        {"VakıfBank", "Turkey", std::nullopt, "TVBATR2A", "Government", "https://www.vakifbank.com.tr"},
        {"Sparkasse (Savings Banks)", "Germany", std::nullopt, "", "Savings", "https://www.sparkasse.de"},
        {"Stanbic IBTC Bank", "Nigeria", std::nullopt, "SBICNGLA", "Commercial", "https://www.stanbicibtcbank.com"},
    };
    for (const SupportedBankSeed& want : cases) {
        const SupportedBankSeed* got = findSeed(want.name);
        ASSERT_NE(got, nullptr) << want.name.toStdString();
        EXPECT_EQ(*got, want) << want.name.toStdString();
    }
    EXPECT_EQ(seeds().first().name, "Easypaisa Digital Bank");
    EXPECT_EQ(seeds().last().name, "Stanbic IBTC Bank");
}

TEST(SupportedBankSeeds, AddressesAndCodesAreWellFormed) {
    // Every other bank has an eight-character code: no branch suffix, none left out.
    const QRegularExpression bic(QStringLiteral("^[A-Z]{6}[A-Z0-9]{2}$"));
    // Kept exactly as the bank list was handed to us, although they are not eight long.
    const QMap<QString, QString> shortCodes = {
        {"National Australia Bank (NAB)", "NATAAU3303M"},
        {"AmBank", "ARBMYKL"},
        {"Standard Bank South Africa", "SBZAJJ"},
        {"United Bank for Africa (UBA)", "UBANLA"},
    };
    const QSet<QString> withoutCode = {
        "Easypaisa Digital Bank", "Wio Digital Bank", "stc pay / D360 Digital Bank", "Revolut UK",
        "Tangerine Digital Bank", "Up Digital Bank", "ila Digital Bank", "bKash Digital Bank",
        "Trust Bank Singapore", "Sparkasse (Savings Banks)", "Discovery Bank", "TymeBank", "Kuda Digital Bank",
    };
    // Collects only codes that took the pattern branch, so the many empty codes don't count as
    // duplicates of each other.
    QSet<QString> codes;
    for (qsizetype row = 0; row < seeds().size(); ++row) {
        const SupportedBankSeed& seed = seeds()[row];
        const std::string name = seed.name.toStdString();
        if (withoutCode.contains(seed.name)) {
            EXPECT_TRUE(seed.swiftCode.isEmpty()) << name;
        } else if (shortCodes.contains(seed.name)) {
            EXPECT_EQ(seed.swiftCode, shortCodes[seed.name]) << name;
        } else {
            EXPECT_TRUE(bic.match(seed.swiftCode).hasMatch()) << name << " '" << seed.swiftCode.toStdString() << "'";
            EXPECT_FALSE(codes.contains(seed.swiftCode)) << name << " shares " << seed.swiftCode.toStdString();
            codes.insert(seed.swiftCode);
        }

        // The scheme alone is 8 characters, so a length above 12 demands at least five more after
        // it.
        EXPECT_TRUE(seed.website.startsWith("https://") && seed.website.size() > 12) << name;
        // Only the Pakistani banks carry a logo, and it is always an https address.
        if (row < 24) {
            // Has to be fatal, because the next line dereferences the optional.
            ASSERT_TRUE(seed.logoUrl.has_value()) << name;
            EXPECT_TRUE(seed.logoUrl->startsWith("https://")) << name;
        } else {
            EXPECT_FALSE(seed.logoUrl.has_value()) << name;
        }
    }
}

TEST(SupportedBankSeeds, MalformedListsAreRejected) {
    // The fields after the name, without braces, so each case can put its own start in front. The
    // empty code and website are acceptable, as the valid list at the end shows.
    const char* entry = R"("country": "UK", "swiftCode": "", "bankType": "Commercial", "website": "")";
    // Covers empty input, an object instead of an array, an empty array, a non-object element, a
    // missing or empty name, a missing swiftCode key, a null logo, a repeated name and a cut-off
    // array.
    const QList<QByteArray> cases = {
        "",
        "{\"name\": \"Barclays\"}",
        "[]",
        "[1]",
        QByteArray("[{") + entry + "}]",                                       // no name
        QByteArray("[{\"name\": \"\", ") + entry + "}]",                       // empty name
        "[{\"name\": \"A\", \"country\": \"UK\", \"bankType\": \"Commercial\", \"website\": \"\"}]",
        QByteArray("[{\"name\": \"A\", \"logoUrl\": null, ") + entry + "}]",  // logo must be text
        QByteArray("[{\"name\": \"A\", ") + entry + "}, {\"name\": \"A\", " + entry + "}]",
        QByteArray("[{\"name\": \"A\", ") + entry + "}",                       // truncated
    };
    for (const QByteArray& json : cases)
        EXPECT_THROW(parseSupportedBankSeeds(json), std::runtime_error) << json.toStdString();

    // The same entry with a proper name parses, which shows that the shared fields are not what
    // made the cases above throw. Leaving out logoUrl is allowed and gives nullopt, unlike an
    // explicit null.
    const QList<SupportedBankSeed> one = parseSupportedBankSeeds(QByteArray("[{\"name\": \"A\", ") + entry + "}]");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].country, "UK");
    EXPECT_FALSE(one[0].logoUrl.has_value());
}
