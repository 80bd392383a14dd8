/*
 * Builds document numbers as prefix, year and sequence joined by dashes, and reads the sequence
 * back out of them. The count-based functions add one and pass on to the sequence-based ones,
 * which share compose(), so the format is defined once. sequenceOf() must change together with
 * compose().
 */
#include "core/utils/number_generator.h"

namespace kesto {

namespace {

QString compose(const QString& prefix, int year, int sequence) {
    // Four is a minimum width: 42 gives "0042", 12345 stays whole.
    return prefix + QLatin1Char('-') + QString::number(year) + QLatin1Char('-')
         + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

}  // namespace

QString NumberGenerator::invoice(const QString& prefix, int year, int count) {
    return invoiceNumber(prefix, year, count + 1);
}

QString NumberGenerator::bill(const QString& prefix, int year, int count) {
    return billNumber(prefix, year, count + 1);
}

QString NumberGenerator::journalEntry(int year, int count) {
    return journalReference(year, count + 1);
}

QString NumberGenerator::invoiceNumber(const QString& prefix, int year, int sequence) {
    return compose(prefix, year, sequence);
}

QString NumberGenerator::billNumber(const QString& prefix, int year, int sequence) {
    return compose(prefix, year, sequence);
}

QString NumberGenerator::journalReference(int year, int sequence) {
    return compose(QLatin1String(journalPrefix), year, sequence);
}

std::optional<int> NumberGenerator::sequenceOf(const QString& number, const QString& prefix, int year) {
    const QString head = prefix + QLatin1Char('-') + QString::number(year) + QLatin1Char('-');
    if (!number.startsWith(head)) return std::nullopt;
    const QStringView digits = QStringView(number).mid(head.size());
    if (digits.size() < 4) return std::nullopt;
    // toInt alone would also accept a sign, as in "+042".
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const int sequence = digits.toInt(&ok);
    // A run of digits too large for an int yields nothing instead of a wrong number.
    if (!ok) return std::nullopt;
    return sequence;
}

}  // namespace kesto
