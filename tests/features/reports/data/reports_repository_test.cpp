/*
 * Checks the figures, line order and filtering of five reports by running them against a database
 * filled for each scenario. A scenario is a callback that writes rows through BooksSeed; the
 * fixture's seed() empties the tables and runs it in one transaction, and await() holds the test
 * until that has finished. The test then asks ReportsRepository for a report and compares it with
 * literal expected lines. The first three reports are table-driven, with cases that reuse one
 * database in turn, so seeding must come before each query. The cash flow and inventory tests each
 * seed one larger scenario instead.
 */
#include "features/reports/data/reports_repository.h"

#include "books_seed.h"
#include "kesto_test.h"
#include "wait.h"

#include <functional>
#include <ostream>

namespace kesto {

// GoogleTest looks up PrintTo through the namespace of the argument's type, so these overloads
// stand in kesto itself. Moved into the unnamed namespace below, they would no longer be found
// that way, and a failed list comparison would print far less readable values.
void PrintTo(const TrialBalanceLine& l, std::ostream* os) {
    *os << l.code.toStdString() << " " << l.name.toStdString() << " D" << l.debit << " C" << l.credit;
}
void PrintTo(const AccountBalance& a, std::ostream* os) {
    *os << a.code.toStdString() << " " << a.name.toStdString() << " " << a.amount;
}
void PrintTo(const CashFlowLine& l, std::ostream* os) {
    *os << l.date.toStdString() << " " << l.description.toStdString() << " " << l.amount;
}
// A failed comparison shows a sale as, for example, "2026-03-02 INV-2 Unknown 4x5=20". The line
// total is printed as stored, not multiplied out, so a wrong total stays visible beside its
// factors.
void PrintTo(const InventorySaleLine& l, std::ostream* os) {
    *os << l.invoiceDate.toStdString() << " " << l.invoiceNumber.toStdString() << " "
        << l.customerName.toStdString() << " " << l.quantity << "x" << l.unitPrice << "=" << l.lineTotal;
}

namespace {

using testing::await;
using testing::BooksSeed;
using testing::otherId;
using testing::shopId;
using Seed = std::function<void(BooksSeed&)>;

// GoogleTest builds a new fixture object for each TEST_F, but the cases looped over inside one
// test share its database. That is why seed() clears the tables first rather than relying on a new
// fixture.
class ReportsRepositoryTest : public testing::KestoTest {
protected:
    // `timeoutMs` only guards against a hang: a large book under the sanitizers takes long.
    void seed(const Seed& fill, int timeoutMs = 10000) {
        // Clearing and filling share one transaction, and await() returns before any report is
        // requested, so a report sees the complete scenario. The callback is copied into the
        // lambda, which keeps it valid for as long as the transaction holds the lambda.
        await(db.transaction([fill](Connection& c) {
            // Without this clearing, rows of an earlier case would add to the totals of the next
            // one. A scenario that starts writing to a further table needs that table listed here
            // too.
            for (const char* table : {"invoices", "invoice_lines", "bills", "expenses", "products", "customers",
                                      "bank_accounts", "bank_transactions", "payments"})
                c.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table), {}, {QLatin1String(table)});
            BooksSeed s(c);
            fill(s);
        }), timeoutMs);
    }

    // Must stay declared above `reports`: members are constructed in declaration order and
    // destroyed in reverse, so the repository is given a constructed database and goes away before
    // it does.
    AppDatabase db;
    ReportsRepository reports{db};
};

// ---- trial balance -------------------------------------------------------------------------------

struct TrialBalanceCase {
    // Fed to SCOPED_TRACE, so a failure inside the shared loop says which case it belongs to.
    const char* name;
    Seed seed;
    QString asOf;
    // Compared as a whole list, so order counts as well as content: ascending account code, with
    // accounts of the same code in the order they were read.
    QList<TrialBalanceLine> lines;
    // Both totals include the balancing line, which is why they agree in the cases below, apart
    // from the rounding in the floating-point case.
    double totalDebit;
    double totalCredit;
};

