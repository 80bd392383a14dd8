#include "core/database/own_indexes.h"

#include <exception>

namespace kesto {

const QStringList& ownIndexStatements() {
    static const QStringList statements = {
        // The next invoice, bill and journal number: among numbers of one length, text order
        // is number order, so the highest of a prefix and year is one seek.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"invoices_company_number\" ON \"invoices\" "
                       "(\"company_id\", length(\"invoice_number\"), \"invoice_number\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"bills_company_number\" ON \"bills\" "
                       "(\"company_id\", length(\"bill_number\"), \"bill_number\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"journal_entries_company_reference\" ON \"journal_entries\" "
                       "(\"company_id\", length(\"ref_number\"), \"ref_number\");"),
        // An invoice's lines, read when it is posted, shown or printed.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"invoice_lines_invoice\" ON \"invoice_lines\" (\"invoice_id\");"),
        // Bank balances summed per account from the index alone, also up to a date (the
        // statements): without the date the reports would read the table row by row through it.
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"bank_transactions_account_amounts\" ON \"bank_transactions\" "
                       "(\"bank_account_id\", \"transaction_date\", \"debit\", \"credit\");"),
    };
    return statements;
}

void createOwnIndexes(Connection& c) {
    for (const QString& statement : ownIndexStatements()) {
        try {
            c.execute(statement);
        } catch (const std::exception&) {
            // Only slower without it.
        }
    }
}

}  // namespace kesto
