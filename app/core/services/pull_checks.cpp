/*
 * Checks the bookkeeping touched by a batch of writes without reading the whole database. The
 * constructor sets up temporary triggers that note each affected journal entry, invoice and bill
 * in a temporary table; check(), called after the writes, compares totals for the noted ones and
 * throws AppException at the first mismatch. Temporary triggers belong to one connection, so the
 * writes have to go through the one given to the guard. The destructor removes the triggers when
 * check() threw or was not reached.
 */
#include "core/services/pull_checks.h"

#include "core/database/connection.h"
#include "core/utils/app_exception.h"
#include "core/utils/posting_rules.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace kesto {
namespace {

// A cent's rounding of sums in binary is not a difference.
constexpr double kTolerance = PostingRules::paidTolerance + 1e-9;

// Has to name each trigger the constructor creates. drop() works from this list, and a trigger
// missing here would stay on the connection and make the next guard's CREATE fail.
const char* const kTriggers[] = {"kesto_pull_je_i", "kesto_pull_jl_i", "kesto_pull_jl_u",
                                 "kesto_pull_jl_d", "kesto_pull_iv_i", "kesto_pull_iv_u", "kesto_pull_bl_i",
                                 "kesto_pull_bl_u", "kesto_pull_pm_i", "kesto_pull_pm_u", "kesto_pull_pm_d"};

// (The upsert's own conflict handling reaches into its triggers: no OR IGNORE here.)
QString note(const char* kind, const char* id) {
    // %2 is an SQL expression such as NEW.bill_id, not a value. The NULL test skips a payment
    // without a bill, and NOT EXISTS keeps a second touch of the same id from violating the
    // primary key.
    return QStringLiteral("INSERT INTO kesto_pull_touched (kind, id) SELECT '%1', %2 WHERE %2 IS NOT NULL AND NOT EXISTS "
                          "(SELECT 1 FROM kesto_pull_touched WHERE kind = '%1' AND id = %2);")
        .arg(QLatin1StringView(kind), QLatin1StringView(id));
}

// A TEMP trigger on a main table leaves the stored schema unchanged and is gone when the
// connection closes.
QString trigger(const char* name, const char* when, const char* table, const QString& body) {
    return QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 BEGIN %4 END")
        .arg(QLatin1StringView(name), QLatin1StringView(when), QLatin1StringView(table), body);
}

// Used for the error messages only, where NULL or a non-text value simply appears as empty.
QString text(const StoredValue& v) {
    if (const QString* s = std::get_if<QString>(&v)) return *s;
    return {};
}

// SQLite may return a sum as an integer, as COALESCE does with its 0 when there are no rows, so
// both number types are accepted. Anything else counts as 0.
double real(const StoredValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const qint64* i = std::get_if<qint64>(&v)) return double(*i);
    return 0;
}