// The balancing line, code 3000, takes the difference between the two sides and goes on the
// smaller one. In the discount case receivables give a debit of 90 and sales a credit of 100, so
// 10 is added as a debit and both sides reach 100. When the sides already agree, as with 110
// against 100 + 10, the line is left out.
TEST_F(ReportsRepositoryTest, TrialBalanceLinesTotalsAndBalancingLine) {
    const QString day = QStringLiteral("2026-03-31");
    // Expected lines read code, name, debit, credit. Many seeds give no date or status and rely on
    // the BooksSeed defaults being counted by 2026-03-31; changing those defaults would break
    // these cases without any change in the repository.
    const QList<TrialBalanceCase> cases = {
        {"no rows at all", [](BooksSeed&) {}, day, {}, 0, 0},
        {"one unpaid invoice with tax",
         [](BooksSeed& s) { s.invoice({.subtotal = 100, .tax = 10, .total = 110}); },
         day,
         {{"1200", "Accounts Receivable", 110, 0}, {"2100", "Tax Payable (Collected)", 0, 10}, {"4000", "Sales Revenue", 0, 100}},
         110, 110},
        {"discount leaves a shortfall that the balancing line takes",
         [](BooksSeed& s) { s.invoice({.subtotal = 100, .discount = 10, .total = 90}); },
         day,
         {{"1200", "Accounts Receivable", 90, 0}, {"3000", "Owner Equity (Balancing)", 10, 0}, {"4000", "Sales Revenue", 0, 100}},
         100, 100},
        {"delivery charges are sales",
         [](BooksSeed& s) { s.invoice({.subtotal = 100, .delivery = 5, .total = 105, .paid = 105}); },
         day,
         {{"3000", "Owner Equity (Balancing)", 105, 0}, {"4000", "Sales Revenue", 0, 105}},
         105, 105},
        {"bank at 50 - 80 sits on the credit side",
         [](BooksSeed& s) {
             // The last two arguments of bankTransaction are money in and money out. 50 + 0 - 80 =
             // -30 is shown as a credit of 30, not as a debit of -30.
             const QString b = s.bankAccount("Meezan Bank", 50);
             s.bankTransaction(b, "2026-03-01", 0, 80);
         },
         day,
         {{"1010", "Meezan Bank", 0, 30}, {"3000", "Owner Equity (Balancing)", 30, 0}},
         30, 30},
        {"a bank exactly at 0 gives no line, two others keep their read order",
         [](BooksSeed& s) {
             // Zeta is seeded before Alpha and must stay first, so sorting by name within code
             // 1010 would fail here. The middle account comes to 50 - 50 = 0 and drops out,
             // leaving 10 + 20 = 30 for the balancing credit.
             s.bankAccount("Zeta Bank", 10);
             const QString zero = s.bankAccount("Empty Bank", 50);
             s.bankTransaction(zero, "2026-03-01", 0, 50);
             s.bankAccount("Alpha Bank", 20);
         },
         day,
         {{"1010", "Zeta Bank", 10, 0}, {"1010", "Alpha Bank", 20, 0}, {"3000", "Owner Equity (Balancing)", 0, 30}},
         30, 30},
        {"bank transactions after the date do not count, the opening balance always does",
         [](BooksSeed& s) {
             const QString b = s.bankAccount("HBL", 100);
             // The report date itself is included: 100 + 5 = 105. The 1000 booked one day later
             // must not show.
             s.bankTransaction(b, "2026-03-31", 5, 0);
             s.bankTransaction(b, "2026-04-01", 1000, 0);
         },
         day,
         {{"1010", "HBL", 105, 0}, {"3000", "Owner Equity (Balancing)", 0, 105}},
         105, 105},
        {"status matrix: draft and cancelled invoices, cancelled bills, cancelled and rejected expenses count nowhere",
         [](BooksSeed& s) {
             // The excluded rows carry large amounts, so one that slips through is easy to tell
             // from the small figures that count. Invoices leave sales of 40 + 60 = 100 and a
             // receivable of 60 - 20 = 40.
             s.invoice({.status = "draft", .subtotal = 1000, .total = 1000});
             s.invoice({.status = "cancelled", .subtotal = 2000, .total = 2000});
             s.invoice({.status = "paid", .subtotal = 40, .total = 40, .paid = 40});
             s.invoice({.status = "partial", .subtotal = 60, .total = 60, .paid = 20});
             s.bill({.status = "cancelled", .subtotal = 500, .total = 500});
             // A draft bill counts although a draft invoice does not: 30 goes to purchases, 3 to
             // tax receivable and 33 to payables. Debits are then 40 + 3 + 30 + 12 = 85 against
             // credits of 33 + 100 = 133, which leaves 48 for the balancing line.
             s.bill({.status = "draft", .subtotal = 30, .tax = 3, .total = 33});
             s.expense({.status = "cancelled", .amount = 700});
             s.expense({.status = "rejected", .amount = 800});
             s.expense({.status = "pending", .amount = 12});
         },
         day,
         {{"1200", "Accounts Receivable", 40, 0}, {"1300", "Tax Receivable (Paid)", 3, 0},
          {"2000", "Accounts Payable", 0, 33}, {"3000", "Owner Equity (Balancing)", 48, 0},
          {"4000", "Sales Revenue", 0, 100}, {"5000", "Purchases", 30, 0}, {"5100", "Direct Expenses", 12, 0}},
         133, 133},
        {"an overpaid invoice gives no receivable line",
         [](BooksSeed& s) { s.invoice({.status = "paid", .subtotal = 100, .total = 100, .paid = 120}); },
         day,
         {{"3000", "Owner Equity (Balancing)", 100, 0}, {"4000", "Sales Revenue", 0, 100}},
         100, 100},
        {"as of a date before every document: bank opening and stock still show",
         [](BooksSeed& s) {
             // Opening balances and stock are not tied to the report date, so they show even for
             // January. Stock is quantity times cost, 4 x 2.5 = 10; the second product would add
             // 90 but is not kept as inventory. The March invoice and expense are too late to
             // count.
             s.bankAccount("HBL", 100);
             s.product({.name = "Tea", .quantity = 4, .cost = 2.5});
             s.product({.name = "Service", .quantity = 10, .cost = 9, .inventory = false});
             s.invoice({.date = "2026-03-10", .subtotal = 100, .total = 100});
             s.expense({.date = "2026-03-10", .amount = 5});
         },
         "2026-01-01",
         {{"1010", "HBL", 100, 0}, {"1400", "Inventory on Hand", 10, 0}, {"3000", "Owner Equity (Balancing)", 0, 110}},
         110, 110},
        {"expense tax is a receivable",
         [](BooksSeed& s) { s.expense({.amount = 50, .tax = 5}); },
         day,
         {{"1300", "Tax Receivable (Paid)", 5, 0}, {"3000", "Owner Equity (Balancing)", 0, 55}, {"5100", "Direct Expenses", 50, 0}},
         55, 55},
        {"another company's rows never count",
         [](BooksSeed& s) {
             // One row for each kind of source the report reads, so an empty result shows that the
             // company filter holds for all five.
             s.bankAccount("Other Bank", 500, otherId);
             s.invoice({.subtotal = 100, .total = 100, .companyId = otherId});
             s.bill({.subtotal = 100, .total = 100, .companyId = otherId});
             s.expense({.amount = 100, .companyId = otherId});
             s.product({.name = "Other", .quantity = 1, .cost = 1, .companyId = otherId});
         },
         day, {}, 0, 0},
        // 0.1 + 0.2 - 0.3 is not 0 in doubles: such dust must not print a line of 0.00.
        {"floating-point dust prints no bank line and no balancing line",
         [](BooksSeed& s) {
             const QString b = s.bankAccount("Dust Bank", 0.3);
             s.bankTransaction(b, "2026-03-01", 0, 0.1);
             s.bankTransaction(b, "2026-03-02", 0, 0.2);
             // Sales come from the subtotals, 0.3 + 0, and receivables from the totals, 0.1 + 0.2,
             // which in doubles is slightly more than 0.3. That difference must not become a
             // balancing line. The expected debit is written as the same sum so that it carries
             // the same rounding.
             s.invoice({.subtotal = 0.3, .total = 0.1});
             s.invoice({.subtotal = 0, .total = 0.2});
         },
         day,
         {{"1200", "Accounts Receivable", 0.1 + 0.2, 0}, {"4000", "Sales Revenue", 0, 0.3}},
         0.1 + 0.2, 0.3},
    };
    for (const TrialBalanceCase& tc : cases) {
        // The checks are EXPECT rather than ASSERT, so one wrong case does not keep the later ones
        // from running.
        SCOPED_TRACE(tc.name);
        seed(tc.seed);
        const TrialBalanceReport report = await(reports.getTrialBalance(shopId, tc.asOf));
        EXPECT_EQ(report.asOfDate, tc.asOf);
        EXPECT_EQ(report.lines, tc.lines);
        EXPECT_DOUBLE_EQ(report.totalDebit, tc.totalDebit);
        EXPECT_DOUBLE_EQ(report.totalCredit, tc.totalCredit);
    }
}

