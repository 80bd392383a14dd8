#include "features/reports/data/reports_repository.h"

#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "core/utils/posting_rules.h"

#include <algorithm>

namespace kesto {

namespace {

// The documents the statements sum, each with its date column and which of its rows count:
// invoices neither draft nor cancelled, bills not cancelled, expenses neither cancelled nor
// rejected. Fixed text, no outside input.
struct DocumentTable {
    QString table, dateColumn, counts;
};
const DocumentTable invoiceTable{QStringLiteral("invoices"), QStringLiteral("invoice_date"),
                             QStringLiteral("status NOT IN ('draft', 'cancelled')")};
const DocumentTable billTable{QStringLiteral("bills"), QStringLiteral("bill_date"), QStringLiteral("status <> 'cancelled'")};
const DocumentTable expenseTable{QStringLiteral("expenses"), QStringLiteral("expense_date"),
                             QStringLiteral("status NOT IN ('cancelled', 'rejected')")};

double number(const StoredValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<qint64>(&v)) return double(*i);
    if (const auto* s = std::get_if<QString>(&v)) return s->toDouble();
    return 0.0;
}

QString text(const StoredValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* d = std::get_if<double>(&v)) return formatReal(*d);
    if (const auto* i = std::get_if<qint64>(&v)) return QString::number(*i);
    return {};
}

SqlValue bound(const QString& s) { return SqlValue::text(s); }

// One row of aggregates; TOTAL() gives 0.0 over no rows.
ResultRow sums(Connection& c, const QString& sql, const SqlParams& params) {
    const ResultSet rows = c.select(sql, params);
    return rows.isEmpty() ? ResultRow() : rows.first();
}

// The `columns` (aggregates with their names) over the company's counting documents of `t`
// dated on or before `to`, or from `from` to `to` when `from` is given.
ResultRow documentSums(Connection& c, const DocumentTable& t, const QString& columns, const QString& companyId,
                       const QString& from, const QString& to) {
    const QString dated = from.isEmpty() ? QStringLiteral(" <= ?") : QStringLiteral(" BETWEEN ? AND ?");
    SqlParams params{bound(companyId)};
    if (!from.isEmpty()) params.append(bound(from));
    params.append(bound(to));
    return sums(c,
                QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + t.table +
                    QStringLiteral(" WHERE company_id = ? AND ") + t.dateColumn + dated + QStringLiteral(" AND ") +
                    t.counts,
                params);
}

// The sum of `field` over the lines.
template <typename Line>
double sumOf(const QList<Line>& lines, double Line::*field) {
    double sum = 0.0;
    for (const Line& l : lines) sum += l.*field;
    return sum;
}

struct BankBalance {
    QString bankName;
    double balance = 0.0;
};

// Every bank account of the company, active or not, in stored order, with its balance as of
// the date: the opening balance plus debits less credits dated on or before it. The movements
// are summed in one pass over the transactions: a sum per account, queried once per account,
// would scan the whole table for each of them.
QList<BankBalance> bankBalances(Connection& c, const QString& companyId, const QString& asOfDate) {
    const ResultSet rows = c.select(
        QStringLiteral("SELECT b.bank_name AS bank_name, b.opening_balance + COALESCE(m.movement, 0.0) AS balance "
                       "FROM bank_accounts b LEFT JOIN ("
                       "SELECT bank_account_id, TOTAL(debit - credit) AS movement FROM bank_transactions "
                       "WHERE transaction_date <= ?1 "
                       "AND bank_account_id IN (SELECT id FROM bank_accounts WHERE company_id = ?2) "
                       "GROUP BY bank_account_id) m ON m.bank_account_id = b.id "
                       "WHERE b.company_id = ?2 ORDER BY b.rowid"),
        {bound(asOfDate), bound(companyId)});
    QList<BankBalance> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows) out.append({text(r.value(u"bank_name")), number(r.value(u"balance"))});
    return out;
}

// The stock on hand at cost: quantity x cost of every stocked product, as stored, so the trial
// balance and the balance sheet agree with the products list. An oversold product (stock below
// zero, shown red on its card and detail) takes its value off the line.
double inventoryValue(Connection& c, const QString& companyId) {
    return number(sums(c,
                       QStringLiteral("SELECT TOTAL(quantity_on_hand * cost_price) AS value "
                                      "FROM products WHERE company_id = ?1 AND is_inventory = 1"),
                       {bound(companyId)})
                      .value(u"value"));
}

