// Thousands of random documents on one business, each operation one call as the screens make
// it, then the books are checked as a whole.
#include "posting_books.h"
#include "core/utils/posting_rules.h"

#include <QElapsedTimer>
#include <QSet>
#include <map>
#include <random>

namespace kesto {
namespace {

using testing::await;

// Waits without the event loop; true when the call succeeded.
template <typename T>
bool succeeded(QFuture<T> future) {
    // waitForFinished rethrows what the call threw, so a refusal by the business rules comes back
    // as false here. The future is a shared handle: the caller can still take result() from its
    // own copy afterwards.
    try {
        future.waitForFinished();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

class PostingPropertyTest : public testing::PostingBooks {};

TEST_F(PostingPropertyTest, RandomDocumentsKeepTheBooksConsistent) {
    // A fixed seed repeats the same run with the same standard library. The draws form one
    // sequence, so adding or removing one anywhere in the loop changes the operations after it.
    std::mt19937 rng(20261215);
    // Returns a reference to a random element. The list must not be empty, since the upper bound
    // would be -1; the isEmpty tests in the loop see to that.
    auto pick = [&](auto& list) -> decltype(auto) { return list[std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(rng)]; };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    // Drawn in whole cents: money(1, 20) picks 100 to 2000 and gives 1.00 to 20.00.
    auto money = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo * 100, hi * 100)(rng) / 100.0; };

    QList<QString> customers{addCustomer(QStringLiteral("A")), addCustomer(QStringLiteral("B")), addCustomer(QStringLiteral("C"))};
    QList<QString> suppliers{addSupplier(QStringLiteral("S1")), addSupplier(QStringLiteral("S2"))};
    std::map<QString, double> createdWith;  // product -> quantity at creation
    QList<QString> products;
    for (int i = 0; i < 6; ++i) {
        // Quantities run 0, 20, 40, 60, 80, 100, so the first product starts with no stock; the
        // fifth is a service and the sixth other income. The starting figure is kept for the stock
        // check at the end.
        const QString type = i == 4 ? QStringLiteral("service") : (i == 5 ? QStringLiteral("other_income") : QStringLiteral("product"));
        const double onHand = 20.0 * i;
        products.append(addProduct(type, onHand, 2.0 + i));
        createdWith[products.last()] = onHand;
    }
    // Copies from before the run. The last check subtracts the opening balance because it is on
    // the statement but not expected in the ledger account: Main opened at 500 with 120 net paid
    // in should read 620 on one and 120 on the other.
    QList<BankAccount> banks{addBank(QStringLiteral("Main"), 500.0), addBank(QStringLiteral("Tight"), 50.0, 300.0, 400.0)};
    const QList<std::optional<QString>> rates{std::nullopt, addTaxRate(17.0), addTaxRate(5.0, acc("2200"))};
    const QStringList expenseAccounts{acc("6010"), acc("6100"), acc("6300"), acc("6999")};

    QList<QString> invoiceIds, billIds, expenseIds;
    std::map<std::string, int> tried, done;
    QElapsedTimer timer;
    timer.start();
    constexpr int operations = 3000;
    for (int op = 0; op < operations; ++op) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        const std::optional<QString> bank = chance(0.5) ? std::optional(pick(banks).id()) : std::nullopt;
        std::string name;
        bool ok = false;
        // Kinds 0 and 1 create invoices, and so does any other kind while there are none, which
        // leaves the branches below something to pick. Bills have the same fallback further down,
        // for kinds 7 to 9.
        if (kind <= 1 || invoiceIds.isEmpty()) {
            name = "create invoice";
            NewInvoice in{.companyId = shop, .createdBy = user, .currency = QStringLiteral("PKR"), .customerId = pick(customers),
                          .deliveryCharges = chance(0.3) ? money(1, 20) : 0.0, .dueDate = QStringLiteral("2026-07-01"),
                          .invoiceDate = QStringLiteral("2026-06-%1").arg(std::uniform_int_distribution<int>(1, 15)(rng), 2, 10, QLatin1Char('0')),
                          .taxRateId = pick(rates)};
            const int lines = std::uniform_int_distribution<int>(1, 3)(rng);
            for (int l = 0; l < lines; ++l)
                in.lines.append({.description = QStringLiteral("line"), .productId = pick(products),
                                 .quantity = double(std::uniform_int_distribution<int>(1, 5)(rng)), .unitPrice = money(0, 80),
                                 .discountPct = chance(0.3) ? double(std::uniform_int_distribution<int>(1, 30)(rng)) : 0.0});
            auto f = invoices->create(in);
            ok = succeeded(f);
            if (ok) invoiceIds.append(f.result());
        } else if (kind == 2) {
            name = "post invoice";
            // Picked whatever its status, so a call may meet an invoice that was already posted.
            // The check after the loop wants at least one of these calls refused.
            ok = succeeded(invoices->postInvoice(pick(invoiceIds), acc("1200"), user));
        } else if (kind == 3 || kind == 4) {
            // As the detail screen offers it: only a posted invoice that is not settled.
            const QString id = pick(invoiceIds);
            const Invoice inv = await(invoices->getById(id));
            const bool payable = inv.status() == QStringLiteral("sent") || inv.status() == QStringLiteral("partial");
            const bool full = chance(0.5);
            name = full ? "pay invoice fully" : "pay invoice partly";
            const double due = InvoiceRepository::amountDue(inv);
            // A part payment is 10 to 90 percent of what is due, rounded to cents: 0.25 of 80.00
            // is 20.00. With only 0.01 due, a share of 0.3 rounds to 0, and the amount > 0 test
            // below then makes no call.
            const double amount = full ? due : std::round(due * std::uniform_real_distribution<double>(0.1, 0.9)(rng) * 100) / 100;
            // The money has to land in the ledger account of the same bank that is passed in, or
            // statement and ledger would part at the end. Cash goes to account 1000.
            const QString receiving = bank ? (bank == banks[0].id() ? banks[0].accountId() : banks[1].accountId()) : acc("1000");
            ok = payable && amount > 0 && succeeded(invoices->recordPayment(id, bank, receiving, acc("1200"),
                                                                 bank ? QStringLiteral("bank_transfer") : QStringLiteral("cash"),
                                                                 amount, user));
        } else if (kind == 5) {
            // The name is also the switch for the branch below. A cancelled invoice stays in
            // invoiceIds and can be picked again; a deleted one must leave the list, as there is
            // no row left to work on.
            name = chance(0.5) ? "cancel invoice" : "delete invoice";
            const QString id = pick(invoiceIds);
            if (name == "cancel invoice") {
                ok = succeeded(invoices->cancelInvoice(id, user));
            } else {
                ok = succeeded(invoices->deleteInvoice(id));
                if (ok) invoiceIds.removeOne(id);
            }
        } else if (kind == 6 || billIds.isEmpty()) {
            name = "create bill";
            NewBill in{.companyId = shop, .supplierId = pick(suppliers), .billDate = QStringLiteral("2026-06-14"),
                       .dueDate = QStringLiteral("2026-07-14"), .currency = QStringLiteral("PKR"), .createdBy = user};
            const int lines = std::uniform_int_distribution<int>(1, 2)(rng);
            for (int l = 0; l < lines; ++l) {
                const bool stocked = chance(0.6);
                in.lines.append({.accountId = stocked ? acc("1400") : pick(expenseAccounts), .description = QStringLiteral("buy"),
                                 .productId = stocked ? std::optional(pick(products)) : std::nullopt,
                                 .quantity = double(std::uniform_int_distribution<int>(1, 10)(rng)), .unitPrice = money(1, 30)});
            }
            ok = succeeded(purchases->create(in));
            // The list is rebuilt from the table instead of taking the call's result. Nothing in
            // this loop deletes a bill, so it only grows.
            if (ok) billIds = [&] {
                QList<QString> ids;
                for (const Bill& b : rows(db->bills())) ids.append(b.id());
                return ids;
            }();
        } else if (kind == 7) {
            const QString id = pick(billIds);
            const Bill b = await(purchases->getById(id));
            const bool full = chance(0.5);
            name = full ? "pay bill fully" : "pay bill partly";
            const double due = PurchasesRepository::amountDue(b);
            // Half the amount due, to the cent: 45.50 gives 22.75. A bill with nothing left to pay
            // gives 0 and is counted as tried without a call.
            const double amount = full ? due : std::round(due * 0.5 * 100) / 100;
            ok = amount > 0 && succeeded(purchases->recordPayment(pick(banks).id(), id, acc("2000"), user, amount));
        } else if (kind == 8) {
            name = "create expense";
            const QString date = QStringLiteral("2026-06-%1").arg(std::uniform_int_distribution<int>(10, 15)(rng));
            ok = succeeded(expenses->create({.accountId = pick(expenseAccounts), .amount = money(1, 120), .bankAccountId = bank,
                                             .companyId = shop, .createdBy = user, .description = QStringLiteral("spent"),
                                             .expenseDate = date, .paidFrom = bank ? QStringLiteral("bank") : QStringLiteral("cash")}));
            if (ok) expenseIds = [&] {
                QList<QString> ids;
                for (const Expense& e : rows(db->expenses())) ids.append(e.id());
                return ids;
            }();
        } else {
            name = "delete expense";
            if (!expenseIds.isEmpty()) {
                const QString id = pick(expenseIds);
                ok = succeeded(expenses->deleteExpense(id));
                if (ok) expenseIds.removeOne(id);
            }
        }
        ++tried[name];
        if (ok) ++done[name];
    }
    for (const auto& [name, n] : tried) std::printf("%-20s %5d tried %5d done\n", name.c_str(), n, done[name]);
    std::printf("%d operations in %lld ms\n", operations, static_cast<long long>(timer.elapsed()));
    // Every kind of operation both ran and, where the rules refuse some, was refused now and then.
    for (const char* kind : {"create invoice", "post invoice", "pay invoice partly", "pay invoice fully", "cancel invoice",
                             "delete invoice", "create bill", "pay bill partly", "pay bill fully", "create expense",
                             "delete expense"})
        EXPECT_GT(done[kind], 0) << kind;
    EXPECT_LT(done["post invoice"], tried["post invoice"]);