// ---- profit and loss -----------------------------------------------------------------------------

struct ProfitLossCase {
    const char* name;
    Seed seed;
    // Both ends belong to the range, so equal dates mean a single day.
    QString from, to;
    QList<AccountBalance> income, expenses;
    // Written out by hand, whereas the two totals are added up from the expected lines in the
    // loop.
    double net;
};

// Accounts that come to zero give no line: with no counted bill, expense or tax, the expected
// expense list is empty rather than a set of zeros.
TEST_F(ReportsRepositoryTest, ProfitLossLinesAndRange) {
    const QList<ProfitLossCase> cases = {
        {"no rows", [](BooksSeed&) {}, "2026-03-01", "2026-03-31", {}, {}, 0},
        {"one-day range includes that day, the day after is out",
         [](BooksSeed& s) {
             // Income is subtotal plus delivery, 100 + 5 = 105; the discount of 10 and the
             // collected tax of 9 do not enter it. Tax on the bill and on the expense is gathered
             // in one line, 2 + 5 = 7, so the net is 105 - (20 + 30 + 7) = 48. The neighbouring
             // days carry amounts in the thousands to expose an off-by-one range.
             s.invoice({.date = "2026-03-15", .subtotal = 100, .discount = 10, .delivery = 5, .tax = 9, .total = 104});
             s.invoice({.date = "2026-03-14", .subtotal = 1000, .total = 1000});
             s.bill({.date = "2026-03-15", .subtotal = 20, .tax = 2, .total = 22});
             s.bill({.date = "2026-03-16", .subtotal = 3000, .tax = 300, .total = 3300});
             s.expense({.date = "2026-03-15", .amount = 30, .tax = 5});
             s.expense({.date = "2026-03-16", .amount = 4000});
         },
         "2026-03-15", "2026-03-15",
         {{"4000", "Sales & Services", 105}},
         {{"5000", "Purchases (Bills)", 20}, {"5100", "Direct Expenses", 30}, {"5200", "Taxes Paid", 7}},
         48},
        {"status matrix and other company",
         [](BooksSeed& s) {
             s.invoice({.status = "draft", .subtotal = 1000, .total = 1000});
             s.invoice({.status = "cancelled", .subtotal = 1000, .total = 1000});
             // The only row here that may count; each other one has an excluded status or belongs
             // to the other company.
             s.invoice({.status = "paid", .subtotal = 50, .total = 50, .paid = 50});
             s.invoice({.subtotal = 1000, .total = 1000, .companyId = otherId});
             s.bill({.status = "cancelled", .subtotal = 1000, .total = 1000});
             s.expense({.status = "rejected", .amount = 1000});
             s.expense({.status = "cancelled", .amount = 1000});
             s.expense({.amount = 1000, .companyId = otherId});
         },
         "2026-03-01", "2026-03-31",
         {{"4000", "Sales & Services", 50}}, {}, 50},
        {"a net loss",
         [](BooksSeed& s) {
             s.invoice({.subtotal = 10, .total = 10});
             // Expenses above income keep their sign: 10 - 35 = -25.
             s.expense({.amount = 35});
         },
         "2026-03-01", "2026-03-31",
         {{"4000", "Sales & Services", 10}}, {{"5100", "Direct Expenses", 35}}, -25},
    };
    for (const ProfitLossCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        seed(tc.seed);
        const ProfitLossReport report = await(reports.getProfitLoss(shopId, tc.from, tc.to));
        EXPECT_EQ(report.fromDate, tc.from);
        EXPECT_EQ(report.toDate, tc.to);
        EXPECT_EQ(report.income, tc.income);
        EXPECT_EQ(report.expenses, tc.expenses);
        // Adding up the expected lines ties each total to what is listed, so an amount that
        // reached a total without a line of its own would fail here.
        double in = 0, out = 0;
        for (const auto& a : tc.income) in += a.amount;
        for (const auto& a : tc.expenses) out += a.amount;
        EXPECT_DOUBLE_EQ(report.totalIncome, in);
        EXPECT_DOUBLE_EQ(report.totalExpenses, out);
        EXPECT_DOUBLE_EQ(report.netProfit, tc.net);
    }
}