// Open (total - paid) over counting invoices or bills dated on or before the date.
double openAmount(Connection& c, const DocumentTable& t, const QString& companyId, const QString& asOfDate) {
    return number(documentSums(c, t, QStringLiteral("TOTAL(total - amount_paid) AS open"), companyId, {}, asOfDate)
                      .value(u"open"));
}

// Sorts by name in the text order of the bytes, so that "Apple" sorts before "apple"
// whatever the locale; equal names keep the order in which they were first met (`firstMet`,
// per product). Each name is encoded once, not once per comparison.
void sortByNameBytes(QList<ProductSalesReport>& products, const QList<qint64>& firstMet) {
    QList<std::pair<QByteArray, qsizetype>> keys;
    keys.reserve(products.size());
    for (qsizetype i = 0; i < products.size(); ++i) keys.append({products[i].name.toUtf8(), i});
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : firstMet[a.second] < firstMet[b.second];
    });
    QList<ProductSalesReport> sorted;
    sorted.reserve(products.size());
    for (const auto& k : keys) sorted.append(std::move(products[k.second]));
    products = std::move(sorted);
}

template <typename Line>
void sortByCode(QList<Line>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.code < b.code; });
}

QString methodText(QString method) { return method.replace(u'_', u' '); }

}  // namespace

// ---- trial balance -----------------------------------------------------------------------------

TrialBalanceReport ReportsRepository::getTrialBalance(Connection& c, const QString& companyId,
                                                      const QString& asOfDate) {
    TrialBalanceReport report;
    report.asOfDate = asOfDate;
    auto& lines = report.lines;

    for (const BankBalance& b : bankBalances(c, companyId, asOfDate)) {
        if (isZeroAmount(b.balance)) continue;
        if (b.balance > 0)
            lines.append({QStringLiteral("1010"), b.bankName, b.balance, 0.0});
        else
            lines.append({QStringLiteral("1010"), b.bankName, 0.0, -b.balance});
    }

    const ResultRow inv = documentSums(c, invoiceTable,
                                       QStringLiteral("TOTAL(tax_amount) AS tax, TOTAL(subtotal + delivery_charges) "
                                                      "AS sales, TOTAL(total - amount_paid) AS open"),
                                       companyId, {}, asOfDate);
    const double invoiceTax = number(inv.value(u"tax"));
    const double sales = number(inv.value(u"sales"));
    const double open = number(inv.value(u"open"));
    if (isPositiveAmount(open)) lines.append({QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), open, 0.0});
    if (isPositiveAmount(sales)) lines.append({QStringLiteral("4000"), QStringLiteral("Sales Revenue"), 0.0, sales});
    if (isPositiveAmount(invoiceTax))
        lines.append({QStringLiteral("2100"), QStringLiteral("Tax Payable (Collected)"), 0.0, invoiceTax});

    const ResultRow bill = documentSums(
        c, billTable, QStringLiteral("TOTAL(total - amount_paid) AS open, TOTAL(subtotal) AS purchases, TOTAL(tax_amount) AS tax"),
        companyId, {}, asOfDate);
    const double owed = number(bill.value(u"open"));
    const double purchases = number(bill.value(u"purchases"));
    double taxPaid = number(bill.value(u"tax"));
    if (isPositiveAmount(owed)) lines.append({QStringLiteral("2000"), QStringLiteral("Accounts Payable"), 0.0, owed});
    if (isPositiveAmount(purchases)) lines.append({QStringLiteral("5000"), QStringLiteral("Purchases"), purchases, 0.0});

    const double stock = inventoryValue(c, companyId);
    if (isPositiveAmount(stock)) lines.append({QStringLiteral("1400"), QStringLiteral("Inventory on Hand"), stock, 0.0});

    const ResultRow exp = documentSums(c, expenseTable, QStringLiteral("TOTAL(amount) AS amount, TOTAL(tax_amount) AS tax"),
                                       companyId, {}, asOfDate);
    const double spent = number(exp.value(u"amount"));
    taxPaid += number(exp.value(u"tax"));
    if (isPositiveAmount(spent)) lines.append({QStringLiteral("5100"), QStringLiteral("Direct Expenses"), spent, 0.0});
    if (isPositiveAmount(taxPaid))
        lines.append({QStringLiteral("1300"), QStringLiteral("Tax Receivable (Paid)"), taxPaid, 0.0});

    report.totalDebit = sumOf(lines, &TrialBalanceLine::debit);
    report.totalCredit = sumOf(lines, &TrialBalanceLine::credit);
    const double difference = report.totalDebit - report.totalCredit;
    if (!isZeroAmount(difference)) {
        if (difference > 0) {
            lines.append({QStringLiteral("3000"), QStringLiteral("Owner Equity (Balancing)"), 0.0, difference});
            report.totalCredit += difference;
        } else {
            lines.append({QStringLiteral("3000"), QStringLiteral("Owner Equity (Balancing)"), -difference, 0.0});
            report.totalDebit += -difference;
        }
    }
    sortByCode(lines);
    return report;
}

