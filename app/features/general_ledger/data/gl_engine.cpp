#include "features/general_ledger/data/gl_engine.h"

#include <cmath>

namespace kesto {

namespace {

// Exact binary value rounded to the cent, ties away from zero.
QString cents(double sum) {
    return QString::number(sum, 'f', 2);
}

}  // namespace

bool GLEngine::validateBalance(const QList<BalanceLine>& lines) {
    if (lines.size() < 2) return false;
    double debits = 0.0;
    double credits = 0.0;
    for (const BalanceLine& line : lines) {
        // "nan" == "nan" and "inf" == "inf" as texts: a non-number must never pass as balanced.
        if (!std::isfinite(line.debit) || !std::isfinite(line.credit)) return false;
        debits += line.debit;
        credits += line.credit;
    }
    // Finite lines can still overflow to infinity when summed.
    if (!std::isfinite(debits) || !std::isfinite(credits)) return false;
    return cents(debits) == cents(credits);
}

bool GLEngine::isDebitNormal(const QString& type) {
    return type == QLatin1String("asset") || type == QLatin1String("expense");
}

double GLEngine::calculateBalance(const QString& type, double debit, double credit) {
    return isDebitNormal(type) ? debit - credit : credit - debit;
}

}  // namespace kesto