// ---- balance sheet -------------------------------------------------------------------------------

struct BalanceSheetCase {
    const char* name;
    Seed seed;
    // Lines with nothing to show are left out, including retained earnings and the plug in
    // `equity`.
    QList<AccountBalance> assets, liabilities, equity;
    double totalAssets, totalLiabilities;
};

TEST_F(ReportsRepositoryTest, BalanceSheetLinesAndPlug) {
    const QList<BalanceSheetCase> cases = {
        {"nothing at all: no retained earnings and no plug", [](BooksSeed&) {}, {}, {}, {}, 0, 0},
        {"one cash account of 100",
         [](BooksSeed& s) { s.bankAccount("Cash", 100); },
         {{"1010", "Cash", 100}}, {}, {{"3100", "Owner Capital / Adjustments", 100}}, 100, 0},
        {"an overdraft stays an asset",
         [](BooksSeed& s) {
             // 10 - 50 = -40 stays among the assets with its sign, unlike in the trial balance,
             // where a negative bank balance changes sides. The plug follows it to -40.
             const QString b = s.bankAccount("HBL", 10);
             s.bankTransaction(b, "2026-03-01", 0, 50);
         },
         {{"1010", "HBL", -40}}, {}, {{"3100", "Owner Capital / Adjustments", -40}}, -40, 0},
        {"a net loss to date, the plug takes up the rest",
         [](BooksSeed& s) {
             // Bank 100 - 25 = 75 and stock 10 x 3 = 30 give assets of 105. The bill owes 40 - 10
             // = 30 but lowers earnings by its full 40, so earnings are -25 - 40 = -65. The plug
             // is 105 - 30 + 65 = 140.
             const QString b = s.bankAccount("HBL", 100);
             s.expense({.amount = 25});
             s.bankTransaction(b, "2026-03-10", 0, 25);
             s.bill({.subtotal = 40, .total = 40, .paid = 10});
             s.product({.name = "Tea", .quantity = 10, .cost = 3});
         },
         {{"1010", "HBL", 75}, {"1400", "Inventory on Hand", 30}},
         {{"2000", "Accounts Payable", 30}},
         {{"3000", "Retained Earnings (Net Profit)", -65}, {"3100", "Owner Capital / Adjustments", 140}},
         105, 30},
        {"assets equal to liabilities plus earnings give no plug",
         [](BooksSeed& s) { s.invoice({.subtotal = 100, .total = 100}); },
         {{"1200", "Accounts Receivable", 100}}, {}, {{"3000", "Retained Earnings (Net Profit)", 100}}, 100, 0},
        {"documents after the date and other companies stay out",
         [](BooksSeed& s) {
             // Dated one day after the report date used in the loop, the closest date that must be
             // excluded.
             s.invoice({.date = "2026-04-01", .subtotal = 100, .total = 100});
             s.bill({.date = "2026-04-01", .subtotal = 100, .total = 100});
             s.bankAccount("Other", 100, otherId);
             s.invoice({.subtotal = 100, .total = 100, .companyId = otherId});
         },
         {}, {}, {}, 0, 0},
        {"floating-point dust prints no plug",
         [](BooksSeed& s) {
             // The bank holds 0.1 + 0.2, a hair more than the 0.3 of earnings. The invoice is
             // fully paid, so no receivable hides the difference, and the plug has to ignore it.
             const QString b = s.bankAccount("HBL", 0.1);
             s.bankTransaction(b, "2026-03-01", 0.2, 0);
             s.invoice({.status = "paid", .subtotal = 0.3, .total = 0.3, .paid = 0.3});
         },
         {{"1010", "HBL", 0.1 + 0.2}}, {}, {{"3000", "Retained Earnings (Net Profit)", 0.3}}, 0.1 + 0.2, 0},
    };
    for (const BalanceSheetCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        seed(tc.seed);
        const BalanceSheetReport report = await(reports.getBalanceSheet(shopId, "2026-03-31"));
        EXPECT_EQ(report.asOfDate, "2026-03-31");
        EXPECT_EQ(report.assets, tc.assets);
        EXPECT_EQ(report.liabilities, tc.liabilities);
        EXPECT_EQ(report.equity, tc.equity);
        EXPECT_DOUBLE_EQ(report.totalAssets, tc.totalAssets);
        EXPECT_DOUBLE_EQ(report.totalLiabilities, tc.totalLiabilities);
        // Equity has no field in the case table because it follows from the other two totals.
        // EXPECT_DOUBLE_EQ allows for the last few bits, which the floating-point case needs: its
        // equity line is 0.3 while its assets are 0.1 + 0.2.
        EXPECT_DOUBLE_EQ(report.totalEquity, tc.totalAssets - tc.totalLiabilities);
    }
}

