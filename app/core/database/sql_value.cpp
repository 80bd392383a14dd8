/*
 * Turns bound values into readable text and into hashes. SqlValue::toString and qHash both go by
 * the type actually held, not by the type tag, and doubles print through formatReal.
 */
#include "core/database/sql_value.h"

#include <QHashFunctions>
#include <QLocale>
#include <cmath>

namespace kesto {

QString formatReal(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // -0.0 compares equal to 0.0, so the sign has to come from signbit.
    if (v == 0.0) return std::signbit(v) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // Plain decimals for the magnitudes money uses; exponents only for extremes.
    if (s.contains(QLatin1Char('e')) && std::fabs(v) < 1e21 && std::fabs(v) >= 1e-6)
        s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    // 1000000 arrives as 1e+06, is rewritten as 1000000 above and ends as 1000000.0; 1e+21 keeps
    // its exponent and gets no suffix.
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
    return s;
}

QString SqlValue::toString() const {
    struct V {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        // Quotes inside the text are not doubled, so this form is for messages and not for SQL.
        QString operator()(const QString& s) const { return QLatin1Char('\'') + s + QLatin1Char('\''); }
        QString operator()(double d) const { return formatReal(d); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    };
    return std::visit(V{}, m_value);
}

// The type tag stays out of the hash because == ignores it too.
size_t qHash(const SqlValue& v, size_t seed) {
    struct H {
        size_t seed;
        size_t operator()(std::monostate) const { return ::qHash(0, seed); }
        size_t operator()(const QString& s) const { return ::qHash(s, seed); }
        // 0.0 and -0.0 are equal under ==, so they must share a hash.
        size_t operator()(double d) const { return ::qHash(d == 0.0 ? 0.0 : d, seed); }
        size_t operator()(qint64 i) const { return ::qHash(i, seed); }
        size_t operator()(bool b) const { return ::qHash(b, seed); }
    };
    return std::visit(H{seed}, v.value());
}

}  // namespace kesto
