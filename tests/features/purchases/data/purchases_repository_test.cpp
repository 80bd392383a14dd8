/*
 * Exercises the purchases repository on real books: creating bills, numbering them, paying them
 * and watching a supplier's list. A bill is written together with its lines, stock movements and a
 * balanced journal entry, and a payment with its own entry and a bank line, so the tests read back
 * each of these and not just the bill. The refusal and failure tests take a footprint of the
 * tables first and compare it afterwards, which shows that an operation is written as a whole or
 * not at all. Small helpers build the bills and payments, with the supplier set up once per test.
 */
#include "features/purchases/data/purchases_repository.h"

#include "posting_books.h"

#include <limits>

namespace kesto {
namespace {

using testing::await;
using testing::failureOf;
using testing::Leg;

class PurchasesRepositoryTest : public testing::PostingBooks {
protected:
    void SetUp() override {
        // The base class opens the books, so it has to run before a supplier can be added.
        PostingBooks::SetUp();
        supplier = addSupplier();
    }
    // The due date is fixed, whatever bill date is passed, so a backdated bill simply gets a
    // longer term.
    NewBill bill(QList<BillLineInput> lines, const QString& date = QStringLiteral("2026-06-12")) {
        return {.companyId = shop, .supplierId = supplier, .billDate = date, .dueDate = QStringLiteral("2026-07-12"),
                .currency = QStringLiteral("PKR"), .lines = std::move(lines), .createdBy = user};
    }
    // The line names an account and no product, so a bill made of such lines moves no stock.
    BillLineInput supplies(double quantity, double price) {
        return {.accountId = acc("6110"), .description = QStringLiteral("Paper"), .quantity = quantity, .unitPrice = price};
    }
    // Sorts by rowid and not by date, so a backdated bill still counts as the newest once it is
    // written. At least one bill must exist, as the result is dereferenced unchecked.
    Bill newest() {
        return *await(db->run([&](Connection& c) {
            return Select(db->bills()).orderBy({OrderingTerm{Expression::sql(QStringLiteral("rowid")), true}}).first(c);
        }));
    }
    // One unit at the full price, so the total equals the argument apart from rounding to cents.
    Bill unpaidOf(double total) {
        await(purchases->create(bill({supplies(1, total)})));
        return newest();
    }
    void pay(const BankAccount& bank, const Bill& b, double amount) {
        // The payables account is looked up by its code on each payment, so tests that delete
        // account 2000 cannot use this helper.
        await(purchases->recordPayment(bank.id(), b.id(), acc("2000"), user, amount));
    }