// ---- cash flow -----------------------------------------------------------------------------------

TEST_F(ReportsRepositoryTest, CashFlowListsPaymentsAndExpensesInDateOrder) {
    // Rows are written out of date order, so the sorted lists below cannot come from insertion
    // order. The amount 999 marks the rows that must be left out: wrong date, other company or
    // rejected.
    seed([](BooksSeed& s) {
        s.payment({.date = "2026-03-20", .type = "received", .amount = 70, .method = "bank_transfer"});
        s.payment({.date = "2026-03-05", .type = "received", .amount = 30, .method = "cash"});
        s.payment({.date = "2026-02-28", .type = "received", .amount = 999});   // before the range
        s.payment({.date = "2026-03-31", .type = "received", .amount = 999, .companyId = otherId});
        // Two underscores in a method name the report has no special wording for: both must turn
        // into spaces, giving "mobile wallet x".
        s.payment({.date = "2026-03-12", .type = "made", .amount = 15, .method = "mobile_wallet_x"});
        // Names no method, yet its line is expected to read "(cash)". The date is the first day of
        // the range, which is included.
        s.payment({.date = "2026-03-01", .type = "made", .amount = 5});
        s.expense({.date = "2026-03-12", .amount = 8, .description = "Fuel"});
        s.expense({.date = "2026-03-31", .amount = 2, .description = "Tea"});
        s.expense({.date = "2026-03-12", .status = "rejected", .amount = 999, .description = "Refused"});
        s.expense({.date = "2026-04-01", .amount = 999, .description = "Next month"});
    });
    const CashFlowReport report = await(reports.getCashFlow(shopId, "2026-03-01", "2026-03-31"));
    EXPECT_EQ(report.inflows, (QList<CashFlowLine>{{"2026-03-05", "Payment Received (cash)", 30},
                                                   {"2026-03-20", "Payment Received (bank transfer)", 70}}));
    // Payments made and expenses are merged into one list by date. On 2026-03-12 the expense comes
    // before the bill payment although the payment was seeded first.
    EXPECT_EQ(report.outflows, (QList<CashFlowLine>{{"2026-03-01", "Bill Payment (cash)", 5},
                                                    {"2026-03-12", "Fuel", 8},
                                                    {"2026-03-12", "Bill Payment (mobile wallet x)", 15},
                                                    {"2026-03-31", "Tea", 2}}));
    EXPECT_DOUBLE_EQ(report.totalInflows, 100);
    EXPECT_DOUBLE_EQ(report.totalOutflows, 30);
    EXPECT_DOUBLE_EQ(report.netCashFlow, 70);
}

