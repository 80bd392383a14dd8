/*
 * Feeds key presses with made-up times to GunScanBuffer to check when a run of keys ended by Enter
 * counts as a scan. The time is passed in with each key, so the tests need neither a clock nor
 * waiting. A gap of more than 300 ms drops what was gathered before it.
 */
#include "features/scanner/data/gun_scan_buffer.h"

#include <gtest/gtest.h>
#include <vector>

namespace kesto {
namespace {

// Keys as (gap before the key in ms, text); "\n" is Enter.
TEST(GunScanBufferTest, KeyTimingsDecideWhatIsAScan) {
    struct Key {
        qint64 gapMs;
        const char* text;
    };
    const struct Case {
        const char* name;
        std::vector<Key> keys;
        std::optional<QString> code;
    } cases[] = {
        {"quick keys then Enter", {{0, "a"}, {20, "b"}, {20, "c"}, {20, "\n"}}, "abc"},
        {"a gap of exactly 300 ms keeps the buffer", {{0, "a"}, {300, "b"}, {10, "\n"}}, "ab"},
        {"a gap over 300 ms starts again", {{0, "a"}, {301, "b"}, {10, "c"}, {10, "\n"}}, "bc"},
        {"one character is no scan", {{0, "a"}, {10, "\n"}}, std::nullopt},
        {"blanks around are trimmed", {{0, " "}, {10, "x"}, {10, "y"}, {10, " "}, {10, "\n"}}, "xy"},
        {"Enter after a long pause finds nothing", {{0, "a"}, {10, "b"}, {400, "\n"}}, std::nullopt},
        {"gaps of 60 to 150 ms are still a run", {{0, "a"}, {60, "b"}, {150, "c"}, {100, "\n"}}, "abc"},
    };
    // A new buffer per case, so no keys carry over from the one before.
    for (const Case& k : cases) {
        GunScanBuffer gun;
        qint64 now = 1000;
        std::optional<QString> code;
        for (const Key& key : k.keys) {
            now += key.gapMs;
            const bool enter = QString::fromLatin1(key.text) == "\n";
            // Overwritten at each key, so what is compared in the end is the answer to the closing
            // Enter.
            code = gun.key(now, enter, enter ? QString() : QString::fromLatin1(key.text));
        }
        EXPECT_EQ(code, k.code) << k.name;
        // Enter empties the buffer even when it gave no scan.
        EXPECT_TRUE(gun.buffer().isEmpty()) << k.name;
    }
}

TEST(GunScanBufferTest, TwoScansInARowEachComeOutAndARunEndsAfterItsGap) {
    GunScanBuffer gun;
    qint64 now = 0;
    int scans = 0;
    for (int round = 0; round < 2; ++round) {
        // Characters return nothing; the code comes out with Enter alone.
        for (const char* t : {"M", "7", "7"}) EXPECT_FALSE(gun.key(now += 15, false, QString::fromLatin1(t)));
        if (gun.key(now += 15, true, {}) == QStringLiteral("M77")) ++scans;
    }
    EXPECT_EQ(scans, 2);

    EXPECT_FALSE(gun.continues(now + 10)) << "nothing gathered";
    gun.key(now, false, QStringLiteral("x"));
    // Measured from the last key, x at now: 300 ms still belongs to the run, 301 does not.
    EXPECT_TRUE(gun.continues(now + 300));
    EXPECT_FALSE(gun.continues(now + 301));
    gun.clear();
    EXPECT_FALSE(gun.continues(now + 10));
    EXPECT_EQ(gun.key(now + 10, true, {}), std::nullopt) << "a cleared run makes no scan";
}

}  // namespace
}  // namespace kesto