    EXPECT_TRUE(everyEntryBalances());

    // Amount paid is the sum of the payments; paid status within a cent.
    std::map<QString, double> paidTo;
    // A payment is booked to its invoice or, without one, to its bill. One map holds both, so it
    // relies on invoice and bill ids never coinciding; a document with no payments reads as 0.
    for (const Payment& p : rows(db->payments())) paidTo[p.invoiceId().value_or(p.billId().value_or(QString()))] += p.amount();
    for (const Invoice& inv : rows(db->invoices())) {
        EXPECT_NEAR(inv.amountPaid(), paidTo[inv.id()], 1e-6) << inv.invoiceNumber().toStdString();
        if (inv.status() == QStringLiteral("paid")) {
            EXPECT_TRUE(PostingRules::isPaid(inv.total(), inv.amountPaid()));
        }
        if (inv.status() == QStringLiteral("draft")) {
            EXPECT_FALSE(inv.entryId());
        }
        // Cancelling a posted invoice keeps its entry and voids it, so the entry is still there to
        // look up. An invoice without an entry is passed over.
        if (inv.entryId()) {
            EXPECT_EQ(entry(*inv.entryId()).status(),
                      inv.status() == QStringLiteral("cancelled") ? QStringLiteral("voided") : QStringLiteral("posted"));
        }
    }
    for (const Bill& b : rows(db->bills())) EXPECT_NEAR(b.amountPaid(), paidTo[b.id()], 1e-6) << b.billNumber().toStdString();

