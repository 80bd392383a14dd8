#include "core/utils/posting_rules.h"

#include "core/utils/app_exception.h"

#include <QDate>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kesto {

bool PostingRules::isPaid(double total, double amountPaid) {
    return std::abs(total - amountPaid) < paidTolerance || amountPaid >= total;
}

double PostingRules::amountDue(double total, double amountPaid) {
    const double due = total - amountPaid;
    if (!std::isfinite(due) || due < paidTolerance) return 0.0;
    return std::round(due * 100.0) / 100.0;
}

double PostingRules::roundToCents(double value) {
    if (!std::isfinite(value)) return value;
    const double scaled = value * 100.0;
    const double whole = std::trunc(scaled);
    const double part = std::abs(scaled - whole);
    // A few units in the last place of the scaled value decide a half.
    const double slack = 8 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::abs(scaled));
    const double cents = part >= 0.5 - slack ? whole + std::copysign(1.0, scaled) : whole;
    return cents / 100.0 + 0.0;  // + 0.0: never a -0
}

void PostingRules::requireFinite(double value, const QString& field) {
    if (!std::isfinite(value)) throw AppException(field + QStringLiteral(" must be a number."));
}

void PostingRules::requireValidDate(const QString& text, const QString& field) {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (text.size() != 10 || !date.isValid())
        throw AppException(field + QStringLiteral(" must be a valid date (YYYY-MM-DD)."));
}

void PostingRules::requireQuantity(double quantity) {
    requireFinite(quantity, QStringLiteral("Quantity"));
    if (quantity <= 0) throw AppException(QStringLiteral("Quantity must be greater than zero."));
}

void PostingRules::requireUnitPrice(double unitPrice) {
    requireFinite(unitPrice, QStringLiteral("Unit price"));
    if (unitPrice < 0) throw AppException(QStringLiteral("Unit price cannot be negative."));
}

void PostingRules::requireNotNegative(double value, const QString& field) {
    requireFinite(value, field);
    if (value < 0) throw AppException(field + QStringLiteral(" cannot be negative."));
}

int PostingRules::nextSequence(Connection& c, const char* table, const char* column, const QString& companyId,
                               const QString& prefix, int year) {
    // Longer sequences (only sync could bring one) are not ours and would overflow.
    constexpr qint64 minDigits = 4, maxDigits = 9;
    const QString head = prefix + QLatin1Char('-') + QString::number(year) + QLatin1Char('-');
    // Every text that starts with `head` sorts from `head` up to, not including, `head` with
    // its last '-' raised to '.'.
    const QString above = head.chopped(1) + QLatin1Char('.');
    // SQLite's substr and length count characters, not UTF-16 units.
    const qint64 headLength = head.toUcs4().size();
    const QString col = QString::fromLatin1(column);
    // Among numbers of one length, text order is number order: the highest is the last of
    // the longest length present. Each probe is one seek in the (company, length, number)
    // index, so the cost does not grow with the number of documents.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE company_id = ? AND length(%1) = ? AND %1 >= ? AND %1 < ? "
                                       "AND substr(%1, ?) NOT GLOB '*[^0-9]*' ORDER BY %1 DESC LIMIT 1")
                            .arg(col, QString::fromLatin1(table));
    for (qint64 digits = maxDigits; digits >= minDigits; --digits) {
        const ResultSet rows = c.select(sql, {SqlValue::text(companyId), SqlValue::integer(headLength + digits),
                                              SqlValue::text(head), SqlValue::text(above),
                                              SqlValue::integer(headLength + 1)});
        if (rows.isEmpty()) continue;
        const QString number = std::get<QString>(rows.first().at(0));
        return int(QStringView(number).right(digits).toLongLong() + 1);
    }
    return 1;
}

QString PostingRules::newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace kesto