    QString supplier;
};

TEST_F(PurchasesRepositoryTest, CreatePostsEachLineAgainstPayablesAndReceivesStock) {
    // Starts with 10 in stock at a cost of 4.0. The product is shared by all cases, so the
    // expected stock is a running figure: 10, 10, then 10 + 3 = 13.
    const QString stocked = addProduct(QStringLiteral("product"), 10, 4.0);
    const QString service = addProduct(QStringLiteral("service"), 0, 0.0, std::nullopt, false);
    struct Case {
        const char* name;
        QList<BillLineInput> lines;
        QList<Leg> legs;
        double stock;  // of the stocked product afterwards
        int moves;
    } cases[] = {
        {"one account line, 2 x 12.5", {supplies(2, 12.5)}, {{"6110", 'D', 25}, {"2000", 'C', 25}}, 10, 0},
        {"a service keeps no stock",
         {{.accountId = acc("6110"), .description = QStringLiteral("Repair"), .productId = service, .quantity = 4, .unitPrice = 5}},
         {{"6110", 'D', 20}, {"2000", 'C', 20}},
         10,
         0},
        {"a product line and an account line",
         {{.accountId = acc("1400"), .description = QStringLiteral("Rice"), .productId = stocked, .quantity = 3, .unitPrice = 6},
          supplies(1, 2)},
         {{"1400", 'D', 18}, {"6110", 'D', 2}, {"2000", 'C', 20}},
         13,
         1},
    };
    for (const Case& k : cases) {
        // Movements pile up over the cases, so each case is judged by the difference.
        const qint64 movesBefore = count(db->stockMovements());
        await(purchases->create(bill(k.lines)));
        const Bill b = newest();
        EXPECT_EQ(b.status(), QStringLiteral("unpaid")) << k.name;
        EXPECT_DOUBLE_EQ(b.total(), b.subtotal());
        EXPECT_DOUBLE_EQ(b.taxAmount(), 0.0);
        ASSERT_TRUE(b.entryId()) << k.name;
        // The debits follow the order of the bill's lines and one credit to payables closes the
        // entry: 3 x 6 = 18 and 1 x 2 = 2 against 20.
        EXPECT_EQ(legs(*b.entryId()), k.legs) << k.name;
        const JournalEntry e = entry(*b.entryId());
        EXPECT_EQ(e.status(), QStringLiteral("posted"));
        EXPECT_EQ(e.description(), QStringLiteral("Purchase Bill: ") + b.id());
        EXPECT_EQ(e.entryDate(), QStringLiteral("2026-06-12"));
        EXPECT_EQ(e.source(), QStringLiteral("bill"));
        // The payables credit is the last line of the entry, and its text carries the supplier's
        // id, not the name.
        EXPECT_EQ(await(gl->getLinesForEntry(*b.entryId())).last().description(), QStringLiteral("Bill from ") + supplier);
        EXPECT_DOUBLE_EQ(product(stocked).quantityOnHand(), k.stock) << k.name;
        // Buying at 6 leaves the product's cost price at 4.0; the price paid is recorded in the
        // stock movement instead.
        EXPECT_DOUBLE_EQ(product(stocked).costPrice(), 4.0);
        EXPECT_EQ(count(db->stockMovements()) - movesBefore, k.moves) << k.name;
        EXPECT_EQ(await(purchases->getLinesForBill(b.id())).size(), k.lines.size());
        EXPECT_DOUBLE_EQ(product(service).quantityOnHand(), 0.0) << k.name;
    }
    // The three cases make one movement in all, so the first row is the one for the rice line, and
    // the newest bill is the one it refers to.
    const StockMovement move = rows(db->stockMovements()).first();
    EXPECT_EQ(move.type(), QStringLiteral("in"));
    EXPECT_DOUBLE_EQ(move.quantity(), 3.0);
    EXPECT_DOUBLE_EQ(move.unitCost(), 6.0);
    EXPECT_EQ(move.referenceType(), QStringLiteral("bill"));
    EXPECT_EQ(move.referenceId(), newest().id());
    EXPECT_EQ(move.movementDate(), QStringLiteral("2026-06-12"));
    EXPECT_TRUE(everyEntryBalances());
}

TEST_F(PurchasesRepositoryTest, LineTotalsAndTheTotalAreWholeCents) {
    struct Case {
        const char* name;
        QList<BillLineInput> lines;
        QList<double> lineTotals;
        double total;
    } cases[] = {
        {"a third of a unit", {supplies(0.333, 10)}, {3.33}, 3.33},
        {"a typed price of 1.005", {supplies(1, 1.005)}, {1.01}, 1.01},
        {"three lines of sub-cent products", {supplies(3, 0.335), supplies(7, 0.0125), supplies(1, 2.5)}, {1.01, 0.09, 2.5}, 3.60},
    };
    for (const Case& k : cases) {
        await(purchases->create(bill(k.lines)));
        const Bill b = newest();
        EXPECT_DOUBLE_EQ(b.total(), k.total) << k.name;
        EXPECT_DOUBLE_EQ(b.subtotal(), k.total) << k.name;
        QList<double> totals;
        for (const BillLine& l : await(purchases->getLinesForBill(b.id()))) totals << l.lineTotal();
        ASSERT_EQ(totals.size(), k.lineTotals.size()) << k.name;
        for (qsizetype i = 0; i < totals.size(); ++i) EXPECT_DOUBLE_EQ(totals[i], k.lineTotals[i]) << k.name;
        // Rounding applies to the totals alone. A price of 1.005 stays as it was entered, so the
        // line can be shown again the way the user typed it.
        EXPECT_EQ(await(purchases->getLinesForBill(b.id())).first().unitPrice(), k.lines.first().unitPrice) << "kept as typed";
    }
    EXPECT_TRUE(everyEntryBalances());
}

TEST_F(PurchasesRepositoryTest, NumbersNeverRepeatWhateverTheDatesOrPrefix) {
    setPrefixes(QStringLiteral("INV"), QStringLiteral("PO"));
    await(purchases->create(bill({supplies(1, 1)})));
    await(purchases->create(bill({supplies(1, 1)}, QStringLiteral("2025-11-30"))));  // backdated: counted all the same
    await(purchases->create(bill({supplies(1, 1)})));
    QStringList numbers;
    for (const Bill& b : rows(db->bills())) numbers << b.billNumber();
    // The backdated bill takes the next number in the same series, and the year in its number is
    // not that of its bill date.
    EXPECT_EQ(numbers, (QStringList{"PO-2026-0001", "PO-2026-0002", "PO-2026-0003"}));
}

TEST_F(PurchasesRepositoryTest, PayablesAreCode2000ElseTheFirstLiabilityElseNothingIsSaved) {
    // Without account 2000 the credit moves to 2200, the next liability in the chart.
    deleteAccount(QStringLiteral("2000"));
    await(purchases->create(bill({supplies(1, 7)})));
    EXPECT_EQ(legs(*newest().entryId()).last(), (Leg{"2200", 'C', 7}));

    // Now no liability is left, so the entry has no account to credit and the whole bill has to
    // fail.
    deleteAccount(QStringLiteral("2200"));
    const QString item = addProduct(QStringLiteral("product"), 10);
    const auto before = footprint();
    EXPECT_EQ(failureOf(purchases->create(bill({{.accountId = acc("1400"), .description = QStringLiteral("Rice"),
                                                  .productId = item, .quantity = 3, .unitPrice = 6}}))),
              "Bad state: No element");
    EXPECT_EQ(footprint(), before);
    // The stock is checked apart from the footprint, because a changed quantity in an existing row
    // is not the same as an added row.
    EXPECT_DOUBLE_EQ(product(item).quantityOnHand(), 10.0);
}

TEST_F(PurchasesRepositoryTest, PaymentsSetPartialOrPaidAndWriteTheBankLine) {
    // The opening balance is 100, yet the cases pay out 259.995 in all, so a balance below zero
    // does not stop a payment from this account.
    const BankAccount bank = addBank(QStringLiteral("Main"), 100.0);
    struct Case {
        double total;
        QList<double> payments;
        const char* status;
    } cases[] = {
        {100.0, {100.0}, "paid"},
        {100.0, {60.0}, "partial"},
        {100.0, {60.0, 39.995}, "paid"},
    };
    // Each case pays its own new bill. In the third, 60 + 39.995 leaves 0.005 unpaid, less than a
    // cent, and the bill counts as paid.
    for (const Case& k : cases) {
        const Bill b = unpaidOf(k.total);
        for (double amount : k.payments) pay(bank, b, amount);
        const Bill after = await(purchases->getById(b.id()));
        EXPECT_EQ(after.status(), QLatin1String(k.status)) << k.payments.size();
    }
    const auto entries = entriesFrom(QStringLiteral("payment"));
    // The first payment settles 100 in full: payables are debited and the bank's own ledger
    // account is credited.
    EXPECT_EQ(legs(entries[0].id()), (QList<Leg>{{"2000", 'D', 100}, {"1000-MAIN", 'C', 100}}));
    // No date is passed for the payment, and its entry does not take over the bill's date of
    // 2026-06-12.
    EXPECT_EQ(entries[0].entryDate(), QStringLiteral("2026-06-15"));
    const auto lines = await(gl->getLinesForEntry(entries[0].id()));
    EXPECT_EQ(lines[1].description(), QStringLiteral("Paid from Meezan Bank"));
    const Payment p = rows(db->payments()).first();
    EXPECT_EQ(p.type(), QStringLiteral("made"));
    EXPECT_EQ(p.entityType(), QStringLiteral("supplier"));
    EXPECT_EQ(p.entityId(), supplier);
    EXPECT_EQ(p.method(), QStringLiteral("bank_transfer"));
    EXPECT_EQ(p.entryId(), entries[0].id());
    EXPECT_TRUE(everyEntryBalances());
}

TEST_F(PurchasesRepositoryTest, PaymentFromAnAccountWithOpening100Leaves60AndPayingTheAmountDueSettles) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 100.0);
    const Bill b = unpaidOf(100);
    pay(bank, b, 40);
    const auto lines = statement(bank.id());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].credit(), 40.0);
    // The balance starts from the opening 100, so paying 40 leaves 60 on the first statement line.
    EXPECT_DOUBLE_EQ(lines[0].balance(), 60.0);
    EXPECT_EQ(lines[0].description(), QStringLiteral("Payment for Bill: ") + b.billNumber());

    // The bill is loaded again because amountDue works from the object it is given. The copy made
    // at creation still shows nothing paid, so using it would send 100 again instead of 60.
    const Bill partial = await(purchases->getById(b.id()));
    pay(bank, partial, PurchasesRepository::amountDue(partial));
    const Bill paid = await(purchases->getById(b.id()));
    EXPECT_EQ(paid.status(), QStringLiteral("paid"));
    EXPECT_DOUBLE_EQ(paid.amountPaid(), 100.0);  // not 140: only what was outstanding
    EXPECT_DOUBLE_EQ(PurchasesRepository::amountDue(paid), 0.0);
}