// Below 1e12 two decimals are shown, 1234.5 as 1234.50; larger values use the shortest exact form.
QString amount(double v) {
    return std::abs(v) < 1e12 ? QString::number(v, 'f', 2) : QString::number(v, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

PullGuard::PullGuard(Connection& c) : m_c(c) {
    m_c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS kesto_pull_touched (kind TEXT NOT NULL, id TEXT NOT NULL, "
                               "PRIMARY KEY (kind, id)) WITHOUT ROWID"));
    // The table outlives a guard on the same connection, so rows left by a failed check would
    // otherwise be checked again.
    m_c.execute(QStringLiteral("DELETE FROM temp.kesto_pull_touched"));
    drop();  // what a pull that ended badly may have left
    // Both sides are needed because an update can move a row: a payment moved from invoice A to B
    // changes the sums of both.
    const QString newEntry = note("entry", "NEW.entry_id"), oldEntry = note("entry", "OLD.entry_id");
    const QString newInvoice = note("invoice", "NEW.invoice_id"), oldInvoice = note("invoice", "OLD.invoice_id");
    const QString newBill = note("bill", "NEW.bill_id"), oldBill = note("bill", "OLD.bill_id");
    // The UPDATE triggers list just the columns that enter a comparison or link a row to its
    // parent, so other edits note nothing. New entries and documents are noted themselves, so an
    // invoice that arrives without payments is checked too.
    const QString statements[] = {
        trigger("kesto_pull_je_i", "INSERT", "journal_entries", note("entry", "NEW.id")),
        trigger("kesto_pull_jl_i", "INSERT", "journal_lines", newEntry),
        trigger("kesto_pull_jl_u", "UPDATE OF entry_id, debit, credit", "journal_lines", oldEntry + newEntry),
        trigger("kesto_pull_jl_d", "DELETE", "journal_lines", oldEntry),
        trigger("kesto_pull_iv_i", "INSERT", "invoices", note("invoice", "NEW.id")),
        trigger("kesto_pull_iv_u", "UPDATE OF amount_paid", "invoices", note("invoice", "NEW.id")),
        trigger("kesto_pull_bl_i", "INSERT", "bills", note("bill", "NEW.id")),
        trigger("kesto_pull_bl_u", "UPDATE OF amount_paid", "bills", note("bill", "NEW.id")),
        trigger("kesto_pull_pm_i", "INSERT", "payments", newInvoice + newBill),
        trigger("kesto_pull_pm_u", "UPDATE OF invoice_id, bill_id, amount", "payments",
                oldInvoice + newInvoice + oldBill + newBill),
        trigger("kesto_pull_pm_d", "DELETE", "payments", oldInvoice + oldBill),
    };
    for (const QString& s : statements) m_c.execute(s);
}

PullGuard::~PullGuard() { drop(); }

// Each drop has its own try, so one failure does not keep the rest in place. Nothing may escape,
// since the destructor can run while an exception from check() is unwinding.
void PullGuard::drop() noexcept {
    for (const char* name : kTriggers) {
        try {
            m_c.execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(QLatin1StringView(name)));
        } catch (...) {
        }
    }
}

void PullGuard::check() {
    // The join leaves out noted entries that no longer exist. An entry without lines sums to 0 on
    // both sides and passes.
    const ResultSet entries = m_c.select(
        QStringLiteral("SELECT e.id, e.ref_number, "
                       "(SELECT COALESCE(SUM(debit), 0) FROM journal_lines WHERE entry_id = e.id), "
                       "(SELECT COALESCE(SUM(credit), 0) FROM journal_lines WHERE entry_id = e.id) "
                       "FROM temp.kesto_pull_touched t JOIN journal_entries e ON e.id = t.id WHERE t.kind = 'entry'"));
    for (const ResultRow& r : entries) {
        const double debits = real(r.at(2)), credits = real(r.at(3));
        if (std::abs(debits - credits) > kTolerance)
            throw AppException(QStringLiteral("journalEntries %1 (%2): debits %3 do not equal credits %4")
                                   .arg(text(r.at(0)), text(r.at(1)), amount(debits), amount(credits)));
    }
    const struct {
        const char* kind;
        const char* list;
        const char* table;
        const char* number;
        const char* link;
    } documents[] = {{"invoice", "invoices", "invoices", "invoice_number", "invoice_id"},
                     {"bill", "bills", "bills", "bill_number", "bill_id"}};
    for (const auto& d : documents) {
        // Table and column names cannot be bound as parameters, so they are filled in from the
        // fixed list above. Payments of 30 and 20 agree with an amount_paid of 50; a document
        // without payments is compared with 0.
        const ResultSet rows = m_c.select(
            QStringLiteral("SELECT x.id, x.%1, x.amount_paid, "
                           "(SELECT COALESCE(SUM(amount), 0) FROM payments WHERE %2 = x.id) "
                           "FROM temp.kesto_pull_touched t JOIN %3 x ON x.id = t.id WHERE t.kind = ?")
                .arg(QLatin1StringView(d.number), QLatin1StringView(d.link), QLatin1StringView(d.table)),
            {SqlValue::text(QString::fromLatin1(d.kind))});
        for (const ResultRow& r : rows) {
            const double paid = real(r.at(2)), payments = real(r.at(3));
            if (std::abs(paid - payments) > kTolerance)
                throw AppException(QStringLiteral("%1 %2 (%3): amount paid %4 does not agree with its payments (%5)")
                                       .arg(QLatin1StringView(d.list), text(r.at(0)), text(r.at(1)), amount(paid),
                                            amount(payments)));
        }
    }
    // Reached only when all comparisons passed. Later writes are no longer noted, so check()
    // belongs after the last one.
    drop();
    m_c.execute(QStringLiteral("DELETE FROM temp.kesto_pull_touched"));
}

}  // namespace kesto
