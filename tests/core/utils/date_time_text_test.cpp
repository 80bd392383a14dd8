/*
 * Pins how timestamps and business dates turn into text, back into times, and into sortable
 * numbers. The clock comes from the fixture's fake, so "now" and "today" are fixed values, and
 * both text and digits have to sort in time order.
 */
#include "core/utils/date_time_text.h"
#include "kesto_test.h"

using namespace kesto;
using namespace kesto::testing;

namespace {

class DateTimeTextTest : public KestoTest {};

TEST_F(DateTimeTextTest, StampsHaveOneLocalFormThatReadsBack) {
    // The 32 milliseconds must come out padded as .032, or the text would read back as 320.
    fakes.clock->current = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4, 32));
    EXPECT_EQ(nowTimestampText(), "2026-03-07T09:05:04.032");
    EXPECT_EQ(todayDateText(), "2026-03-07");
    EXPECT_EQ(businessDateText(QDate(2026, 12, 1)), "2026-12-01");
    EXPECT_EQ(parseLocalTimestamp(nowTimestampText()), fakes.clock->current);
    EXPECT_EQ(parseLocalTimestamp("2026-03-07T09:05:04"), QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    EXPECT_FALSE(parseLocalTimestamp("07/03/2026").isValid());
    // Stamps of one day sort as text in time order.
    EXPECT_LT(localTimestampText(QDateTime(QDate(2026, 3, 7), QTime(9, 5))), localTimestampText(QDateTime(QDate(2026, 3, 7), QTime(10, 0))));
}

TEST_F(DateTimeTextTest, ABusinessDatesDigitsAreOneNumberThatOrdersAsItsText) {
    // A valid date counts as year * 10000 + month * 100 + day, so year 0001 gives 10101. Other
    // shapes give -1, even with digits of another script.
    const std::vector<std::pair<const char*, int>> cases = {
        {"2026-03-05", 20260305}, {"0001-01-01", 10101},  {"2026-13-45", 20261345},  // the calendar is not asked
        {"2026-3-05", -1},        {"2026/03/05", -1},     {"2026-03-05T10:00", -1},
        {"2026-03-0x", -1},       {"", -1},               {"2026-03-\u0665\u0665", -1}};
    for (const auto& [text, digits] : cases) EXPECT_EQ(businessDateDigits(QString::fromUtf8(text)), digits) << text;
    EXPECT_LT(businessDateDigits(u"2025-12-31"), businessDateDigits(u"2026-01-01"));
}

}  // namespace
