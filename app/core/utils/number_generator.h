// Human-readable numbers of invoices, bills and journal entries: "INV-2025-0001".
// The sequence is at least four digits, padded with zeros, never cut.
#pragma once

#include <QString>
#include <optional>

namespace kesto {

class NumberGenerator {
public:
    // From a count of documents already dated in the year: the sequence is count + 1.
    static QString invoice(const QString& prefix, int year, int count);
    static QString bill(const QString& prefix, int year, int count);
    static QString journalEntry(int year, int count);

    // From the sequence itself, for callers that pick it (one more than the highest used).
    static QString invoiceNumber(const QString& prefix, int year, int sequence);
    static QString billNumber(const QString& prefix, int year, int sequence);
    static QString journalReference(int year, int sequence);

    // The sequence of a number made by the functions above for this prefix and year
    // ("INV-2025-0042" -> 42), or nothing when the text is not such a number.
    static std::optional<int> sequenceOf(const QString& number, const QString& prefix, int year);

    static constexpr const char* journalPrefix = "JE";
};

}  // namespace kesto
