// What the expense screens read from and write for the user: the typed amount, the date as the
// form shows it, the day headings of the list and the grouping of expenses by day.
#pragma once

#include "core/database/app_database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kesto {

// The amount typed in the form: thousands commas are dropped, and only a finite number above
// zero is taken, to the cent as it is stored ("1,250.50" -> 1250.5; "0", "0.004", "-5", "abc"
// and "NaN" give nothing, nor does an amount beyond what the books keep to the cent).
std::optional<double> parseExpenseAmount(const QString& text);

// "05 / 03 / 2026".
QString expenseFormDate(const QDate& date);

// "5 Mar 2026" for a stored "2026-03-05"; a text that is not a date comes back unchanged.
QString expenseDayHeading(const QString& storedDate);

struct ExpenseDay {
    QString date;  // as stored
    double total = 0.0;
    QList<Expense> expenses;  // in the order given
};

// Expenses grouped by their date text, newest date first (text order).
QList<ExpenseDay> groupExpensesByDay(const QList<Expense>& expenses);

}  // namespace kesto
