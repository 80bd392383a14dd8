// Rules shared by the documents that post to the ledger: input checks made before anything is
// written, the paid rule, and document numbers that never repeat.
#pragma once

#include "core/database/connection.h"

#include <QString>

namespace kesto {

class PostingRules {
public:
    // A document counts as paid within a cent of its total, or above it.
    static constexpr double paidTolerance = 0.01;
    static bool isPaid(double total, double amountPaid);
    // What is still owed, never below zero: the amount that pays a document in full.
    static double amountDue(double total, double amountPaid);

    // To the cent, halves away from zero. Amounts the program computes are stored this way;
    // amounts the user typed are stored as typed. A half that binary cannot hold exactly
    // (1.005 is 1.00499999...) still counts as a half.
    static double roundToCents(double value);

    // The largest amount the books keep to the cent with room to add many of them: a double
    // holds whole cents exactly up to about 90 trillion, and reports sum thousands of figures.
    static constexpr double largestAmount = 999'999'999'999.99;
    static bool withinBooks(double value) { return value >= -largestAmount && value <= largestAmount; }

    // Each throws AppException with a message that names the field.
    static void requireFinite(double value, const QString& field);
    static void requireValidDate(const QString& text, const QString& field);  // "yyyy-MM-dd"
    static void requireQuantity(double quantity);   // finite and above zero
    static void requireUnitPrice(double unitPrice); // finite, zero or more
    static void requireNotNegative(double value, const QString& field);

    // One more than the highest sequence of the numbers "<prefix>-<year>-<digits>" in the
    // given column of the company's rows. A deleted or backdated document never brings a
    // used number back. `table` and `column` are this program's own names, never input; the
    // table has an index on (company_id, length(column), column), which serves the read.
    // Journal references use it as well, with the prefix "JE".
    static int nextSequence(Connection& c, const char* table, const char* column, const QString& companyId,
                            const QString& prefix, int year);

    static QString newId();
};

}  // namespace kesto