// ---- inventory sales -----------------------------------------------------------------------------

TEST_F(ReportsRepositoryTest, InventoryReportGroupsSoldLinesByProduct) {
    // Six of the invoice lines are for 100 each and none of them may count, so a leak through any
    // filter shows up plainly in the totals.
    seed([](BooksSeed& s) {
        const QString ali = s.customer("Ali Traders");
        const QString foreign = s.customer("Not ours", otherId);
        // "apple" and "Apple" are different products, and the lower-case one is created first. The
        // report must still put it last, because names are compared with case, capitals first.
        const QString lower = s.product({.name = "apple", .code = "P-3"});
        const QString banana = s.product({.name = "Banana", .code = "P-2", .type = "service"});
        const QString upper = s.product({.name = "Apple", .code = "P-1"});
        const QString gone = s.product({.name = "Gone"});
        const QString theirs = s.product({.name = "Theirs", .companyId = otherId});

        const QString late = s.invoice({.date = "2026-03-20", .subtotal = 1, .customerId = ali, .number = "INV-3"});
        // An empty customer id has to come out as "Unknown" and must not drop the sale.
        const QString early = s.invoice({.date = "2026-03-02", .subtotal = 1, .customerId = "", .number = "INV-1"});
        // The invoice is ours but its customer belongs to the other company. The sale counts,
        // while the name is replaced by "Unknown" rather than shown.
        const QString stranger = s.invoice({.date = "2026-03-02", .subtotal = 1, .customerId = foreign, .number = "INV-2"});
        const QString draft = s.invoice({.date = "2026-03-05", .status = "draft", .subtotal = 1, .number = "INV-D"});
        const QString outside = s.invoice({.date = "2026-04-01", .subtotal = 1, .number = "INV-X"});
        // The numbers are quantity, unit price and line total. This later-dated sale is written
        // first, so the report has to reorder the banana sales by date.
        s.invoiceLine(late, banana, 2, 5, 10);
        s.invoiceLine(late, upper, 1, 3, 3);
        s.invoiceLine(early, banana, 1, 5, 5);
        s.invoiceLine(stranger, banana, 4, 5, 20);
        s.invoiceLine(early, QString(), 1, 100, 100);  // free text line
        // An empty product id is treated like the null one above: the line belongs to no product
        // and is skipped.
        s.invoiceLine(early, "", 1, 100, 100);
        s.invoiceLine(late, gone, 1, 100, 100);
        // Our invoice with the other company's product; the company check therefore has to apply
        // to the product as well as to the invoice.
        s.invoiceLine(late, theirs, 1, 100, 100);
        s.invoiceLine(late, lower, 1, 7, 7);
        s.invoiceLine(draft, upper, 1, 100, 100);
        s.invoiceLine(outside, upper, 1, 100, 100);
        // Has to run after the lines are written, so that one of them refers to a product that has
        // since been deleted.
        s.deleteProduct(gone);
    });
    const InventoryReport report = await(reports.getInventoryReport(shopId, "2026-03-02", "2026-03-31"));
    // ASSERT stops the test here on a wrong size, since the indexing below would otherwise reach
    // past the end of the list.
    ASSERT_EQ(report.products.size(), 3);
    EXPECT_EQ(report.products[0].name, "Apple");
    EXPECT_EQ(report.products[1].name, "Banana");
    EXPECT_EQ(report.products[2].name, "apple");

    const ProductSalesReport& b = report.products[1];
    EXPECT_EQ(b.code, "P-2");
    EXPECT_EQ(b.type, "service");
    EXPECT_EQ(b.unit, "unit");
    // Sums over three invoices: 2 + 1 + 4 = 7 units and 10 + 5 + 20 = 35.
    EXPECT_DOUBLE_EQ(b.totalQuantity, 7);
    EXPECT_DOUBLE_EQ(b.totalAmount, 35);
    EXPECT_EQ(b.sales, (QList<InventorySaleLine>{{"2026-03-02", "INV-1", "Unknown", 1, 5, 5},
                                                 {"2026-03-02", "INV-2", "Unknown", 4, 5, 20},
                                                 {"2026-03-20", "INV-3", "Ali Traders", 2, 5, 10}}));
    EXPECT_EQ(report.products[0].sales, (QList<InventorySaleLine>{{"2026-03-20", "INV-3", "Ali Traders", 1, 3, 3}}));
    // 35 for Banana, 3 for Apple and 7 for apple.
    EXPECT_DOUBLE_EQ(report.totalSales, 45);
}

