/*
 * Fills one account of the test sync server with about four months of books for a small shop, as
 * JSON rows. Chart, customers, suppliers and banks come first, then bills, invoices and expenses,
 * which post journal entries and record the money they move. Bills run before invoices because
 * sales are capped by the stock on hand. The recorded movements are then sorted by date to write
 * the bank statements, and the products follow with their final stock. Ids come from names and the
 * random seed is fixed, so the same day in the same time zone gives the same shop.
 */
#include "demo_shop.h"

#include "features/onboarding/data/default_chart.h"
#include "sync_server.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace kesto::testing {
namespace {

// Every id made here is derived from this namespace, so another value would change them all.
const QUuid kNamespace("6f1c2b0e-5d3a-4c8e-9a57-2f4b8d1e7c90");

// The same name gives the same UUID on each run, so a row can be pointed at before it is written:
// stock movements carry the id of product-RICE-5 long before the products list is filled. Two rows
// with the same name would share an id, so names carry a prefix for their kind or the id of the
// row they belong to.
QString id(const QString& name) { return QUuid::createUuidV5(kNamespace, name).toString(QUuid::WithoutBraces); }

// The wire's form of a local moment: a UTC instant.
QString wire(const QDate& date, QTime time = QTime(0, 0)) {
    // Date and time are taken in the machine's local zone, so the text depends on it: at UTC+5,
    // midnight on 2 May 2026 becomes 2026-05-01T19:00:00.000Z.
    return QDateTime(date, time).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Rounds to two decimals. Sums of line totals go through it once more before they are stored, so
// that binary fractions do not leave a total a hair away from its lines.
double money(double v) { return std::round(v * 100.0) / 100.0; }

// The state the seeding steps share: the account being filled, the counts to return and the
// journal sequence. The account is held by reference, so each put() lands in the server's own
// account at once.
struct Builder {
    SyncServer::Account& account;
    QString companyId;
    QDate today;
    DemoShopSummary summary;
    int entrySequence = 0;

    // Files the row under its own id, so every row passed in needs a text under "id".
    void put(const QString& list, const QJsonObject& row) { account.rows[list].insert(row.value("id").toString(), row); }

    // The account is a ledger code such as 1010, not a row id; entry() turns it into the id. A
    // line fills either debit or credit and leaves the other at 0.
    struct Line {
        QString account;
        double debit = 0, credit = 0;
        QString description;
    };
    // Writes a posted journal entry with its lines and returns its id, which payments and expenses
    // pass on to their money movement. Debits and credits are not compared here, so each caller
    // has to pass lines that balance.
    QString entry(const QDate& date, const QString& description, const QString& source, const QString& sourceId,
                  const QList<Line>& lines) {
        // The sequence runs through the whole seeding without restarting at a new year, and it
        // follows the order of the calls, not the dates. An opening entry dated 2026 is
        // JE-2026-0001, while till deposits are posted last and get the highest numbers even when
        // they are dated months back.
        const QString entryId = id("entry-" + QString::number(++entrySequence));
        const QString number = QStringLiteral("JE-%1-%2").arg(date.year()).arg(entrySequence, 4, 10, QChar('0'));
        put("journalEntries", {{"id", entryId},
                               {"entryNumber", number},
                               {"entryDate", wire(date)},
                               {"description", description},
                               {"source", source},
                               {"sourceId", sourceId},
                               {"status", "posted"},
                               {"reversedById", QJsonValue()},
                               {"createdBy", account.userId},
                               {"createdAt", wire(date, QTime(10, 0))},
                               {"updatedAt", wire(date, QTime(10, 0))}});
        int n = 0;
        for (const Line& l : lines)
            put("journalLines", {{"id", id(entryId + "-line-" + QString::number(++n))},
                                 {"entryId", entryId},
                                 {"accountId", id("account-" + l.account)},
                                 {"description", l.description},
                                 {"debit", l.debit},
                                 {"credit", l.credit},
                                 {"currency", "PKR"},
                                 {"exchangeRate", 1.0}});
        ++summary.journalEntries;
        return entryId;
    }
};

// Money into or out of the till ("cash") or one of the banks ("hbl", "meezan") at a moment.
struct Movement {
    // Either cash or the key of one of the banks; the statement loop finds the bank by it.
    QString key;
    QDate date;
    QTime time;
    QString description;
    // Each movement recorded below fills one of the two and leaves the other at 0.
    double in = 0, out = 0;
    // The id of the statement line is made from entryId, so one journal entry may record at most
    // one bank movement.
    QString entryId, reference;
};

// Both prices are for one unit. The cost is used for bills, the opening stock and the cost of
// goods sold alike, so it stays the same over the whole period.
struct Product {
    const char* code;
    const char* name;
    const char* unit;
    double sale, cost;
};

// The random picks below choose by position, so adding, removing or moving a product changes the
// seeded bills and invoices. The code makes the product's id and is its key in the stock map, so
// it has to be unique.
const Product kProducts[] = {
    {"RICE-5", "Basmati Rice 5 kg", "bag", 2450, 1980},      {"ATTA-10", "Chakki Atta 10 kg", "bag", 1650, 1390},
    {"OIL-1", "Cooking Oil 1 L", "bottle", 560, 470},        {"SUGAR-1", "Sugar 1 kg", "pack", 155, 132},
    {"TEA-950", "Tapal Danedar 950 g", "pack", 1480, 1260},  {"DAAL-1", "Daal Masoor 1 kg", "pack", 340, 285},
    {"MILK-1", "UHT Milk 1 L", "carton", 290, 252},          {"SOAP-4", "Bath Soap (4 pack)", "pack", 520, 430},
    {"DET-1", "Washing Powder 1 kg", "pack", 480, 395},      {"SPICE-MIX", "Biryani Masala", "pack", 120, 92},
    {"BISC-12", "Biscuits Family Pack", "box", 350, 290},    {"WATER-6", "Mineral Water 1.5 L (6)", "crate", 540, 450},
};

}  // namespace

DemoShopSummary seedDemoShop(SyncServer& server, const QString& email, const QString& password, const QDate& today) {
    const QString companyId = id("company");
    QJsonObject company{{"name", "Al-Noor General Store"},
                        {"ownerName", "Ayesha Khan"},
                        {"phone", "+92 300 1234567"},
                        {"email", email},
                        {"address", "12 Mall Road, Lahore"},
                        {"businessType", "Retail Shop"},
                        {"country", "Pakistan"},
                        {"baseCurrency", "PKR"},
                        {"taxNumber", "NTN-4417263"},
                        {"logoPath", QJsonValue()}};
    SyncServer::Account& account = server.addAccount(email, password, company, companyId);
    Builder b{account, companyId, today, {}};
    // With a fixed seed the draws are the same on each run. One draw more or less shifts all that
    // follow, so a new random choice in the middle changes the rest of the shop.
    QRandomGenerator random(20240501);
    // Bills and invoices are placed by their distance from this day, so another today moves their
    // dates but keeps their quantities and amounts. The expenses follow calendar months instead,
    // so their number can differ.
    const QDate start = today.addDays(-120);

    // The chart a new business starts with, plus the ledger accounts of the two banks.
    struct Chart {
        const char* code;
        const char* name;
        const char* type;
    };
    QList<Chart> chart;
    // The two bank accounts go in right behind the first default account. The entries below also
    // post to 1000, 1200, 1400, 2000, 3000, 4000, 5000 and the expense codes from 6010 to 6300.
    // Those have to come from the default chart, or their lines would point at an account that has
    // no row.
    for (const DefaultAccount& a : defaultChartOfAccounts) chart.append({a.code, a.name, a.type});
    chart.insert(1, Chart{"1010", "HBL Current Account", "asset"});
    chart.insert(2, Chart{"1020", "Meezan Savings Account", "asset"});
    for (const Chart& a : chart)
        b.put("accounts", {{"id", id(QStringLiteral("account-") + a.code)},
                           {"code", a.code},
                           {"name", a.name},
                           {"type", a.type},
                           {"parentId", QJsonValue()},
                           {"description", QJsonValue()},
                           {"isSystem", true},
                           {"isActive", true},
                           {"createdAt", wire(start, QTime(9, 0))},
                           {"updatedAt", wire(start, QTime(9, 0))}});

    const char* customers[][3] = {{"Bilal Ahmed", "+92 301 5550101", "Gulberg III, Lahore"},
                                  {"Sana Malik", "+92 321 5550102", "DHA Phase 5, Lahore"},
                                  {"Usman Traders", "+92 333 5550103", "Shah Alam Market, Lahore"},
                                  {"Hira Qureshi", "+92 300 5550104", "Model Town, Lahore"},
                                  {"Green Valley School", "+92 42 5550105", "Johar Town, Lahore"},
                                  {"Kamran Yousaf", "+92 345 5550106", "Township, Lahore"},
                                  {"Zainab Catering", "+92 311 5550107", "Faisal Town, Lahore"},
                                  {"Walk-in Customer", "", ""}};
    QStringList customerIds;
    int n = 0;
    for (const auto& c : customers) {
        const QString cid = id("customer-" + QString::number(++n));
        customerIds << cid;
        // An empty phone marks the walk-in customer, who gets a null phone and address and a
        // credit limit of 0 instead of 50000.
        const bool walkIn = QString(c[1]).isEmpty();
        b.put("customers", {{"id", cid},
                            {"name", c[0]},
                            {"email", QJsonValue()},
                            {"phone", walkIn ? QJsonValue() : QJsonValue(c[1])},
                            {"address", walkIn ? QJsonValue() : QJsonValue(c[2])},
                            {"billingAddress", QJsonValue()},
                            {"deliveryAddress", QJsonValue()},
                            {"taxNumber", QJsonValue()},
                            {"creditLimit", walkIn ? 0.0 : 50000.0},
                            {"isActive", true},
                            {"createdAt", wire(start.addDays(n), QTime(11, 0))}});
    }
    b.summary.customers = customerIds.size();

    const char* suppliers[][2] = {{"Punjab Grain Distributors", "+92 42 5551201"},
                                  {"Karachi Edible Oils", "+92 21 5551202"},
                                  {"Lipton Tea Agency", "+92 42 5551203"},
                                  {"CleanHome Wholesale", "+92 42 5551204"},
                                  {"Nestle Dairy Depot", "+92 42 5551205"}};
    QStringList supplierIds;
    // Starts the count again so that supplier ids run from supplier-1; the prefix keeps them apart
    // from the customers'.
    n = 0;
    for (const auto& s : suppliers) {
        const QString sid = id("supplier-" + QString::number(++n));
        supplierIds << sid;
        b.put("suppliers", {{"id", sid},
                            {"name", s[0]},
                            {"email", QJsonValue()},
                            {"phone", s[1]},
                            {"address", "Lahore"},
                            {"taxNumber", QJsonValue()},
                            {"paymentTermsDays", 30},
                            {"notes", ""},
                            {"isActive", true},
                            {"createdAt", wire(start, QTime(12, 0))},
                            {"updatedAt", wire(start, QTime(12, 0))}});
    }
    b.summary.suppliers = supplierIds.size();

    struct Bank {
        const char* key;
        const char* name;
        const char* bank;
        const char* number;
        const char* type;
        const char* account;
        double opening;
    };
    // The opening balances have to match the opening entry below, which debits 1010 with 250000
    // and 1020 with 100000; otherwise the statements and the ledger would start apart. The key is
    // the name that money movements use for the bank, the account its ledger code.
    const Bank banks[] = {{"hbl", "HBL Current Account", "HBL", "PK36HABB0000001123456702", "current", "1010", 250000},
                          {"meezan", "Meezan Savings Account", "Meezan Bank", "PK12MEZN0001230101234567", "savings", "1020",
                           100000}};
    for (const Bank& bank : banks) {
        b.put("bankAccounts", {{"id", id(QStringLiteral("bank-") + bank.key)},
                               {"accountId", id(QStringLiteral("account-") + bank.account)},
                               {"bankId", QJsonValue()},
                               {"name", bank.name},
                               {"bankName", bank.bank},
                               {"manualBankName", bank.bank},
                               {"accountNumber", bank.number},
                               {"accountType", bank.type},
                               {"currency", "PKR"},
                               {"openingBalance", bank.opening},
                               {"dailyReceiveLimit", 500000.0},
                               {"dailySendLimit", 300000.0},
                               {"isDefault", true},
                               {"isActive", true},
                               {"createdAt", wire(start, QTime(9, 30))},
                               {"updatedAt", wire(start, QTime(9, 30))}});
    }
    // Not counted from the table: another bank needs this number raised, besides a ledger account
    // in the chart and a line in the opening entry.
    b.summary.bankAccounts = 2;
    // Every movement of money, the till's too. The bank statements are written at the end, in
    // date order, so that each line's running balance is the one a statement shows.
    QList<Movement> movements;
    // Only notes the movement. Balances have to wait until all are known, because bills, sales and
    // expenses are seeded one kind after the other and not by date.
    auto record = [&](const QString& key, const QDate& date, QTime time, const QString& description, double in, double out,
                    const QString& entryId, const QString& reference) {
        movements.append({key, date, time, description, in, out, entryId, reference});
    };
    // Products with their opening stock; movements keep quantity on hand honest.
    QMap<QString, double> stock;
    double openingInventory = 0;
    for (const Product& p : kProducts) {
        // Each product starts with 40 units that appear in the opening entry but get no stock
        // movement, so the quantity on hand ends as 40 plus what came in less what went out. For
        // the rice they are worth 40 x 1980 = 79200.
        stock[p.code] = 40;
        openingInventory += 40 * p.cost;
    }
    // The debits are 60000 in cash, 350000 in the banks and 297040 in stock, and the capital
    // credit is their sum, 707040. A changed amount here also has to change in the capital line
    // and in the starting balances of the statements.
    b.entry(start, "Opening balances", "manual", QString(),
            {{"1000", 60000, 0, "Cash in hand"},
             {"1010", 250000, 0, "HBL opening balance"},
             {"1020", 100000, 0, "Meezan opening balance"},
             {"1400", money(openingInventory), 0, "Opening stock"},
             {"3000", 0, money(60000 + 350000 + openingInventory), "Owner's capital"}});
    // The quantity is positive both ways and the type gives the direction: "in" adds to the stock,
    // anything else takes from it. The line number has to differ within one bill or invoice,
    // because it makes the movement's id.
    auto movement = [&](const Product& p, const QDate& date, const char* type, double qty, const QString& refType,
                        const QString& refId, int line) {
        stock[p.code] += QString(type) == "in" ? qty : -qty;
        b.put("stockMovements", {{"id", id(refId + "-move-" + QString::number(line))},
                                 {"productId", id(QStringLiteral("product-") + p.code)},
                                 {"type", type},
                                 {"quantity", qty},
                                 {"unitCost", p.cost},
                                 {"totalCost", money(qty * p.cost)},
                                 {"sourceType", refType},
                                 {"sourceId", refId},
                                 {"notes", QJsonValue()},
                                 {"movementDate", wire(date)},
                                 {"createdBy", ""},
                                 {"createdAt", wire(date, QTime(13, 0))}});
    };

    // Restocking every ten days or so; what was bought is there to be sold below.
    int billNo = 0, paymentNo = 0;
    // bounded(4) gives 0 to 3, so bills are 9 to 12 days apart. This loop has to stay ahead of the
    // sales loop, which caps its quantities by the stock raised here.
    for (QDate date = start.addDays(5); date <= today; date = date.addDays(9 + random.bounded(4))) {
        const QString billId = id("bill-" + QString::number(++billNo));
        const QString supplier = supplierIds[random.bounded(supplierIds.size())];
        const int lines = 1 + random.bounded(3);
        double subtotal = 0;
        for (int l = 1; l <= lines; ++l) {
            const Product& p = kProducts[random.bounded(int(std::size(kProducts)))];
            // Gives 10, 15, 20 or 25 units; 15 bags of rice at 1980 make a line of 29700.
            const double qty = 10 + 5 * random.bounded(4);
            const double total = money(qty * p.cost);
            subtotal += total;
            b.put("billLines", {{"id", id(billId + "-line-" + QString::number(l))},
                                {"billId", billId},
                                {"productId", id(QStringLiteral("product-") + p.code)},
                                {"accountId", id("account-1400")},
                                {"taxRateId", QJsonValue()},
                                {"description", p.name},
                                {"quantity", qty},
                                {"unitPrice", p.cost},
                                {"lineTotal", total},
                                {"taxAmount", 0.0}});
            movement(p, date, "in", qty, "bill", billId, l);
        }
        subtotal = money(subtotal);
        // A paid bill is at least 26 days old and its payment is dated 20 days after it, so the
        // latest possible payment falls 6 days before today and none lies in the future.
        const bool paid = date.daysTo(today) > 25;
        const QString number = QStringLiteral("BILL-%1-%2").arg(date.year()).arg(billNo, 4, 10, QChar('0'));
        b.put("bills", {{"id", billId},
                        {"billNumber", number},
                        {"supplierId", supplier},
                        {"billDate", wire(date)},
                        {"dueDate", wire(date.addDays(30))},
                        {"status", paid ? "paid" : "unpaid"},
                        {"subtotal", subtotal},
                        {"taxAmount", 0.0},
                        {"total", subtotal},
                        {"amountPaid", paid ? subtotal : 0.0},
                        {"currency", "PKR"},
                        {"notes", QJsonValue()},
                        {"createdBy", account.userId},
                        {"createdAt", wire(date, QTime(16, 0))}});
        // Goods bought are booked as inventory against the payable; they turn into a cost only
        // when an invoice issues them.
        b.entry(date, "Bill " + number, "bill", billId,
                {{"1400", subtotal, 0, "Stock received"}, {"2000", 0, subtotal, "Payable"}});
        if (paid) {
            const QDate payDate = date.addDays(20);
            // The counter goes on in the sales loop, so payments made and received share one
            // series and their ids cannot meet.
            const QString paymentId = id("payment-" + QString::number(++paymentNo));
            // Suppliers are paid from HBL. The ledger code 1010, the id bank-hbl and the key hbl
            // given to record() all name that one account and have to change together, or ledger
            // and statement drift apart.
            const QString entryId = b.entry(payDate, "Payment for " + number, "payment", paymentId,
                                            {{"2000", subtotal, 0, "Payable settled"}, {"1010", 0, subtotal, "Paid"}});
            b.put("payments", {{"id", paymentId},
                               {"paymentDate", wire(payDate)},
                               {"type", "made"},
                               {"entityId", supplier},
                               {"entityType", "supplier"},
                               {"invoiceId", QJsonValue()},
                               {"billId", billId},
                               {"amount", subtotal},
                               {"method", "bank"},
                               {"bankAccountId", id("bank-hbl")},
                               {"reference", number},
                               {"createdBy", account.userId},
                               {"createdAt", wire(payDate, QTime(11, 0))}});
            record("hbl", payDate, QTime(11, 0), "Payment for " + number, 0, subtotal, entryId, number);
            ++b.summary.payments;
        }
        ++b.summary.bills;
    }

    // Sales, about every other day, never more of a product than the shop holds.
    int invoiceNo = 0;
    // Invoices are 1 to 3 days apart, so there is at most one a day.
    for (QDate date = start.addDays(2); date <= today; date = date.addDays(1 + random.bounded(3))) {
        const QString invoiceId = id("invoice-" + QString::number(++invoiceNo));
        const int lines = 1 + random.bounded(3);
        double subtotal = 0, cost = 0;
        for (int l = 1; l <= lines; ++l) {
            const Product& p = kProducts[random.bounded(int(std::size(kProducts)))];
            // Sells 1 to 5 units, or what is left if that is less: with 2 in stock, a draw of 4
            // sells 2. At 0 the line is dropped and the following ones keep their own numbers.
            const double qty = std::min<double>(1 + random.bounded(5), stock[p.code]);
            if (qty <= 0) continue;
            const double total = money(qty * p.sale);
            subtotal += total;
            cost += qty * p.cost;
            b.put("invoiceLines", {{"id", id(invoiceId + "-line-" + QString::number(l))},
                                   {"invoiceId", invoiceId},
                                   {"productId", id(QStringLiteral("product-") + p.code)},
                                   {"accountId", id("account-4000")},
                                   {"description", p.name},
                                   {"quantity", qty},
                                   {"unitPrice", p.sale},
                                   {"discountPct", 0.0},
                                   {"taxRateId", QJsonValue()},
                                   {"lineTotal", total},
                                   {"taxAmount", 0.0}});
            movement(p, date, "out", qty, "invoice", invoiceId, l);
        }
        subtotal = money(subtotal);
        if (subtotal <= 0) {  // nothing left of what it would have sold
            // No row was written for this invoice, since each of its lines was dropped, so the
            // next one can take over its number and id. Without this step the invoice numbers
            // would have a gap.
            --invoiceNo;
            continue;
        }
        const int age = date.daysTo(today);
        const QString customer = customerIds[random.bounded(customerIds.size())];
        double paid = 0;
        QString status = "sent";
        // Invoices more than 20 days old are paid in full without a draw. Of the younger ones
        // about a third are paid, a third half paid and a third left as sent; half of 155 is
        // 77.50.
        if (age > 20 || random.bounded(3) == 0) {
            paid = subtotal;
            status = "paid";
        } else if (random.bounded(2) == 0) {
            paid = money(subtotal / 2);
            status = "partial";
        }
        const QString number = QStringLiteral("INV-%1-%2").arg(date.year()).arg(invoiceNo, 4, 10, QChar('0'));
        b.put("invoices", {{"id", invoiceId},
                           {"invoiceNumber", number},
                           {"customerId", customer},
                           {"invoiceDate", wire(date)},
                           {"dueDate", wire(date.addDays(15))},
                           {"status", status},
                           {"subtotal", subtotal},
                           {"discountAmount", 0.0},
                           {"deliveryCharges", 0.0},
                           {"taxAmount", 0.0},
                           {"total", subtotal},
                           {"amountPaid", paid},
                           {"currency", "PKR"},
                           {"notes", QJsonValue()},
                           {"createdBy", account.userId},
                           {"createdAt", wire(date, QTime(12, 30))}});
        // Two pairs that each balance on their own: what the customer owes against sales, and the
        // cost of the goods against inventory. Two packs of soap give 1040 for the first pair and
        // 860 for the second.
        b.entry(date, "Invoice " + number, "invoice", invoiceId,
                {{"1200", subtotal, 0, "Receivable"},
                 {"4000", 0, subtotal, "Sales"},
                 {"5000", money(cost), 0, "Cost of goods sold"},
                 {"1400", 0, money(cost), "Stock issued"}});
        // An invoice still marked as sent has no payment row and no money movement. A half payment
        // credits 1200 with its own amount only, so the other half stays receivable.
        if (paid > 0) {
            // About one payment in three goes to HBL and the rest into the till. This one flag
            // picks the ledger code, the method, the bank account and the movement's key, which
            // keeps the four in agreement.
            const bool byBank = random.bounded(3) == 0;
            const QString paymentId = id("payment-" + QString::number(++paymentNo));
            const QString entryId = b.entry(date, "Payment for " + number, "payment", paymentId,
                                            {{byBank ? "1010" : "1000", paid, 0, "Received"},
                                             {"1200", 0, paid, "Receivable settled"}});
            b.put("payments", {{"id", paymentId},
                               {"paymentDate", wire(date)},
                               {"type", "received"},
                               {"entityId", customer},
                               {"entityType", "customer"},
                               {"invoiceId", invoiceId},
                               {"billId", QJsonValue()},
                               {"amount", paid},
                               {"method", byBank ? "bank" : "cash"},
                               {"bankAccountId", byBank ? QJsonValue(id("bank-hbl")) : QJsonValue()},
                               {"reference", number},
                               {"createdBy", account.userId},
                               {"createdAt", wire(date, QTime(12, 45))}});
            record(byBank ? "hbl" : "cash", date, QTime(12, 45), "Payment for " + number, paid, 0, entryId, number);
            ++b.summary.payments;
        }
        ++b.summary.invoices;
    }

    // Running costs on the scale of the shop's takings: rent and a helper's wages monthly from
    // the savings account, smaller costs from the till.
    int expenseNo = 0;
    // Paying by bank means the Meezan account with ledger code 1020 here, while bills and invoices
    // use HBL. The code is the expense account to debit.
    auto expense = [&](const QDate& date, const char* code, const QString& description, double amount, bool byBank) {
        const QString expenseId = id("expense-" + QString::number(++expenseNo));
        const QString entryId = b.entry(date, description, "expense", expenseId,
                                        {{code, amount, 0, description}, {byBank ? "1020" : "1000", 0, amount, "Paid"}});
        b.put("expenses", {{"id", expenseId},
                           {"expenseDate", wire(date)},
                           {"accountId", id(QStringLiteral("account-") + code)},
                           {"paidFrom", byBank ? "bank" : "cash"},
                           {"bankAccountId", byBank ? QJsonValue(id("bank-meezan")) : QJsonValue()},
                           {"description", description},
                           {"amount", amount},
                           {"taxRateId", QJsonValue()},
                           {"taxAmount", 0.0},
                           {"status", "pending"},
                           {"createdBy", account.userId},
                           {"createdAt", wire(date, QTime(17, 0))}});
        record(byBank ? "meezan" : "cash", date, QTime(17, 0), description, 0, amount, entryId, QString());
        ++b.summary.expenses;
    };
    // Begins on the first of the month that contains the start day, so some of its dates can lie
    // before the shop's history; those, and dates after today, are skipped below.
    for (QDate month(start.year(), start.month(), 1); month <= today; month = month.addMonths(1)) {
        const QString label = month.toString("MMMM yyyy");
        // The list needs tuples of one type, so the amounts are written as doubles; a single 18000
        // without its .0 would not compile. A full month takes 33000 from the savings account and
        // 8500 from the till.
        for (auto [day, code, what, amount, bank] :
             {std::tuple{1, "6100", "Shop rent ", 18000.0, true}, std::tuple{5, "6200", "Salaries ", 15000.0, true},
              std::tuple{12, "6010", "Electricity bill ", 5200.0, false},
              std::tuple{18, "6300", "Delivery rickshaw ", 1800.0, false},
              std::tuple{25, "6020", "Internet and phone ", 1500.0, false}}) {
            const QDate date = month.addDays(day - 1);
            if (date < start || date > today) continue;
            expense(date, code, what + label, amount, bank);
        }
    }

    // The statements, day by day. Before a payment that would leave a bank short the owner banks
    // the till's takings, keeping a float in the till, as a shop does; each deposit is a journal
    // entry of its own. So no account is ever overdrawn and every running balance adds up.
    std::stable_sort(movements.begin(), movements.end(), [](const Movement& x, const Movement& y) {
        return std::pair(x.date, x.time) < std::pair(y.date, y.time);
    });
    // What a bank should still hold after a payment, and what stays in the till when its takings
    // are banked.
    constexpr double bankFloor = 20000, tillFloat = 10000;
    // The same opening amounts as in the opening entry, with 60000 in the till.
    QMap<QString, double> balance{{"cash", 60000}};
    for (const Bank& bank : banks) balance[bank.key] = bank.opening;
    int depositNo = 0;
    // Has to be called in order of time, as each row stores the balance reached so far. Debit and
    // credit are meant as in the shop's own ledger, where money coming into a bank account is a
    // debit. The running balance itself stays unrounded; only the stored copy is rounded.
    auto statementLine = [&](const QString& txId, const QString& key, const QDate& date, QTime time, const QString& description,
                             double in, double out, const QString& entryId, const QString& reference) {
        balance[key] += in - out;
        b.put("bankTransactions", {{"id", txId},
                                   {"bankAccountId", id("bank-" + key)},
                                   {"transactionDate", wire(date)},
                                   {"description", description},
                                   {"debit", in},
                                   {"credit", out},
                                   {"balance", money(balance[key])},
                                   {"reference", reference},
                                   {"entryId", entryId},
                                   {"reconciled", false},
                                   {"createdAt", wire(date, time)}});
    };
    for (const Movement& m : movements) {
        // Till movements get no statement line; they only change the amount that later deposits
        // can draw on.
        if (m.key == "cash") {
            balance["cash"] += m.in - m.out;
            continue;
        }
        // The lookup counts on every key other than cash being in banks, because the result is
        // dereferenced at once.
        const Bank& bank = *std::find_if(std::begin(banks), std::end(banks), [&](const Bank& x) { return m.key == x.key; });
        // What is missing for the bank to hold its floor after the payment; zero or less means
        // that no deposit is needed.
        const double shortBy = m.out + bankFloor - balance[m.key];
        // What the till can give up beyond its float, in whole thousands: 57300 in the till allows
        // 47000. With less than 11000 in it the result is zero or negative and no deposit is made.
        const double spare = std::floor((balance["cash"] - tillFloat) / 1000) * 1000;
        if (m.out > 0 && shortBy > 0 && spare > 0) {
            // Rounded up to a multiple of 5000. With 34000 in the bank and 18000 to pay, 4000 is
            // missing, so 5000 is deposited and 21000 remains after the payment. If the till can
            // spare less, only that is moved and the bank may end below its floor.
            const double deposit = std::min(std::ceil(shortBy / 5000) * 5000, spare);
            const QString reference = QStringLiteral("DEP-%1").arg(++depositNo, 3, 10, QChar('0'));
            // Entry and statement line refer to each other. The line's id can be made first
            // because it depends only on the deposit's reference.
            const QString txId = id("banktx-" + reference);
            const QString entryId = b.entry(m.date, QStringLiteral("Cash deposited to ") + bank.name, "bank", txId,
                                            {{bank.account, deposit, 0, "Deposit"}, {"1000", 0, deposit, "From the till"}});
            // Deposits are not in the list of movements, so the till is lowered here, while
            // statementLine() adds the same amount to the bank.
            balance["cash"] -= deposit;
            // Dated one minute before the payment it covers, so 10:59 for one at 11:00, and
            // written ahead of it so that the running balance includes the deposit first.
            statementLine(txId, m.key, m.date, m.time.addSecs(-60), QStringLiteral("Cash deposited from the till"), deposit, 0,
                          entryId, reference);
        }
        statementLine(id("banktx-" + m.entryId), m.key, m.date, m.time, m.description, m.in, m.out, m.entryId, m.reference);
    }

    // Written only now because quantityOnHand is the stock left after all bills and invoices.
    // Earlier rows could already point here, as the ids depend only on the product codes.
    for (const Product& p : kProducts)
        b.put("products", {{"id", id(QStringLiteral("product-") + p.code)},
                           {"code", p.code},
                           {"name", p.name},
                           {"description", QJsonValue()},
                           {"unit", p.unit},
                           {"type", "product"},
                           {"salePrice", p.sale},
                           {"costPrice", p.cost},
                           {"quantityOnHand", stock[p.code]},
                           {"reorderLevel", 10.0},
                           {"costingMethod", "average"},
                           {"taxRateId", QJsonValue()},
                           {"isInventory", true},
                           {"isActive", true}});
    b.summary.products = int(std::size(kProducts));

    // The base currency with rate 1, in line with the PKR and 1.0 that every journal line carries.
    b.put("currencies", {{"id", id("currency-PKR")},
                         {"code", "PKR"},
                         {"name", "Pakistani Rupee"},
                         {"symbol", "Rs"},
                         {"exchangeRate", 1.0},
                         {"isBase", true},
                         {"isActive", true},
                         {"updatedAt", wire(start)}});
    b.put("appNotifications", {{"id", id("notification-welcome")},
                               {"title", "Welcome to Al-Noor General Store"},
                               {"message", "Your shop's books are synced and safe on the cloud server."},
                               {"type", "info"},
                               {"relatedId", QJsonValue()},
                               {"isRead", false},
                               {"createdAt", wire(today, QTime(8, 0))}});
    // The journal count is higher than bills, invoices, payments and expenses together, by the
    // opening entry and one entry for each till deposit.
    return b.summary;
}

}  // namespace kesto::testing