    // Stock is what the product was created with plus its movements.
    std::map<QString, double> moved;
    // Any type other than "in" counts as going out: a product created with 40, then 10 in and 3
    // out, must hold 47.
    for (const StockMovement& m : rows(db->stockMovements()))
        moved[m.productId()] += m.type() == QStringLiteral("in") ? m.quantity() : -m.quantity();
    for (const Product& p : rows(db->products()))
        EXPECT_NEAR(p.quantityOnHand(), createdWith[p.id()] + moved[p.id()], 1e-6) << p.name().toStdString();

    // Numbers never repeat.
    QSet<QString> numbers;
    QStringList all;
    for (const Invoice& inv : rows(db->invoices())) all.append(inv.invoiceNumber());
    for (const Bill& b : rows(db->bills())) all.append(b.billNumber());
    // Invoices and bills go through one set, so an invoice may not share its number with a bill
    // either. Deleted invoices are no longer in the table and are not compared.
    for (const QString& n : all) {
        EXPECT_FALSE(numbers.contains(n)) << n.toStdString();
        numbers.insert(n);
    }

    // The bank statement and the bank's ledger account agree.
    for (const BankAccount& bank : banks)
        EXPECT_NEAR(await(banking->getRealTimeBalance(bank.id())) - bank.openingBalance(),
                    await(gl->getAccountBalance(bank.accountId())), 1e-6)
            << bank.accountName().toStdString();
}

}  // namespace
}  // namespace kesto
