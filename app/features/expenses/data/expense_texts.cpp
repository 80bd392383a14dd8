/*
 * Turns typed amounts and stored dates of expenses into the values and texts shown for them, and
 * groups expenses into days with totals. The functions keep no state between calls; input that
 * cannot be read gives an empty optional or comes back unchanged.
 */
#include "features/expenses/data/expense_texts.h"

#include "core/utils/amount_parser.h"
#include "core/utils/document_amounts.h"
#include "core/utils/posting_rules.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace kesto {

// Commas are dropped as thousands separators, so "1,250.50" is read as 1250.50. The limits are
// checked on the rounded amount, because that is what gets stored.
std::optional<double> parseExpenseAmount(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char(','));
    const std::optional<double> typed = parseAmount(digits);
    if (!typed || !std::isfinite(*typed)) return std::nullopt;
    // What is stored is the amount to the cent; one that rounds to nothing is no expense.
    const double amount = expenseAmount(*typed);
    if (!(amount > 0) || !PostingRules::withinBooks(amount)) return std::nullopt;
    return amount;
}

// Pads day and month to two digits: 5 March 2024 becomes "05 / 03 / 2024".
QString expenseFormDate(const QDate& date) {
    return QStringLiteral("%1 / %2 / %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString expenseDayHeading(const QString& storedDate) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Stored dates are "yyyy-MM-dd", possibly with a time after them.
    QDate date = QDate::fromString(storedDate.left(10), Qt::ISODate);
    // Only "T" or a space may follow the date, so "2024-03-05T10:00" gives "5 Mar 2024" and
    // "2024-03-051" is returned as it stands.
    if (storedDate.size() > 10 && storedDate.at(10) != QLatin1Char('T') && storedDate.at(10) != QLatin1Char(' ')) date = {};
    // Must come before the month lookup, since an invalid date has month 0 and would index before
    // the array.
    if (!date.isValid()) return storedDate;
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(QLatin1String(months[date.month() - 1])).arg(date.year());
}

QList<ExpenseDay> groupExpensesByDay(const QList<Expense>& expenses) {
    QList<ExpenseDay> days;
    // Maps a date to its position in the list, not to a pointer, because appending may move the
    // entries. The positions hold only until the sort.
    QMap<QString, qsizetype> at;
    for (const Expense& e : expenses) {
        auto found = at.find(e.expenseDate());
        if (found == at.end()) {
            found = at.insert(e.expenseDate(), days.size());
            days.append({e.expenseDate(), 0.0, {}});
        }
        ExpenseDay& day = days[*found];
        day.total += e.amount();
        day.expenses.append(e);
    }
    // Newest first: "yyyy-MM-dd" texts sort in date order. Expenses within a day keep their
    // incoming order.
    std::stable_sort(days.begin(), days.end(), [](const ExpenseDay& a, const ExpenseDay& b) { return a.date > b.date; });
    return days;
}

}  // namespace kesto
