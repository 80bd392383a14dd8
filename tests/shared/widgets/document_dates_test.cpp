/*
 * Sets the fake clock, builds the pair of date fields and reads both dates back, once for each row
 * of a table. A last pair, built at the final row's time, is labelled, given bad texts and
 * validated, with the fields' errors read afterwards. Its tab order is compared at the end.
 */
#include "shared/widgets/document_dates.h"

#include "screen_test.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/icon_button.h"

#include <QLineEdit>

namespace kesto {
namespace {

using DocumentDatesTest = testing::ScreenTest;

TEST_F(DocumentDatesTest, OpensOnTodayAndThirtyDaysOnAndChecksBothFields) {
    const struct {
        QDateTime now;
        QDate issued, due;
    } days[] = {
        {QDateTime(QDate(2026, 6, 15), QTime(10, 0)), QDate(2026, 6, 15), QDate(2026, 7, 15)},
        {QDateTime(QDate(2026, 12, 15), QTime(23, 59)), QDate(2026, 12, 15), QDate(2027, 1, 14)},
        {QDateTime(QDate(2028, 2, 10), QTime(0, 0)), QDate(2028, 2, 10), QDate(2028, 3, 11)},  // a leap February
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.now.toString(Qt::ISODate).toStdString());
        // The clock is set before the pair is built, as the dates are taken at construction. From
        // 2026-12-15, 16 days reach the year's end and 14 more give 2027-01-14.
        fakes.clock->current = d.now;
        DocumentDates dates;
        EXPECT_EQ(dates.issued()->date(), d.issued);
        EXPECT_EQ(dates.due()->date(), d.due);
    }

    DocumentDates dates;
    dates.setLabels(QStringLiteral("Bill Date"), QStringLiteral("Due Date"));
    EXPECT_EQ(dates.issued()->label(), "Bill Date");
    EXPECT_EQ(dates.due()->label(), "Due Date");
    EXPECT_TRUE(dates.validate());
    // Both are checked, so each says what is wrong with it, not only the first.
    dates.issued()->lineEdit()->setText(QStringLiteral("yesterday"));
    dates.due()->lineEdit()->setText(QStringLiteral("2026-02-30"));
    EXPECT_FALSE(dates.validate());
    EXPECT_EQ(dates.issued()->error(), DateField::invalidDateText());
    EXPECT_EQ(dates.due()->error(), DateField::invalidDateText());
    dates.issued()->lineEdit()->setText(QStringLiteral("2026-06-01"));
    // The due date is still wrong, so the pair fails although the mended field's own error is
    // cleared.
    EXPECT_FALSE(dates.validate());
    EXPECT_EQ(dates.issued()->error(), "");

    const QList<QWidget*> keys{dates.issued()->lineEdit(), dates.issued()->calendarButton(), dates.due()->lineEdit(),
                               dates.due()->calendarButton()};
    EXPECT_EQ(dates.tabChain(), keys);
}

}  // namespace
}  // namespace kesto
