/*
 * Checks the expense text helpers: reading a typed amount, writing a date for the form and for a
 * day heading, and grouping expenses by day. The first two tests are tables of input and expected
 * output. Grouping needs real Expense rows, so that test runs on the PostingBooks fixture, writes
 * through the repository and passes the rows it reads back to groupExpensesByDay.
 */
#include "features/expenses/data/expense_texts.h"

#include "posting_books.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace kesto {
namespace {

using testing::await;

TEST(ExpenseTextsTest, AmountsDropThousandsCommasAndMustBeFiniteAndAboveZero) {
    const struct {
        const char* text;
        std::optional<double> amount;
    } cases[] = {
        {"1,250.50", 1250.5}, {"1250.5", 1250.5}, {"12,34,567", 1234567.0}, {" 75 ", 75.0}, {"0.01", 0.01},
        {"0", std::nullopt}, {"-5", std::nullopt}, {"abc", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt},
        {"1e400", std::nullopt}, {"", std::nullopt}, {",", std::nullopt}, {"-0", std::nullopt}, {"12abc", std::nullopt},
        // Beyond what the books keep to the cent.
        {"999,999,999,999.99", 999999999999.99}, {"1,000,000,000,000", std::nullopt},
    };
    // Comparing optionals keeps refusal apart from zero: "0" must give nullopt, not 0.0. The text
    // is streamed because all cases fail on the same line.
    for (const auto& c : cases) EXPECT_EQ(parseExpenseAmount(QString::fromLatin1(c.text)), c.amount) << c.text;
}

TEST(ExpenseTextsTest, DatesReadAsTheFormAndTheListWriteThem) {
    EXPECT_EQ(expenseFormDate(QDate(2026, 3, 5)), QStringLiteral("05 / 03 / 2026"));
    EXPECT_EQ(expenseFormDate(QDate(2026, 12, 31)), QStringLiteral("31 / 12 / 2026"));
    // A time after the date is dropped, while text that is no real day, such as 30 February, comes
    // back unchanged.
    const std::pair<const char*, const char*> headings[] = {
        {"2026-03-05", "5 Mar 2026"}, {"2026-12-31", "31 Dec 2026"}, {"2026-01-01T10:00:00", "1 Jan 2026"},
        {"last week", "last week"}, {"2026-02-30", "2026-02-30"}, {"", ""}};
    for (const auto& [stored, shown] : headings)
        EXPECT_EQ(expenseDayHeading(QString::fromLatin1(stored)), QString::fromLatin1(shown)) << stored;
}

class ExpenseDaysTest : public testing::PostingBooks {};

TEST_F(ExpenseDaysTest, ExpensesGroupByDayNewestFirstKeepingTheirOrderWithinADay) {
    const std::tuple<const char*, const char*, double> made[] = {
        {"a", "2026-03-04", 10}, {"b", "2026-03-05", 20}, {"c", "2026-03-04", 2.5}, {"d", "2026-03-05", 5}};
    for (const auto& [description, date, amount] : made)
        await(expenses->create({.accountId = acc("6100"), .amount = amount, .companyId = shop, .createdBy = user,
                                .description = QString::fromLatin1(description), .expenseDate = QString::fromLatin1(date)}));
    QList<Expense> stored = rows(db->expenses());
    // Fixes the input order as a, b, c, d, so the two days alternate and grouping has to join rows
    // that are not neighbours.
    std::sort(stored.begin(), stored.end(), [](const Expense& x, const Expense& y) { return x.description() < y.description(); });
    const auto days = groupExpensesByDay(stored);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].date, QStringLiteral("2026-03-05"));
    // 20 + 5 from b and d; the older day below is 10 + 2.5 from a and c.
    EXPECT_DOUBLE_EQ(days[0].total, 25.0);
    ASSERT_EQ(days[0].expenses.size(), 2);
    EXPECT_EQ(days[0].expenses[0].description(), QStringLiteral("b"));
    EXPECT_EQ(days[0].expenses[1].description(), QStringLiteral("d"));
    EXPECT_EQ(days[1].date, QStringLiteral("2026-03-04"));
    EXPECT_DOUBLE_EQ(days[1].total, 12.5);
    EXPECT_EQ(days[1].expenses[0].description(), QStringLiteral("a"));
    EXPECT_TRUE(groupExpensesByDay({}).isEmpty());
}

}  // namespace
}  // namespace kesto