// Lines of one date keep the order they were written in, whatever the invoices' numbers, and
// products of the same name keep the order of their first written line.
TEST_F(ReportsRepositoryTest, InventoryReportKeepsTheWrittenOrderWithinADateAndAName) {
    // Filled in by the callback through its reference capture and read afterwards, which works
    // because seed() waits for the transaction to finish.
    QString firstMilk, secondMilk;
    seed([&](BooksSeed& s) {
        // The product expected second is created first, so ordering equal names by creation would
        // fail.
        secondMilk = s.product({.name = "Milk", .code = "M-2"});
        firstMilk = s.product({.name = "Milk", .code = "M-1"});
        const QString z = s.invoice({.date = "2026-03-05", .subtotal = 1, .number = "INV-Z"});
        const QString a = s.invoice({.date = "2026-03-05", .subtotal = 1, .number = "INV-A"});
        const QString m = s.invoice({.date = "2026-03-04", .subtotal = 1, .number = "INV-M"});
        s.invoiceLine(z, firstMilk, 1, 2, 2);
        s.invoiceLine(a, secondMilk, 1, 2, 2);
        // Written third but dated a day earlier, so it must move to the front: date decides first,
        // and written order only settles equal dates. INV-Z then stays before INV-A because its
        // line was written earlier.
        s.invoiceLine(m, firstMilk, 3, 2, 6);
        s.invoiceLine(a, firstMilk, 2, 2, 4);
    });
    const InventoryReport report = await(reports.getInventoryReport(shopId, "2026-03-01", "2026-03-31"));
    ASSERT_EQ(report.products.size(), 2);
    EXPECT_EQ(report.products[0].productId, firstMilk) << "its first line was written first";
    EXPECT_EQ(report.products[1].productId, secondMilk);
    QStringList numbers;
    for (const InventorySaleLine& l : report.products[0].sales) numbers << l.invoiceNumber;
    EXPECT_EQ(numbers, QStringList({"INV-M", "INV-Z", "INV-A"}));
    // 2 + 6 + 4 = 12, from the three lines of this product alone.
    EXPECT_DOUBLE_EQ(report.products[0].totalAmount, 12);
}