TEST_F(PurchasesRepositoryTest, ARefusedOrFailedPaymentWritesNothing) {
    // The last argument is the sending limit, 100 here. After the 80 paid below, another 30 would
    // make 110 and is refused, while 10 would still fit.
    const BankAccount limited = addBank(QStringLiteral("Limited"), 500.0, 100.0);
    const Bill b = unpaidOf(200);
    pay(limited, b, 80);
    // Taken after the accepted payment of 80, so the later comparisons allow for that one and
    // nothing more.
    auto before = footprint();
    EXPECT_EQ(failureOf(purchases->recordPayment(limited.id(), b.id(), acc("2000"), user, 30)),
              PurchasesRepository::sendLimitMessage.toStdString());
    EXPECT_EQ(failureOf(purchases->recordPayment(QStringLiteral("no-bank"), b.id(), acc("2000"), user, 5)),
              "Bad state: No element");
    EXPECT_EQ(failureOf(purchases->recordPayment(limited.id(), b.id(), acc("2000"), user,
                                                 std::numeric_limits<double>::infinity())),
              "Amount must be a number.");
    EXPECT_EQ(footprint(), before);

    // The next payment of 10 is within the limit, so it gets as far as writing and fails at the
    // bank line, when other parts of the payment may already be written.
    refuseInserts(QStringLiteral("bank_transactions"));
    EXPECT_NE(failureOf(purchases->recordPayment(limited.id(), b.id(), acc("2000"), user, 10)), "");
    EXPECT_EQ(footprint(), before);
    // The amount paid sits in the existing bill row, so it is checked by value: still 80 and not
    // 90.
    EXPECT_DOUBLE_EQ(await(purchases->getById(b.id())).amountPaid(), 80.0);

    PurchasesRepository noLedger(*db, nullptr);
    // The trigger goes first, so that it cannot be the cause of the next refusal; what remains is
    // the repository built without a ledger.
    await(db->run([](Connection& c) { c.execute(QStringLiteral("DROP TRIGGER refuse_bank_transactions")); }));
    EXPECT_EQ(failureOf(noLedger.recordPayment(limited.id(), b.id(), acc("2000"), user, 10)),
              PurchasesRepository::noLedgerMessage.toStdString());
    EXPECT_EQ(footprint(), before);
}

