#include "core/services/sync_dates.h"

#include <gtest/gtest.h>
#include <ctime>

namespace kesto {
namespace {

// New York: daylight saving since long before 1970, so offsets change twice a year and a
// conversion that ignores the day's offset shows.
class SyncDatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        tzset();
    }
    void TearDown() override {
        if (m_zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_zone);
        tzset();
    }

private:
    QByteArray m_zone;
};

struct Case {
    const char* in;
    const char* out;
};

const Case kCases[] = {
    // stored dates and timestamps are local time
    {"2024-07-01", "2024-07-01T04:00:00.000Z"},
    {"2024-01-15", "2024-01-15T05:00:00.000Z"},
    {"2024-02-29", "2024-02-29T05:00:00.000Z"},
    {"2024-02-29T23:30:00.000", "2024-03-01T04:30:00.000Z"},
    {"2000-02-29T12:00:00.000", "2000-02-29T17:00:00.000Z"},
    {"2024-12-31T22:15:00.000", "2025-01-01T03:15:00.000Z"},
    // the days the clocks change, and the days beside them
    {"2024-03-09T23:59:59.000", "2024-03-10T04:59:59.000Z"},
    {"2024-03-10T01:59:59.999", "2024-03-10T06:59:59.999Z"},
    {"2024-03-10T03:00:00.000", "2024-03-10T07:00:00.000Z"},
    {"2024-03-11T00:00:00.000", "2024-03-11T04:00:00.000Z"},
    {"2024-11-03T00:30:00.000", "2024-11-03T04:30:00.000Z"},
    {"2024-11-03T12:00:00.000", "2024-11-03T17:00:00.000Z"},
    // before 1970
    {"1969-12-31T20:00:00.000", "1970-01-01T01:00:00.000Z"},
    {"1969-12-31", "1969-12-31T05:00:00.000Z"},
    {"1960-06-15T10:00:00.000", "1960-06-15T14:00:00.000Z"},
    // fractions
    {"2024-05-01T10:20:30.123456", "2024-05-01T14:20:30.123456Z"},
    {"2024-05-01T10:20:30.1", "2024-05-01T14:20:30.100Z"},
    {"2024-05-01T10:20:30.999999999Z", "2024-05-01T10:20:30.999999Z"},
    {"2024-05-01T10:20:30,25Z", "2024-05-01T10:20:30.250Z"},
    // 'Z' and offsets are instants already
    {"2024-05-01T10:20:30.123Z", "2024-05-01T10:20:30.123Z"},
    {"2024-05-01T10:20:30z", "2024-05-01T10:20:30.000Z"},
    {"2024-05-01T10:20:30+05:30", "2024-05-01T04:50:30.000Z"},
    {"2024-12-31T23:30:00-01:00", "2025-01-01T00:30:00.000Z"},
    {"1970-01-01T00:00:00.000+01:00", "1969-12-31T23:00:00.000Z"},
    {"1969-12-31T23:59:59.500Z", "1969-12-31T23:59:59.500Z"},
    {"0001-01-01T00:00:00.000Z", "0001-01-01T00:00:00.000Z"},
    // not dates: kept as they are
    {"2023-02-29", "2023-02-29"},
    {"2100-02-29", "2100-02-29"},
    {"2024-13-01", "2024-13-01"},
    {"2024-05-01T24:00:00.000", "2024-05-01T24:00:00.000"},
    {"31/12/2024", "31/12/2024"},
};

TEST_F(SyncDatesTest, StoredTextsBecomeUtcInstantsAcrossZoneChangesLeapDaysAnd1970) {
    UtcConverter converter;  // one converter for the whole table, as a push keeps one per body
    for (const Case& c : kCases) {
        EXPECT_EQ(toIsoUtc(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
        EXPECT_EQ(converter.toIsoUtc(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
        // The push reads SQLite's bytes: what it converts without a QString must agree.
        char out[32];
        int length = 0;
        if (converter.storedToIsoUtc(c.in, int(strlen(c.in)), out, length)) {
            EXPECT_EQ(QByteArray(out, length), QByteArray(c.out)) << c.in;
        }
    }
}

TEST_F(SyncDatesTest, OrdinaryStoredFormsConvertStraightFromTheirBytes) {
    UtcConverter converter;
    char out[32];
    int length = 0;
    for (const char* in : {"2024-07-01", "2024-07-01T08:00:00.000", "2024-07-01T08:00:00.000Z", "1969-07-20"}) {
        EXPECT_TRUE(converter.storedToIsoUtc(in, int(strlen(in)), out, length)) << in;
    }
    // Texts that are not dates never come out as one.
    for (const char* in : {"2023-02-29", "2024-05-01T10:20:30.12", "2024-05-01 10:20:30.123", "abcd-ef-gh"}) {
        EXPECT_FALSE(converter.storedToIsoUtc(in, int(strlen(in)), out, length)) << in;
    }
}

TEST_F(SyncDatesTest, InstantsComeBackAsLocalCalendarDates) {
    const Case cases[] = {
        {"2024-03-10T06:59:59.999Z", "2024-03-10"},
        {"2024-01-01T04:59:59.000Z", "2023-12-31"},
        {"2024-01-01T05:00:00.000Z", "2024-01-01"},
        {"2024-02-29T05:00:00.000Z", "2024-02-29"},
        {"1970-01-01T04:59:59.999Z", "1969-12-31"},
        {"2024-07-01T03:59:59+00:00", "2024-06-30"},
        {"2024-07-01", "2024-07-01"},
    };
    for (const Case& c : cases) EXPECT_EQ(wireDateToLocalDate(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
}

TEST_F(SyncDatesTest, ZonedStampsComeBackAsLocalStampsAcrossZoneChanges) {
    const Case cases[] = {
        {"2024-07-01T14:20:30.123Z", "2024-07-01T10:20:30.123"},
        {"2024-01-15T05:00:00.000Z", "2024-01-15T00:00:00.000"},
        {"2024-03-10T06:59:59.999Z", "2024-03-10T01:59:59.999"},  // the last second before the clocks go forward
        {"2024-03-10T07:00:00.000Z", "2024-03-10T03:00:00.000"},
        {"2024-11-03T05:30:00.000Z", "2024-11-03T01:30:00.000"},  // the hour that comes twice
        {"2024-11-03T06:30:00.000Z", "2024-11-03T01:30:00.000"},
        {"1970-01-01T04:59:59.999Z", "1969-12-31T23:59:59.999"},
        {"2024-05-01T10:20:30.123456Z", "2024-05-01T06:20:30.123456"},
        {"2024-05-01T10:20:30+05:30", "2024-05-01T00:50:30.000"},
        // without a zone, or not a stamp: kept as it is
        {"2024-05-01T10:20:30.123", "2024-05-01T10:20:30.123"},
        {"2024-05-01", "2024-05-01"},
        {"yesterday", "yesterday"},
    };
    LocalStampConverter converter;  // one for the whole table, as a pull keeps one
    for (const Case& c : cases) {
        EXPECT_EQ(converter.toLocalStamp(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
        EXPECT_EQ(wireStampToLocalStamp(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
    }
    // A local stamp sent as UTC comes back as itself.
    UtcConverter toUtc;
    for (const char* local : {"2024-03-10T01:59:59.999", "2024-07-04T12:00:00.000", "2024-12-31T23:30:00.000"})
        EXPECT_EQ(converter.toLocalStamp(toUtc.toIsoUtc(QString::fromLatin1(local))), QLatin1String(local)) << local;
}

}  // namespace
}  // namespace kesto