QFuture<TrialBalanceReport> ReportsRepository::getTrialBalance(QString companyId, QString asOfDate) {
    return m_db.run([companyId, asOfDate](Connection& c) { return getTrialBalance(c, companyId, asOfDate); });
}

// ---- profit and loss ---------------------------------------------------------------------------

ProfitLossReport ReportsRepository::getProfitLoss(Connection& c, const QString& companyId, const QString& fromDate,
                                                  const QString& toDate) {
    ProfitLossReport report;
    report.fromDate = fromDate;
    report.toDate = toDate;
    const double sales = getSalesForRange(c, companyId, fromDate, toDate);
    if (isPositiveAmount(sales)) report.income.append({QStringLiteral("4000"), QStringLiteral("Sales & Services"), sales});

    const ResultRow bill = documentSums(c, billTable, QStringLiteral("TOTAL(subtotal) AS purchases, TOTAL(tax_amount) AS tax"),
                                        companyId, fromDate, toDate);
    const double purchases = number(bill.value(u"purchases"));
    double taxes = number(bill.value(u"tax"));
    if (isPositiveAmount(purchases))
        report.expenses.append({QStringLiteral("5000"), QStringLiteral("Purchases (Bills)"), purchases});

    const ResultRow exp = documentSums(c, expenseTable, QStringLiteral("TOTAL(amount) AS amount, TOTAL(tax_amount) AS tax"),
                                       companyId, fromDate, toDate);
    const double spent = number(exp.value(u"amount"));
    taxes += number(exp.value(u"tax"));
    if (isPositiveAmount(spent)) report.expenses.append({QStringLiteral("5100"), QStringLiteral("Direct Expenses"), spent});
    if (isPositiveAmount(taxes)) report.expenses.append({QStringLiteral("5200"), QStringLiteral("Taxes Paid"), taxes});

    report.totalIncome = sumOf(report.income, &AccountBalance::amount);
    report.totalExpenses = sumOf(report.expenses, &AccountBalance::amount);
    sortByCode(report.income);
    sortByCode(report.expenses);
    report.netProfit = report.totalIncome - report.totalExpenses;
    return report;
}

QFuture<ProfitLossReport> ReportsRepository::getProfitLoss(QString companyId, QString fromDate, QString toDate) {
    return m_db.run(
        [companyId, fromDate, toDate](Connection& c) { return getProfitLoss(c, companyId, fromDate, toDate); });
}

// ---- balance sheet -----------------------------------------------------------------------------

BalanceSheetReport ReportsRepository::getBalanceSheet(Connection& c, const QString& companyId,
                                                      const QString& asOfDate) {
    BalanceSheetReport report;
    report.asOfDate = asOfDate;

    for (const BankBalance& b : bankBalances(c, companyId, asOfDate))
        if (!isZeroAmount(b.balance)) report.assets.append({QStringLiteral("1010"), b.bankName, b.balance});

    const double open = openAmount(c, invoiceTable, companyId, asOfDate);
    if (isPositiveAmount(open)) report.assets.append({QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), open});
    const double stock = inventoryValue(c, companyId);
    if (isPositiveAmount(stock)) report.assets.append({QStringLiteral("1400"), QStringLiteral("Inventory on Hand"), stock});
    const double owed = openAmount(c, billTable, companyId, asOfDate);
    if (isPositiveAmount(owed))
        report.liabilities.append({QStringLiteral("2000"), QStringLiteral("Accounts Payable"), owed});

    const double retained = getProfitLoss(c, companyId, QStringLiteral("1900-01-01"), asOfDate).netProfit;
    if (!isZeroAmount(retained))
        report.equity.append({QStringLiteral("3000"), QStringLiteral("Retained Earnings (Net Profit)"), retained});

    report.totalAssets = sumOf(report.assets, &AccountBalance::amount);
    report.totalLiabilities = sumOf(report.liabilities, &AccountBalance::amount);
    const double equity = sumOf(report.equity, &AccountBalance::amount);
    const double adjustment = report.totalAssets - (equity + report.totalLiabilities);
    if (!isZeroAmount(adjustment))
        report.equity.append({QStringLiteral("3100"), QStringLiteral("Owner Capital / Adjustments"), adjustment});

    sortByCode(report.assets);
    sortByCode(report.liabilities);
    sortByCode(report.equity);
    report.totalEquity = report.totalAssets - report.totalLiabilities;
    return report;
}