TEST_F(PurchasesRepositoryTest, AFailureInsideCreateKeepsNoBillLineStockOrEntry) {
    const QString item = addProduct(QStringLiteral("product"), 10);
    // Inserts still succeed and only updates of bills fail, so the lines, the stock and the entry
    // have been written by then and all have to be undone.
    refuseUpdates(QStringLiteral("bills"));  // the last write: the bill's entry id
    const auto before = footprint();
    EXPECT_NE(failureOf(purchases->create(bill({{.accountId = acc("1400"), .description = QStringLiteral("Rice"),
                                                 .productId = item, .quantity = 3, .unitPrice = 6}}))),
              "");
    EXPECT_EQ(footprint(), before);
    EXPECT_DOUBLE_EQ(product(item).quantityOnHand(), 10.0);
}

TEST_F(PurchasesRepositoryTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    // Comparisons with NaN are false, so a test for zero or less would let it through; it needs a
    // check and a message of its own.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    NewBill badDate = bill({supplies(1, 1)}, QStringLiteral("12/06/2026"));
    NewBill badDue = bill({supplies(1, 1)});
    // The text has the right form, but June has 30 days, so the date must be checked against the
    // calendar and not just by its pattern.
    badDue.dueDate = QStringLiteral("2026-06-31");
    struct Case {
        NewBill input;
        const char* message;
    } cases[] = {
        {bill({supplies(0, 5)}), "Quantity must be greater than zero."},
        {bill({supplies(nan, 5)}), "Quantity must be a number."},
        {bill({supplies(1, -5)}), "Unit price cannot be negative."},
        {bill({supplies(1, nan)}), "Unit price must be a number."},
        {badDate, "Bill date must be a valid date (YYYY-MM-DD)."},
        {badDue, "Due date must be a valid date (YYYY-MM-DD)."},
    };
    for (const Case& k : cases) EXPECT_EQ(failureOf(purchases->create(k.input)), k.message);
    // Ten zeros: the supplier and accounts from the setup are not part of the footprint, so an
    // absolute comparison works here without an earlier snapshot.
    EXPECT_EQ(footprint(), (QList<qint64>(10, 0)));
}