// An invoice in the range is not enough to produce a product entry: its only line has no product,
// so its 100 stays out of the total as well.
TEST_F(ReportsRepositoryTest, InventoryReportOfInvoicesWithoutProductLinesIsEmpty) {
    seed([](BooksSeed& s) {
        const QString inv = s.invoice({.subtotal = 100});
        s.invoiceLine(inv, QString(), 1, 100, 100);
    });
    const InventoryReport report = await(reports.getInventoryReport(shopId, "2026-03-01", "2026-03-31"));
    EXPECT_TRUE(report.products.isEmpty());
    EXPECT_EQ(report.totalSales, 0);
}

// More invoices in the range than SQLite takes bound parameters in one statement.
TEST_F(ReportsRepositoryTest, InventoryReportOverFortyThousandInvoices) {
    // Being constexpr, it can be read inside the seeding lambda, which captures nothing.
    constexpr int invoices = 40000;
    seed([](BooksSeed& s) {
        const QString tea = s.product({.name = "Tea"});
        for (int i = 0; i < invoices; ++i) {
            // Dates alternate in written order, beginning with the last day of the range for i =
            // 0. The sales must therefore be sorted across the whole set; joining separately
            // sorted portions would leave the dates mixed.
            const QString id = s.invoice({.date = i % 2 ? "2026-03-01" : "2026-03-31", .subtotal = 2,
                                          .number = QStringLiteral("INV-%1").arg(i)});
            s.invoiceLine(id, tea, 1, 2, 2);
        }
    }, 120000);
    // Allows a longer wait than the other reports because of the amount of data; seeding above has
    // its own, still longer limit.
    const InventoryReport report = await(reports.getInventoryReport(shopId, "2026-03-01", "2026-03-31"), 60000);
    ASSERT_EQ(report.products.size(), 1);
    // One sale is expected per invoice, so both a lost and a doubled invoice change this count.
    EXPECT_EQ(report.products[0].sales.size(), invoices);
    EXPECT_EQ(report.products[0].sales.first().invoiceDate, "2026-03-01");
    EXPECT_EQ(report.products[0].sales.last().invoiceDate, "2026-03-31");
    EXPECT_DOUBLE_EQ(report.products[0].totalQuantity, invoices);
    EXPECT_DOUBLE_EQ(report.totalSales, 2.0 * invoices);
}

}  // namespace
}  // namespace kesto