QFuture<BalanceSheetReport> ReportsRepository::getBalanceSheet(QString companyId, QString asOfDate) {
    return m_db.run([companyId, asOfDate](Connection& c) { return getBalanceSheet(c, companyId, asOfDate); });
}

// ---- cash flow ---------------------------------------------------------------------------------

CashFlowReport ReportsRepository::getCashFlow(Connection& c, const QString& companyId, const QString& fromDate,
                                              const QString& toDate) {
    CashFlowReport report;
    report.fromDate = fromDate;
    report.toDate = toDate;
    const SqlParams range{bound(companyId), bound(fromDate), bound(toDate)};

    const QString payments = QStringLiteral(
        "SELECT payment_date, method, amount FROM payments WHERE company_id = ? AND payment_date BETWEEN ? AND ? "
        "AND type = ? ORDER BY payment_date, rowid");
    for (const ResultRow& r : c.select(payments, range + SqlParams{bound(QStringLiteral("received"))}))
        report.inflows.append({text(r.value(u"payment_date")),
                               QStringLiteral("Payment Received (") + methodText(text(r.value(u"method"))) + u')',
                               number(r.value(u"amount"))});

    for (const ResultRow& r : c.select(QStringLiteral("SELECT expense_date, description, amount FROM expenses "
                                                      "WHERE company_id = ? AND expense_date BETWEEN ? AND ? AND ") +
                                           expenseTable.counts + QStringLiteral(" ORDER BY expense_date, rowid"),
                                       range))
        report.outflows.append(
            {text(r.value(u"expense_date")), text(r.value(u"description")), number(r.value(u"amount"))});
    for (const ResultRow& r : c.select(payments, range + SqlParams{bound(QStringLiteral("made"))}))
        report.outflows.append({text(r.value(u"payment_date")),
                                QStringLiteral("Bill Payment (") + methodText(text(r.value(u"method"))) + u')',
                                number(r.value(u"amount"))});
    // Stable: on one date the expenses stay ahead of the bill payments.
    std::stable_sort(report.outflows.begin(), report.outflows.end(),
                     [](const CashFlowLine& a, const CashFlowLine& b) { return a.date < b.date; });

    report.totalInflows = sumOf(report.inflows, &CashFlowLine::amount);
    report.totalOutflows = sumOf(report.outflows, &CashFlowLine::amount);
    report.netCashFlow = report.totalInflows - report.totalOutflows;
    return report;
}

QFuture<CashFlowReport> ReportsRepository::getCashFlow(QString companyId, QString fromDate, QString toDate) {
    return m_db.run(
        [companyId, fromDate, toDate](Connection& c) { return getCashFlow(c, companyId, fromDate, toDate); });
}

// ---- inventory sales ---------------------------------------------------------------------------