TEST_F(PurchasesRepositoryTest, WatchBySupplierListsNewestFirstAndFollowsCreateAndPayment) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 100.0);
    QList<QList<Bill>> seen;
    // The subscription is declared after the list it fills and is therefore destroyed first, so no
    // callback can reach a list that is gone.
    Subscription s = purchases->watchBySupplier(supplier, db.get(), [&](const QList<Bill>& r) { seen.append(r); });
    // The watch reports the empty list at once. Waiting for it makes the later calls to last()
    // valid.
    ASSERT_TRUE(testing::waitUntil([&] { return seen.size() == 1; }));
    await(purchases->create(bill({supplies(1, 5)}, QStringLiteral("2026-03-01"))));
    await(purchases->create(bill({supplies(1, 5)}, QStringLiteral("2026-06-01"))));
    ASSERT_TRUE(testing::waitUntil([&] { return seen.last().size() == 2; }));
    EXPECT_EQ(seen.last()[0].billDate(), QStringLiteral("2026-06-01"));
    // Position 1 is the older bill, from March, and 5 is its full total, so this one payment
    // settles it.
    pay(bank, seen.last()[1], 5);
    // A payment adds no bill, so this shows that the watch also reports changes to rows it already
    // listed.
    EXPECT_TRUE(testing::waitUntil([&] { return seen.last()[1].status() == QStringLiteral("paid"); }));
}

}  // namespace
}  // namespace kesto
