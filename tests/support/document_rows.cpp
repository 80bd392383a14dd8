/*
 * Fills a database with one company, customer, invoice and optional bank account for document
 * tests, then reads text and page facts back out of a finished PDF. Seeding runs in a single
 * transaction: each default row is inserted, the caller's changes are laid over it, and the stored
 * rows are read back and returned. The PDF helpers share one process runner around pdftotext and
 * pdfinfo, so those tools must be installed, and a failed run reaches the helpers as an empty
 * string.
 */
#include "document_rows.h"

#include "wait.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace kesto::testing {

namespace {

// Lays a test's changes over a default row that was inserted just before, matched by id. An empty
// change set returns early, so no update is issued without columns to set.
template <typename Table, typename Companion>
void overwrite(Connection& c, const Table& table, const Companion& changes, const QString& id) {
    if (changes.toColumns(false).isEmpty()) return;
    c.update(table, changes, table.id().equals(id));
}

// Returns standard output decoded as UTF-8. A program that cannot start, runs past 30 seconds or
// exits with a non-zero code gives an empty string, the same as a program that prints nothing.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Expects a database without these rows, because the ids are fixed and the read-back takes the
// first row of each table. The fixed stamp and invoice dates keep the seeded content the same on
// every run.
DocumentRows seedDocument(AppDatabase& db, const DocumentSpec& spec) {
    const QString stamp = QStringLiteral("2026-06-15T10:00:00.000");
    return await(db.transaction([&db, spec, stamp](Connection& c) {
        c.insert(db.companies(), CompaniesCompanion::insert({.id = "co1",
                                                             .name = "Northwind Traders",
                                                             .address = QString("12 Harbour Road, Karachi"),
                                                             .phone = QString("+92 300 1234567"),
                                                             .email = QString("billing@northwind.test"),
                                                             .taxNumber = QString("NTN-4455"),
                                                             .baseCurrency = "USD",
                                                             .invoicePrefix = "INV",
                                                             .createdAt = stamp}));
        overwrite(c, db.companies(), spec.company, "co1");
        c.insert(db.customers(), CustomersCompanion::insert({.id = "cu1",
                                                             .companyId = "co1",
                                                             .name = "Acme Retail",
                                                             .phone = QString("+1 555 0100"),
                                                             .address = QString("5 Main Street, Springfield"),
                                                             .createdAt = stamp}));
        overwrite(c, db.customers(), spec.customer, "cu1");
        // Stays empty when no bank is requested, which leaves the invoice without a bank account
        // link.
        std::optional<QString> bankId;
        if (spec.withBank) {
            c.insert(db.bankAccounts(), BankAccountsCompanion::insert({.id = "ba1",
                                                                       .companyId = "co1",
                                                                       .accountId = "acc-bank",
                                                                       .bankName = "Meezan Bank",
                                                                       .accountName = "Northwind Traders Ltd",
                                                                       .accountNumber = QString("PK36MEZN0001"),
                                                                       .currency = "USD",
                                                                       .createdAt = stamp}));
            overwrite(c, db.bankAccounts(), spec.bank, "ba1");
            bankId = QStringLiteral("ba1");
        }
        // The default lines come to 3 x 25.0 = 75 and 1.5 x 10.0 = 15, so the subtotal is 90. The
        // second one also exercises a fractional quantity.
        const QList<LineSpec> lines =
            spec.lines.isEmpty() ? QList<LineSpec>{{"Espresso beans 1 kg", 3, 25.0}, {"Paper cups (sleeve)", 1.5, 10.0}}
                                 : spec.lines;
        double subtotal = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const double lineTotal = lines[i].quantity * lines[i].unitPrice;
            subtotal += lineTotal;
            // The index is padded to four digits so that ordering by id as text matches the order
            // of the list: li0002 sorts before li0010, while li2 would sort after li10.
            c.insert(db.invoiceLines(), InvoiceLinesCompanion::insert({.id = QStringLiteral("li%1").arg(i, 4, 10, QChar('0')),
                                                                       .invoiceId = "in1",
                                                                       .accountId = "acc-sales",
                                                                       .description = lines[i].description,
                                                                       .quantity = lines[i].quantity,
                                                                       .unitPrice = lines[i].unitPrice,
                                                                       .lineTotal = lineTotal}));
        }
        c.insert(db.invoices(), InvoicesCompanion::insert({.id = "in1",
                                                           .companyId = "co1",
                                                           .invoiceNumber = "INV-2026-0042",
                                                           .customerId = "cu1",
                                                           .bankAccountId = bankId,
                                                           .invoiceDate = "2026-06-15",
                                                           .dueDate = "2026-07-15",
                                                           .status = "sent",
                                                           .subtotal = subtotal,
                                                           .total = subtotal,
                                                           .currency = "USD",
                                                           .createdBy = "u1",
                                                           .createdAt = stamp}));
        // Applied after the computed amounts, so a test can replace the subtotal or total without
        // touching the lines.
        overwrite(c, db.invoices(), spec.invoice, "in1");

        // Reading back inside the transaction returns what was stored, overrides included. Lines
        // are sorted by id to restore the order of the spec.
        DocumentRows rows{Select(db.companies()).get(c).first(), Select(db.customers()).get(c).first(),
                          Select(db.invoices()).get(c).first(),
                          Select(db.invoiceLines()).orderBy({db.invoiceLines().id().asc()}).get(c), std::nullopt};
        if (spec.withBank) rows.bank = Select(db.bankAccounts()).get(c).first();
        return rows;
    }));
}

// The final "-" sends the text to standard output, where run() collects it. With layout set,
// pdftotext keeps the physical arrangement of the page, so columns stay side by side.
QString pdfText(const QString& pdfPath, bool layout) {
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << pdfPath << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

// Raw mode keeps the text in content stream order, which reflects the order of drawing instead of
// the position on the page.
QString pdfRawText(const QString& pdfPath) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdfPath, QStringLiteral("-")});
}

// Turns each run of whitespace, line breaks and page feeds included, into one space, so a phrase
// can be matched even where it wraps. Leading and trailing runs shrink to one space and are not
// removed.
QString squeeze(QString text) { return text.replace(QRegularExpression("\\s+"), " "); }

// Rounds both sides to whole points, so 595.276 x 841.89 becomes "595 x 842". The result is empty
// when pdfinfo fails or prints no such line.
QString pdfPageSize(const QString& pdfPath) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    if (!m.hasMatch()) return {};
    return QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
}

// Gives -1 when pdfinfo fails or reports no page count, which keeps a failure distinct from a real
// count.
int pdfPageCount(const QString& pdfPath) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Creates the directory and any missing parents under the test binary directory; an existing one
// is left as it is, so repeated calls are fine.
QString documentArtifactsDir() {
    const QString dir = QStringLiteral(KESTO_TEST_BINARY_DIR) + QStringLiteral("/artifacts/documents");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace kesto::testing