InventoryReport ReportsRepository::getInventoryReport(Connection& c, const QString& companyId,
                                                      const QString& fromDate, const QString& toDate) {
    InventoryReport report;
    report.fromDate = fromDate;
    report.toDate = toDate;

    // One join instead of a list of invoice ids, so any number of invoices fits one statement.
    // Lines of products that are not (or no longer) the company's drop out with the join.
    // The lines are stepped through, not collected: a range can hold tens of thousands. A
    // product's columns are read at its first line only, and an invoice's date, number and
    // customer at its first line. The lines come in the join's order; their own order (the
    // table's, by row id) is restored per product below, which costs less than having SQLite
    // sort every joined row.
    enum LineColumn {
        ProductId, InvoiceDate, InvoiceNumber, CustomerName, Quantity, UnitPrice, LineTotal, Code, Name, Unit, Type, LineRow,
        ProductRow, InvoiceRow
    };
    // One flat list rather than one per product: a list per product grows in many small steps.
    struct Read {
        qsizetype product;  // index in report.products
        qint64 row;
        InventorySaleLine sale;
    };
    QList<Read> lines;
    lines.reserve(1024);
    QHash<qint64, qsizetype> indexOf;  // by the product's row id: a number hashes faster than its text id
    // The invoice of the previous line: its lines come together, so its texts are read once.
    qint64 invoiceRow = -1;
    QString invoiceNumber, customerName;
    QString invoiceDate;
    RepeatedText date, customer;  // many invoices share a day, and a customer
    c.forEachRow(
        QStringLiteral("SELECT l.product_id, i.invoice_date, i.invoice_number, cu.name, l.quantity, l.unit_price, "
                       "l.line_total, p.code, p.name, p.unit, p.type, l.rowid, p.rowid, i.rowid "
                       "FROM invoice_lines l "
                       "JOIN invoices i ON i.id = l.invoice_id "
                       "JOIN products p ON p.id = l.product_id AND p.company_id = i.company_id "
                       "LEFT JOIN customers cu ON cu.id = i.customer_id AND cu.company_id = i.company_id "
                       "WHERE i.company_id = ? AND i.invoice_date BETWEEN ? AND ? "
                       "AND i.status NOT IN ('draft', 'cancelled') AND l.product_id <> ''"),
        {bound(companyId), bound(fromDate), bound(toDate)}, [&](const QueryRow& r) {
            const qint64 productRow = r.integer(ProductRow);
            auto it = indexOf.constFind(productRow);
            if (it == indexOf.constEnd()) {
                it = indexOf.insert(productRow, report.products.size());
                report.products.append({r.text(ProductId), r.text(Code), r.text(Name), r.text(Unit), r.text(Type), 0.0,
                                        0.0, {}});
            }
            if (const qint64 row = r.integer(InvoiceRow); row != invoiceRow) {
                invoiceRow = row;
                invoiceDate = date(r.bytes(InvoiceDate));
                invoiceNumber = r.text(InvoiceNumber);
                customerName = r.isNull(CustomerName) ? QStringLiteral("Unknown") : customer(r.bytes(CustomerName));
            }
            lines.append({*it, r.integer(LineRow),
                          {invoiceDate, invoiceNumber, customerName, r.number(Quantity), r.number(UnitPrice),
                           r.number(LineTotal)}});
        });
    // Per product: the lines in the table's order (summed in it), then by date, a date's
    // lines in that order. Products are first met at their earliest line.
    std::sort(lines.begin(), lines.end(),
              [](const Read& a, const Read& b) { return a.product != b.product ? a.product < b.product : a.row < b.row; });
    QList<qint64> firstLine(report.products.size());
    for (auto from = lines.begin(); from != lines.end();) {
        const qsizetype i = from->product;
        const auto to = std::find_if(from, lines.end(), [i](const Read& r) { return r.product != i; });
        firstLine[i] = from->row;
        ProductSalesReport& p = report.products[i];
        for (auto r = from; r != to; ++r) {
            p.totalQuantity += r->sale.quantity;
            p.totalAmount += r->sale.lineTotal;
        }
        std::stable_sort(from, to, [](const Read& a, const Read& b) { return a.sale.invoiceDate < b.sale.invoiceDate; });
        p.sales.reserve(to - from);
        for (auto r = from; r != to; ++r) p.sales.append(std::move(r->sale));
        from = to;
    }
    sortByNameBytes(report.products, firstLine);
    for (const ProductSalesReport& p : report.products) report.totalSales += p.totalAmount;
    return report;
}

QFuture<InventoryReport> ReportsRepository::getInventoryReport(QString companyId, QString fromDate, QString toDate) {
    return m_db.run(
        [companyId, fromDate, toDate](Connection& c) { return getInventoryReport(c, companyId, fromDate, toDate); });
}

// ---- chart -------------------------------------------------------------------------------------

double ReportsRepository::getSalesForRange(Connection& c, const QString& companyId, const QString& from,
                                           const QString& to) {
    return number(documentSums(c, invoiceTable, QStringLiteral("TOTAL(subtotal + delivery_charges) AS sales"), companyId, from, to)
                      .value(u"sales"));
}

double ReportsRepository::getExpensesForRange(Connection& c, const QString& companyId, const QString& from,
                                              const QString& to) {
    return number(documentSums(c, billTable, QStringLiteral("TOTAL(subtotal) AS spent"), companyId, from, to).value(u"spent")) +
           number(documentSums(c, expenseTable, QStringLiteral("TOTAL(amount) AS spent"), companyId, from, to).value(u"spent"));
}

QList<MonthlyChartData> ReportsRepository::getChartData(Connection& c, const QString& companyId,
                                                        const QList<ChartBucket>& buckets) {
    QList<MonthlyChartData> out;
    out.reserve(buckets.size());
    for (const ChartBucket& b : buckets)
        out.append({b.label, getSalesForRange(c, companyId, b.from, b.to),
                    getExpensesForRange(c, companyId, b.from, b.to)});
    return out;
}

QFuture<QList<MonthlyChartData>> ReportsRepository::getChartData(QString companyId, ChartPeriod period) {
    const QList<ChartBucket> buckets = chartBuckets(period, Platform::clock().now().date());
    return m_db.run([companyId, buckets](Connection& c) { return getChartData(c, companyId, buckets); });
}

}  // namespace kesto
