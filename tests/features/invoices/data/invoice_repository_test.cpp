/*
 * Runs the invoice repository against the test books: numbering, totals, posting, payments,
 * cancelling, deleting and watching. An invoice starts as a draft, posting makes it sent and
 * writes a journal entry and stock movements, and payments then make it partial or paid. The
 * fixture's helpers follow that path: one builds the input, one saves it as a draft, one posts it
 * as well. Refusals are checked by comparing a footprint of the books before and after the call,
 * and failures in mid-operation are forced by making the database refuse a write.
 */
#include "features/invoices/data/invoice_repository.h"

#include "features/settings/data/tax_repository.h"
#include "posting_books.h"
#include "core/utils/posting_rules.h"

#include <cmath>
#include <limits>

namespace kesto {
namespace {

using testing::await;
using testing::failureOf;
using testing::Leg;

// NaN needs cases of its own, because every ordered comparison with it is false: a check such as
// quantity <= 0 would let it through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Fixture with one customer ready and helpers that bring an invoice to the state a test starts
// from.
class InvoiceRepositoryTest : public testing::PostingBooks {
protected:
    // The base set-up comes first, since adding the customer already writes to the books it
    // prepares.
    void SetUp() override {
        PostingBooks::SetUp();
        customer = addCustomer();
    }
    // Only builds the input and saves nothing, so a test can still change a field, such as the
    // date, before passing it to create. The invoice date of 2026-06-10 is what later shows up on
    // the journal entries and stock movements.
    NewInvoice invoice(QList<InvoiceLineInput> lines, double delivery = 0.0, std::optional<QString> taxRate = std::nullopt) {
        return {.companyId = shop, .createdBy = user, .currency = QStringLiteral("PKR"), .customerId = customer,
                .deliveryCharges = delivery, .dueDate = QStringLiteral("2026-07-15"), .invoiceDate = QStringLiteral("2026-06-10"),
                .lines = std::move(lines), .taxRateId = taxRate};
    }
    // One line of `quantity` x `price` of a fresh product.
    QString draftOf(double quantity, double price, double delivery = 0.0, std::optional<QString> taxRate = std::nullopt,
                    const QString& type = QStringLiteral("product")) {
        const QString item = addProduct(type);
        return await(invoices->create(invoice({{.description = QStringLiteral("Item"), .productId = item,
                                                .quantity = quantity, .unitPrice = price}},
                                              delivery, taxRate)));
    }
    // One unit at the given price without tax or delivery, so the invoice's total is exactly
    // `total`. It is posted against receivables, account 1200, and comes back ready for payment or
    // cancelling.
    QString sentOf(double total) {
        const QString id = draftOf(1, total);
        await(invoices->postInvoice(id, acc("1200"), user));
        return id;
    }
    Invoice get(const QString& id) { return await(invoices->getById(id)); }
    // Writes the row directly instead of through create, so a test can plant numbers that create
    // would not give out: gaps, malformed ones, or those of another company.
    void insertNumbered(const QString& number, const QString& company = shop, const QString& date = QStringLiteral("2026-01-05")) {
        await(db->run([&](Connection& c) {
            c.insert(db->invoices(), InvoicesCompanion::insert({.id = uuid(), .companyId = company, .invoiceNumber = number,
                                                                .customerId = customer, .invoiceDate = date, .dueDate = date,
                                                                .currency = QStringLiteral("PKR"), .createdBy = user,
                                                                .createdAt = QStringLiteral("2026-01-05T00:00:00.000")}));
        }));
    }

    // The customer every input built by invoice() is made out to.
    QString customer;
};

// Worked through: 2 x 50 is 100, less 10 % gives a subtotal of 90 and a discount of 10. Delivery
// of 10 brings the taxed amount to 100, so 17 % is 17 and the total is 117. Tax on the subtotal
// alone would have been 15.30.
TEST_F(InvoiceRepositoryTest, CreateTotalsTheLinesTaxesSubtotalPlusDeliveryAndStoresADraft) {
    const QString rate = addTaxRate(17.0);
    const QString item = addProduct();
    const QString id = await(invoices->create(invoice(
        {{.description = QStringLiteral("Shoes"), .productId = item, .quantity = 2, .unitPrice = 50, .discountPct = 10,
          .taxRateId = rate}},
        10.0, rate)));
    const Invoice inv = get(id);
    EXPECT_EQ(inv.invoiceNumber(), QStringLiteral("INV-2026-0001"));
    EXPECT_EQ(inv.status(), QStringLiteral("draft"));
    EXPECT_DOUBLE_EQ(inv.subtotal(), 90.0);
    EXPECT_DOUBLE_EQ(inv.discountAmount(), 10.0);
    EXPECT_DOUBLE_EQ(inv.deliveryCharges(), 10.0);
    EXPECT_DOUBLE_EQ(inv.taxAmount(), 17.0);
    EXPECT_DOUBLE_EQ(inv.total(), 117.0);
    EXPECT_DOUBLE_EQ(inv.amountPaid(), 0.0);
    EXPECT_EQ(inv.invoiceDate(), QStringLiteral("2026-06-10"));
    EXPECT_FALSE(inv.entryId());
    const QList<InvoiceLine> lines = await(invoices->getLinesForInvoice(id));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].lineTotal(), 90.0);
    // The line keeps the rate it was given but carries no tax amount of its own; the tax is worked
    // out once, on the invoice. Filling in both would count it twice for anyone adding them up.
    EXPECT_DOUBLE_EQ(lines[0].taxAmount(), 0.0);
    EXPECT_EQ(lines[0].taxRateId(), rate);
    EXPECT_EQ(lines[0].accountId(), acc("4000"));
    // Creating a draft leaves the ledger alone; an entry appears only with posting.
    EXPECT_EQ(count(db->journalEntries()), 0);
}

// Many decimal halves have no exact binary form: 1.005 is held slightly below itself, and
// multiplying by 100 and rounding would give 1.00 instead of 1.01. The rounding has to make up for
// that without lifting amounts that are truly below the half, which is why 1.004999 must still
// give 1.00.
TEST(RoundToCents, HalvesGoAwayFromZero) {
    const std::pair<double, double> cases[] = {
        {15.3017, 15.30}, {0.00005, 0.0}, {1.005, 1.01}, {2.675, 2.68}, {0.125, 0.13}, {1.004999, 1.00},
        {-1.005, -1.01}, {-0.004, 0.0}, {608.99525, 609.0}, {1e9 + 0.005, 1e9 + 0.01}, {0.0, 0.0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_DOUBLE_EQ(PostingRules::roundToCents(value), expected) << value;
        // Negative zero compares equal to zero, so the check above cannot see it. Rounding -0.004
        // with std::round would leave a minus sign on the zero, and only the sign bit shows it.
        EXPECT_FALSE(std::signbit(PostingRules::roundToCents(value)) && expected == 0.0) << "no -0 for " << value;
    }
}

// Stored money is whole cents when the amount is within a millionth of a cent of them.
bool wholeCents(double amount) { return std::abs(amount * 100 - std::round(amount * 100)) < 1e-6; }

TEST_F(InvoiceRepositoryTest, ComputedAmountsAreWholeCentsAndTypedOnesAreKept) {
    struct Case {
        const char* name;
        // What goes in; the next four numbers are what must come out. For 15 % off 10.05 the line
        // is 8.5425, stored as 8.54, and the discount 1.5075, stored as 1.51, which together still
        // make 10.05.
        double quantity, price, discountPct, delivery, rate;
        double lineTotal, discount, tax, total;
    } cases[] = {
        {"17 % of 90.01", 1, 90.01, 0, 0, 17, 90.01, 0, 15.30, 105.31},
        {"0.5 % of 0.01", 1, 0.01, 0, 0, 0.5, 0.01, 0, 0.0, 0.01},
        {"5 % of 0.10: a half cent goes up", 1, 0.10, 0, 0, 5, 0.10, 0, 0.01, 0.11},
        {"a typed price of 1.005", 1, 1.005, 0, 0, 0, 1.01, 0, 0, 1.01},
        {"15 % off 10.05", 1, 10.05, 15, 0, 0, 8.54, 1.51, 0, 8.54},
        {"7 x 9.99 at 16 % with delivery 0.5", 7, 9.99, 0, 0.5, 16, 69.93, 0, 11.27, 81.70},
        {"a third of a unit", 0.333, 10, 0, 0, 17, 3.33, 0, 0.57, 3.90},
        {"a tax of 608.9961", 1, 3582.325, 0, 0, 17, 3582.33, 0, 609.0, 4191.33},
    };
    for (const Case& k : cases) {
        const QString rate = addTaxRate(k.rate);
        const QString item = addProduct();
        const QString id = await(invoices->create(invoice(
            {{.description = QStringLiteral("x"), .productId = item, .quantity = k.quantity, .unitPrice = k.price,
              .discountPct = k.discountPct}},
            k.delivery, rate)));
        const Invoice inv = get(id);
        // Each input has exactly one line, so the line total and the invoice's subtotal must be
        // the same number.
        const InvoiceLine line = await(invoices->getLinesForInvoice(id)).first();
        EXPECT_DOUBLE_EQ(line.lineTotal(), k.lineTotal) << k.name;
        EXPECT_DOUBLE_EQ(inv.subtotal(), k.lineTotal) << k.name;
        EXPECT_DOUBLE_EQ(inv.discountAmount(), k.discount) << k.name;
        EXPECT_DOUBLE_EQ(inv.taxAmount(), k.tax) << k.name;
        EXPECT_DOUBLE_EQ(inv.total(), k.total) << k.name;
        for (double amount : {line.lineTotal(), inv.subtotal(), inv.discountAmount(), inv.taxAmount(), inv.total()})
            EXPECT_TRUE(wholeCents(amount)) << k.name << ": " << amount;
        // What the user typed stays as typed.
        EXPECT_EQ(line.unitPrice(), k.price) << k.name;
        // Compared for exact equality, as a typed value is stored and not computed: a quantity of
        // 0.333 or a price of 1.005 must come back unrounded.
        EXPECT_EQ(line.quantity(), k.quantity) << k.name;
        EXPECT_EQ(inv.deliveryCharges(), k.delivery) << k.name;

        // The entry carries the same cents, and paying what is due pays it exactly.
        await(invoices->postInvoice(id, acc("1200"), user));
        // The entry id can be read without a check only because the invoice has just been posted;
        // a draft has none.
        for (const JournalLine& l : await(gl->getLinesForEntry(*get(id).entryId())))
            EXPECT_TRUE(wholeCents(l.debit()) && wholeCents(l.credit())) << k.name;
        if (k.total > 0) {
            await(invoices->recordPayment(id, std::nullopt, acc("1000"), acc("1200"), QStringLiteral("cash"),
                                          InvoiceRepository::amountDue(get(id)), user));
            EXPECT_EQ(get(id).status(), QStringLiteral("paid")) << k.name;
            // Exact equality on purpose: the status would also turn to paid with a fraction of a
            // cent missing, so the status alone does not prove that the amounts meet.
            EXPECT_EQ(get(id).amountPaid(), get(id).total()) << k.name;
        }
    }
    EXPECT_TRUE(everyEntryBalances());
}

// The next number comes from the highest stored sequence and not from a count or the first free
// gap: with 0001 and 0003 present the next is 0004. Sequences are compared as numbers, so 9999 is
// followed by 10000. A number with a letter in its sequence, or with fewer than four digits such
// as INV-2026-7, does not count.
TEST_F(InvoiceRepositoryTest, NewNumberIsOneMoreThanTheHighestSequenceOfThePrefixAndYear) {
    struct Case {
        const char* name;
        QStringList existing;  // numbers already stored in the company
        const char* expected;
    } cases[] = {
        {"none", {}, "INV-2026-0001"},
        {"twelve", {"INV-2026-0001", "INV-2026-0002", "INV-2026-0003", "INV-2026-0004", "INV-2026-0005", "INV-2026-0006",
                    "INV-2026-0007", "INV-2026-0008", "INV-2026-0009", "INV-2026-0010", "INV-2026-0011", "INV-2026-0012"},
         "INV-2026-0013"},
        {"gap left by a deleted draft", {"INV-2026-0001", "INV-2026-0003"}, "INV-2026-0004"},
        {"other year, prefix or junk ignored", {"INV-2025-0040", "SAL-2026-0050", "INV-2026-00x9", "INV-2026-7"}, "INV-2026-0001"},
        {"beyond four digits", {"INV-2026-9999"}, "INV-2026-10000"},
    };
    for (const Case& k : cases) {
        // The empty condition matches every row, so each case begins without the invoices of the
        // one before, including the draft it created and the other company's.
        await(db->run([&](Connection& c) { c.deleteWhere(db->invoices(), {}); }));
        for (const QString& n : k.existing) insertNumbered(n);
        // Planted in every case, and higher than most of the expected numbers, to show that each
        // company has a sequence of its own.
        insertNumbered(QStringLiteral("INV-2026-0777"), QStringLiteral("another-company"));
        EXPECT_EQ(get(draftOf(1, 5)).invoiceNumber(), QLatin1String(k.expected)) << k.name;
    }
}

// After the first draft is deleted one invoice is left, so a number made from a count would be
// 0002 again, which is taken. The highest sequence gives 0003.
TEST_F(InvoiceRepositoryTest, BackdatedOrDeletedInvoicesNeverRepeatANumber) {
    const QString first = draftOf(1, 5);
    const QString second = draftOf(1, 5);
    await(invoices->deleteInvoice(first));
    auto backdated = invoice({{.description = QStringLiteral("x"), .productId = addProduct(), .quantity = 1, .unitPrice = 1}});
    // Dated in the year before, yet its number is expected to read 2026 and to continue the same
    // sequence: the year in the number is not taken from the invoice date.
    backdated.invoiceDate = QStringLiteral("2025-12-30");
    const QString old = await(invoices->create(backdated));
    const QString next = draftOf(1, 5);
    EXPECT_EQ(get(second).invoiceNumber(), QStringLiteral("INV-2026-0002"));
    EXPECT_EQ(get(old).invoiceNumber(), QStringLiteral("INV-2026-0003"));
    EXPECT_EQ(get(next).invoiceNumber(), QStringLiteral("INV-2026-0004"));
}

// The choice goes from the product's own account, to the account for its type, to the first income
// account left. The cases run in order on one chart and deleted accounts stay deleted, so moving a
// case changes what it tests.
TEST_F(InvoiceRepositoryTest, LineIncomeAccountFollowsTheItemThenItsTypeThenTheFirstIncomeAccount) {
    addAccount(QStringLiteral("4900"), QStringLiteral("Commissions"), QStringLiteral("income"));
    struct Case {
        const char* type;
        std::optional<QString> own;
        QStringList removed;
        // Holds an account id, looked up while the table is built and before any case deletes an
        // account.
        QString expected;
    } cases[] = {
        {"product", std::nullopt, {}, acc("4000")},
        {"service", std::nullopt, {}, acc("4100")},
        {"other_income", std::nullopt, {}, acc("4200")},
        {"service", acc("4900"), {}, acc("4900")},
        {"service", std::nullopt, {"4100"}, acc("4000")},  // the first income account in storage order
        {"product", std::nullopt, {"4000", "4200"}, acc("4900")},
    };
    for (const Case& k : cases) {
        // By the last case 4100, 4000 and 4200 are all gone, so a product ends up on 4900, the
        // only income account left.
        for (const QString& code : k.removed) deleteAccount(code);
        const QString item = addProduct(QString::fromLatin1(k.type), 5, 1, k.own);
        const QString id = await(invoices->create(
            invoice({{.description = QStringLiteral("x"), .productId = item, .quantity = 1, .unitPrice = 3}})));
        const auto lines = await(invoices->getLinesForInvoice(id));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().accountId(), k.expected) << k.type;
    }
    // Removes the last income account. There is nothing left to fall back on, so create must
    // refuse and not save a line without an account.
    deleteAccount(QStringLiteral("4900"));
    const auto before = footprint();
    EXPECT_EQ(failureOf(invoices->create(
                  invoice({{.description = QStringLiteral("x"), .productId = addProduct(), .quantity = 1, .unitPrice = 3}}))),
              InvoiceRepository::noIncomeAccountMessage.toStdString());
    // The footprint was taken before addProduct ran and is still equal, so it does not take in
    // products; tests that care about stock have to compare it separately.
    EXPECT_EQ(footprint(), before);
}

// Each case posts the same invoice of 90 in goods, 10 delivery and 17 tax, so receivables are
// debited 117 and only the credited accounts differ. The changes to the chart add up from case to
// case: the 2300 account made in the third is the rate's own account in the fourth.
TEST_F(InvoiceRepositoryTest, PostingCreditsLinesDeliveryAndTaxToTheirAccounts) {
    struct Case {
        const char* name;
        std::function<std::optional<QString>()> chart;  // adjusts the chart; returns the rate's own tax account
        QList<Leg> expected;
        // The tax line's text tells which way was taken: one wording for an account found in the
        // chart, the other for an account set on the rate.
        const char* taxText;
    } cases[] = {
        {"default chart: tax to sales tax payable",
         [] { return std::nullopt; },
         {{"1200", 'D', 117}, {"4000", 'C', 90}, {"4200", 'C', 10}, {"2200", 'C', 17}},
         "Tax Collected: "},
        {"a 2100 account comes first",
         [this] { addAccount(QStringLiteral("2100"), QStringLiteral("Tax Payable"), QStringLiteral("liability")); return std::nullopt; },
         {{"1200", 'D', 117}, {"4000", 'C', 90}, {"4200", 'C', 10}, {"2100", 'C', 17}},
         "Tax Collected: "},
        {"no tax account: another liability, never payables",
         [this] {
             // With both usual tax accounts gone, the search has to settle for another liability.
             // Payables is a liability too, but tax booked there would mix with what is owed to
             // suppliers.
             deleteAccount(QStringLiteral("2100"));
             deleteAccount(QStringLiteral("2200"));
             addAccount(QStringLiteral("2300"), QStringLiteral("VAT"), QStringLiteral("liability"));
             return std::nullopt;
         },
         {{"1200", 'D', 117}, {"4000", 'C', 90}, {"4200", 'C', 10}, {"2300", 'C', 17}},
         "Tax Collected: "},
        {"the rate's own account, delivery by name",
         [this] {
             // Without 4200 the delivery charge has to find its account another way, here an
             // income account with delivery in its name.
             deleteAccount(QStringLiteral("4200"));
             addAccount(QStringLiteral("4600"), QStringLiteral("Delivery Fees"), QStringLiteral("income"));
             return std::optional(acc("2300"));
         },
         {{"1200", 'D', 117}, {"4000", 'C', 90}, {"4600", 'C', 10}, {"2300", 'C', 17}},
         "Tax: "},
    };
    for (const Case& k : cases) {
        // The chart is adjusted before anything else in the case, because its result is the
        // account the new rate is given.
        const QString rate = addTaxRate(17.0, k.chart());
        const QString item = addProduct();
        const QString id = await(invoices->create(invoice(
            {{.description = QStringLiteral("Shoes"), .productId = item, .quantity = 2, .unitPrice = 50, .discountPct = 10}},
            10.0, rate)));
        await(invoices->postInvoice(id, acc("1200"), user));
        const Invoice inv = get(id);
        EXPECT_EQ(inv.status(), QStringLiteral("sent")) << k.name;
        // Stops the test here when there is no entry, as the lines below read the id without
        // checking.
        ASSERT_TRUE(inv.entryId()) << k.name;
        EXPECT_EQ(legs(*inv.entryId()), k.expected) << k.name;
        const JournalEntry e = entry(*inv.entryId());
        EXPECT_EQ(e.status(), QStringLiteral("posted"));
        EXPECT_EQ(e.description(), QStringLiteral("Invoice ") + inv.invoiceNumber());
        EXPECT_EQ(e.entryDate(), QStringLiteral("2026-06-10"));
        EXPECT_EQ(e.source(), QStringLiteral("invoice"));
        EXPECT_EQ(e.sourceId(), id);
        const auto lines = await(gl->getLinesForEntry(*inv.entryId()));
        // Relies on the tax line being written last in the entry.
        EXPECT_EQ(lines.last().description(), QLatin1String(k.taxText) + inv.invoiceNumber()) << k.name;
    }
    EXPECT_TRUE(everyEntryBalances());
}

// The order of the set-up matters. One invoice is posted while the chart is whole, and the two
// drafts are saved while income accounts exist, since create needs one for each line. Only then
// are those accounts deleted, so that it is posting that fails.
TEST_F(InvoiceRepositoryTest, PostingRefusesMissingAccountsAndNonDraftsWithoutWritingAnything) {
    const QString sent = sentOf(20);
    deleteAccount(QStringLiteral("2200"));  // payables "2000" is the only liability left
    const QString taxed = draftOf(1, 100, 0, addTaxRate(10));
    const QString delivered = draftOf(1, 100, 5);
    for (const char* code : {"4000", "4100", "4200"}) deleteAccount(QString::fromLatin1(code));
    struct Case {
        QString id;
        QString message;
    } cases[] = {
        {sent, InvoiceRepository::onlyDraftPostedMessage},
        {taxed, InvoiceRepository::noTaxAccountMessage},
        {delivered, InvoiceRepository::noDeliveryAccountMessage},
    };
    for (const Case& k : cases) {
        const auto before = footprint();
        // Stock is read on its own because the footprint does not cover products.
        const double stock = rows(db->products()).first().quantityOnHand();
        // The taxed draft has no delivery charge and the other has no tax, so each can fail only
        // for the account it is meant to miss.
        EXPECT_EQ(failureOf(invoices->postInvoice(k.id, acc("1200"), user)), k.message.toStdString());
        EXPECT_EQ(footprint(), before);
        EXPECT_EQ(rows(db->products()).first().quantityOnHand(), stock);
    }
    EXPECT_EQ(get(taxed).status(), QStringLiteral("draft"));
}

// Stock falls by the quantity sold, 10 - 3 = 7, and lack of stock does not stop a sale: 1 - 2
// leaves -1. The service line is billed like the rest but writes no movement, so three lines give
// two movements.
TEST_F(InvoiceRepositoryTest, PostingTakesInventoryLinesOutOfStockAtCostPrice) {
    const QString goods = addProduct(QStringLiteral("product"), 10, 4.5);
    const QString service = addProduct(QStringLiteral("service"), 0, 0, std::nullopt, false);
    const QString scarce = addProduct(QStringLiteral("product"), 1, 2.0);
    const QString id = await(invoices->create(invoice({
        {.description = QStringLiteral("Goods"), .productId = goods, .quantity = 3, .unitPrice = 10},
        {.description = QStringLiteral("Fitting"), .productId = service, .quantity = 2, .unitPrice = 15},
        {.description = QStringLiteral("Last one"), .productId = scarce, .quantity = 2, .unitPrice = 5},
    })));
    await(invoices->postInvoice(id, acc("1200"), user));
    EXPECT_DOUBLE_EQ(product(goods).quantityOnHand(), 7.0);
    EXPECT_DOUBLE_EQ(product(service).quantityOnHand(), 0.0);  // a service keeps no stock
    EXPECT_DOUBLE_EQ(product(scarce).quantityOnHand(), -1.0);  // may go below zero
    const auto moves = rows(db->stockMovements());
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[1].productId(), scarce);
    EXPECT_EQ(moves[0].productId(), goods);
    EXPECT_EQ(moves[0].type(), QStringLiteral("out"));
    EXPECT_DOUBLE_EQ(moves[0].quantity(), 3.0);
    // The movement carries the product's cost of 4.5 and not the selling price of 10; taking the
    // price would overstate the value of what left the shelf.
    EXPECT_DOUBLE_EQ(moves[0].unitCost(), 4.5);
    EXPECT_EQ(moves[0].movementDate(), QStringLiteral("2026-06-10"));
    EXPECT_EQ(moves[0].referenceType(), QStringLiteral("invoice"));
    EXPECT_EQ(moves[0].referenceId(), id);
    EXPECT_EQ(moves[0].notes(), QStringLiteral("Sale: INV-2026-0001"));
    // One credit for each line, in line order: 3 x 10, 2 x 15 and 2 x 5 make the 70 debited. The
    // two credits to 4000 stay apart and are not merged into 40.
    EXPECT_EQ(legs(*get(id).entryId()),
              (QList<Leg>{{"1200", 'D', 70}, {"4000", 'C', 30}, {"4100", 'C', 30}, {"4000", 'C', 10}}));
}

// Posting writes the entry, the stock and the status as one unit. If the entry outlived a failed
// stock movement, the invoice would still be a draft and a retry would book the sale twice.
TEST_F(InvoiceRepositoryTest, AFailedPostLeavesNoEntryAndTheRetryPostsOnce) {
    const QString item = addProduct(QStringLiteral("product"), 10);
    const QString id = await(invoices->create(
        invoice({{.description = QStringLiteral("x"), .productId = item, .quantity = 3, .unitPrice = 10}})));
    refuseInserts(QStringLiteral("stock_movements"));
    // Only asks that there be a failure, since the text comes from the database and not from the
    // repository.
    EXPECT_NE(failureOf(invoices->postInvoice(id, acc("1200"), user)), "");
    EXPECT_EQ(get(id).status(), QStringLiteral("draft"));
    EXPECT_EQ(count(db->journalEntries()), 0);
    EXPECT_DOUBLE_EQ(product(item).quantityOnHand(), 10.0);

    // Takes away the trigger that refused the inserts, so the same draft can be posted again.
    await(db->run([](Connection& c) { c.execute(QStringLiteral("DROP TRIGGER refuse_stock_movements")); }));
    await(invoices->postInvoice(id, acc("1200"), user));
    // The second post is refused by status, so there is still one entry and 3 units are taken only
    // once, leaving 7.
    EXPECT_EQ(failureOf(invoices->postInvoice(id, acc("1200"), user)), InvoiceRepository::onlyDraftPostedMessage.toStdString());
    EXPECT_EQ(count(db->journalEntries()), 1);
    EXPECT_DOUBLE_EQ(product(item).quantityOnHand(), 7.0);
}

// The second payment brings 60 to 99.995 against a total of 100. The missing 0.005 is less than a
// cent, so the invoice counts as paid and nothing is due, while the amount paid keeps the true
// sum.
TEST_F(InvoiceRepositoryTest, PaymentsRaiseAmountPaidAndSetPartialOrPaidWithinACent) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 100.0);
    const QString id = sentOf(100);
    struct Step {
        double amount;
        bool toBank;
        const char* status;
        double paid;
        double due;
    } steps[] = {
        {60.0, false, "partial", 60.0, 40.0},
        {39.995, true, "paid", 99.995, 0.0},
    };
    for (const Step& s : steps) {
        // A cash receipt has no bank account and debits 1000; a bank receipt gives both the bank
        // and the ledger account behind it. Either way receivables are credited.
        await(invoices->recordPayment(id, s.toBank ? std::optional(bank.id()) : std::nullopt,
                                      s.toBank ? bank.accountId() : acc("1000"), acc("1200"),
                                      s.toBank ? QStringLiteral("bank_transfer") : QStringLiteral("cash"), s.amount, user));
        const Invoice inv = get(id);
        EXPECT_EQ(inv.status(), QLatin1String(s.status)) << s.amount;
        EXPECT_DOUBLE_EQ(inv.amountPaid(), s.paid);
        EXPECT_DOUBLE_EQ(InvoiceRepository::amountDue(inv), s.due);
    }
    const auto payments = entriesFrom(QStringLiteral("payment"));
    ASSERT_EQ(payments.size(), 2);
    EXPECT_EQ(legs(payments[0].id()), (QList<Leg>{{"1000", 'D', 60}, {"1200", 'C', 60}}));
    EXPECT_EQ(payments[0].description(), QStringLiteral("Payment received: INV-2026-0001"));
    // The payment is dated on the day it is recorded, not on the invoice's date of 2026-06-10.
    EXPECT_EQ(payments[0].entryDate(), QStringLiteral("2026-06-15"));
    const auto paymentRows = rows(db->payments());
    ASSERT_EQ(paymentRows.size(), 2);
    EXPECT_EQ(paymentRows[1].type(), QStringLiteral("received"));
    EXPECT_EQ(paymentRows[1].entityId(), customer);
    EXPECT_EQ(paymentRows[1].entityType(), QStringLiteral("customer"));
    EXPECT_EQ(paymentRows[1].invoiceId(), id);
    EXPECT_EQ(paymentRows[1].bankAccountId(), bank.id());
    // The payment row points to its journal entry, so the two can be matched later.
    EXPECT_EQ(paymentRows[1].entryId(), payments[1].id());
    EXPECT_EQ(paymentRows[0].bankAccountId(), std::nullopt);
    const auto lines = statement(bank.id());
    ASSERT_EQ(lines.size(), 1);  // the cash receipt writes none
    EXPECT_DOUBLE_EQ(lines[0].debit(), 39.995);
    // The opening 100 plus 39.995; the bank line takes the amount as it was typed, without
    // rounding.
    EXPECT_DOUBLE_EQ(lines[0].balance(), 139.995);
    EXPECT_EQ(lines[0].description(), QStringLiteral("Payment: INV-2026-0001"));
    EXPECT_TRUE(everyEntryBalances());
}

// Money coming in stands in the debit column of the statement, and the balance is the earlier one
// plus the receipt: 100 + 40 = 140.
TEST_F(InvoiceRepositoryTest, BankReceiptCarriesTheRunningBalance) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 100.0);
    await(invoices->recordPayment(sentOf(100), bank.id(), bank.accountId(), acc("1200"), QStringLiteral("bank_transfer"), 40,
                                  user));
    const auto lines = statement(bank.id());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].debit(), 40.0);
    EXPECT_DOUBLE_EQ(lines[0].credit(), 0.0);
    EXPECT_DOUBLE_EQ(lines[0].balance(), 140.0);
    EXPECT_EQ(lines[0].transactionDate(), QStringLiteral("2026-06-15"));
}

// The bank may take in 50. The first 30 fits, the second would make 60 and is refused. That first
// payment also means the later checks start from a partly paid invoice, where a stray change to
// the amount paid would show.
TEST_F(InvoiceRepositoryTest, ARefusedOrFailedPaymentWritesNothing) {
    const BankAccount limited = addBank(QStringLiteral("Limited"), 0.0, 0.0, 50.0);
    const QString id = sentOf(100);
    await(invoices->recordPayment(id, limited.id(), limited.accountId(), acc("1200"), QStringLiteral("bank_transfer"), 30, user));
    auto before = footprint();
    EXPECT_EQ(failureOf(invoices->recordPayment(id, limited.id(), limited.accountId(), acc("1200"),
                                                QStringLiteral("bank_transfer"), 30, user)),
              InvoiceRepository::receiveLimitMessage.toStdString());
    EXPECT_EQ(failureOf(invoices->recordPayment(id, std::nullopt, acc("1000"), acc("1200"), QStringLiteral("cash"), nan, user)),
              "Amount must be a number.");
    EXPECT_EQ(footprint(), before);

    // The refusals above stop before any write; this one lets the payment start and then fails at
    // the payment row, so what was already written has to be undone.
    refuseInserts(QStringLiteral("payments"));
    EXPECT_NE(failureOf(invoices->recordPayment(id, std::nullopt, acc("1000"), acc("1200"), QStringLiteral("cash"), 20, user)), "");
    EXPECT_EQ(footprint(), before);  // the entry went back with the payment row
    EXPECT_DOUBLE_EQ(get(id).amountPaid(), 30.0);
}

// A fully paid or already cancelled invoice cannot be cancelled. A draft is simply marked, while
// for a sent invoice the entry is voided and a second one written against it.
TEST_F(InvoiceRepositoryTest, CancellingReversesTheEntryAndLeavesPayments) {
    const QString draft = draftOf(1, 10);
    const QString sent = sentOf(50);
    const QString paid = sentOf(20);
    await(invoices->recordPayment(paid, std::nullopt, acc("1000"), acc("1200"), QStringLiteral("cash"), 20, user));
    const QString cancelled = draftOf(1, 10);
    await(invoices->cancelInvoice(cancelled, user));
    const auto before = footprint();
    for (const QString& id : {paid, cancelled})
        EXPECT_EQ(failureOf(invoices->cancelInvoice(id, user)), InvoiceRepository::cannotCancelMessage.toStdString());
    EXPECT_EQ(footprint(), before);

    await(invoices->cancelInvoice(draft, user));
    EXPECT_EQ(get(draft).status(), QStringLiteral("cancelled"));
    // The fifth number of the footprint is the count of journal entries.
    EXPECT_EQ(count(db->journalEntries()), before[4]);  // a draft has no entry to reverse

    await(invoices->cancelInvoice(sent, user));
    const Invoice inv = get(sent);
    EXPECT_EQ(inv.status(), QStringLiteral("cancelled"));
    EXPECT_EQ(entry(*inv.entryId()).status(), QStringLiteral("voided"));
    const auto reversals = entriesFrom(QStringLiteral("reversal"));
    ASSERT_EQ(reversals.size(), 1);
    // The sale debited 1200 and credited 4000 with 50; the reversal swaps the sides, so the two
    // entries cancel out and the first stays on record.
    EXPECT_EQ(legs(reversals[0].id()), (QList<Leg>{{"1200", 'C', 50}, {"4000", 'D', 50}}));
    EXPECT_EQ(rows(db->payments()).size(), 1);
    EXPECT_TRUE(everyEntryBalances());
}

// Cancelling puts back what posting took, 10 - 3 + 3 = 10. A draft took nothing, so returning its
// 3 units would wrongly give 13. A partly paid invoice, 20 of 60 here, can still be cancelled,
// unlike a fully paid one.
TEST_F(InvoiceRepositoryTest, CancellingAPostedInvoiceReturnsItsStockOnce) {
    struct Case {
        const char* name;
        bool post;
        double paid;           // paid before the cancel
        double goodsAfter;     // 10 on hand, 3 sold
        qint64 returnMoves;    // "in" movements written by the cancel
    } cases[] = {
        {"draft: nothing was taken", false, 0, 10, 0},
        {"sent", true, 0, 10, 1},
        {"partly paid", true, 20, 10, 1},
    };
    for (const Case& k : cases) {
        const QString goods = addProduct(QStringLiteral("product"), 10, 4.5);
        const QString service = addProduct(QStringLiteral("service"), 0, 0, std::nullopt, false);
        const QString id = await(invoices->create(invoice({
            {.description = QStringLiteral("Goods"), .productId = goods, .quantity = 3, .unitPrice = 10},
            {.description = QStringLiteral("Fitting"), .productId = service, .quantity = 2, .unitPrice = 15},
        })));
        if (k.post) await(invoices->postInvoice(id, acc("1200"), user));
        if (k.paid > 0)
            await(invoices->recordPayment(id, std::nullopt, acc("1000"), acc("1200"), QStringLiteral("cash"), k.paid, user));
        // Counted anew in each case, because movements of the earlier cases stay in the table.
        const qint64 movesBefore = count(db->stockMovements());
        await(invoices->cancelInvoice(id, user));
        EXPECT_DOUBLE_EQ(product(goods).quantityOnHand(), k.goodsAfter) << k.name;
        EXPECT_DOUBLE_EQ(product(service).quantityOnHand(), 0.0) << k.name;
        // A sent invoice gives one movement and not two: the service line took no stock, so
        // nothing comes back for it.
        EXPECT_EQ(count(db->stockMovements()) - movesBefore, k.returnMoves) << k.name;
        if (k.returnMoves) {
            const StockMovement back = rows(db->stockMovements()).last();
            EXPECT_EQ(back.type(), QStringLiteral("in"));
            EXPECT_EQ(back.productId(), goods);
            EXPECT_DOUBLE_EQ(back.quantity(), 3.0);
            // The goods return at the cost they left with, so both movements carry the same value.
            EXPECT_DOUBLE_EQ(back.unitCost(), 4.5);
            EXPECT_EQ(back.referenceType(), QStringLiteral("invoice"));
            EXPECT_EQ(back.referenceId(), id);
            // Dated on the day of the cancelling, whereas the outgoing movement has the invoice's
            // date.
            EXPECT_EQ(back.movementDate(), QStringLiteral("2026-06-15"));
            EXPECT_EQ(back.notes(), QStringLiteral("Cancelled: ") + get(id).invoiceNumber());
        }
        // A second cancel is refused and moves nothing.
        const auto before = footprint();
        // A repeat that got through would add the 3 units again and show 13 on hand.
        EXPECT_EQ(failureOf(invoices->cancelInvoice(id, user)), InvoiceRepository::cannotCancelMessage.toStdString()) << k.name;
        EXPECT_EQ(footprint(), before) << k.name;
        EXPECT_DOUBLE_EQ(product(goods).quantityOnHand(), k.goodsAfter) << k.name;
    }
    EXPECT_TRUE(everyEntryBalances());
}

// The invoice, its entry and its stock are cancelled together or not at all. A reversal kept
// without the stock return would take the sale out of the ledger while the goods stayed missing.
TEST_F(InvoiceRepositoryTest, AFailedStockReturnKeepsTheInvoiceAndItsEntry) {
    const QString goods = addProduct(QStringLiteral("product"), 10);
    const QString id = await(invoices->create(
        invoice({{.description = QStringLiteral("x"), .productId = goods, .quantity = 3, .unitPrice = 10}})));
    await(invoices->postInvoice(id, acc("1200"), user));
    // Set only after posting, which has to insert a movement of its own.
    refuseInserts(QStringLiteral("stock_movements"));
    EXPECT_NE(failureOf(invoices->cancelInvoice(id, user)), "");
    EXPECT_EQ(get(id).status(), QStringLiteral("sent"));
    EXPECT_EQ(entry(*get(id).entryId()).status(), QStringLiteral("posted"));
    EXPECT_TRUE(entriesFrom(QStringLiteral("reversal")).isEmpty());
    EXPECT_DOUBLE_EQ(product(goods).quantityOnHand(), 7.0);
}

// Here the failing step is the update of the invoice row. The voided entry and its reversal must
// go back with it, or a sent invoice would stand without a live entry. Updates are refused only
// after sentOf, because posting changes the invoice too.
TEST_F(InvoiceRepositoryTest, AFailedCancelKeepsTheEntryPosted) {
    const QString id = sentOf(50);
    refuseUpdates(QStringLiteral("invoices"));
    EXPECT_NE(failureOf(invoices->cancelInvoice(id, user)), "");
    EXPECT_EQ(entry(*get(id).entryId()).status(), QStringLiteral("posted"));
    EXPECT_TRUE(entriesFrom(QStringLiteral("reversal")).isEmpty());
}

// A sent invoice has an entry that refers to it, so it can only be cancelled. After the draft is
// deleted, one invoice and one line remain, both of the sent one; a second line would be an
// orphan.
TEST_F(InvoiceRepositoryTest, OnlyDraftsAreDeletedWithTheirLines) {
    const QString sent = sentOf(10);
    EXPECT_EQ(failureOf(invoices->deleteInvoice(sent)), InvoiceRepository::onlyDraftDeletedMessage.toStdString());
    const QString draft = draftOf(2, 10);
    await(invoices->deleteInvoice(draft));
    EXPECT_EQ(count(db->invoices()), 1);
    EXPECT_EQ(count(db->invoiceLines()), 1);
    EXPECT_NE(failureOf(invoices->getById(draft)), "");
}

// Each case spoils one part of an otherwise good input, so the message shows which check stopped
// it. The counts at the end cover all the cases together.
TEST_F(InvoiceRepositoryTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    const QString item = addProduct();
    auto withLine = [&](double quantity, double price, double discount = 0) {
        // The product is real and shared by all the cases, so no case can fail on the product
        // lookup instead of on its value.
        return invoice({{.description = QStringLiteral("x"), .productId = item, .quantity = quantity, .unitPrice = price,
                         .discountPct = discount}});
    };
    auto dated = [&](const char* invoiceDate, const char* dueDate) {
        NewInvoice in = withLine(1, 1);
        in.invoiceDate = QString::fromLatin1(invoiceDate);
        in.dueDate = QString::fromLatin1(dueDate);
        return in;
    };
    NewInvoice negativeDelivery = withLine(1, 1);
    negativeDelivery.deliveryCharges = -5;
    NewInvoice nanDelivery = withLine(1, 1);
    nanDelivery.deliveryCharges = nan;
    struct Case {
        NewInvoice input;
        const char* message;
    } cases[] = {
        {withLine(0, 10), "Quantity must be greater than zero."},
        {withLine(-1, 10), "Quantity must be greater than zero."},
        {withLine(nan, 10), "Quantity must be a number."},
        {withLine(1, -0.5), "Unit price cannot be negative."},
        {withLine(1, inf), "Unit price must be a number."},
        {withLine(1, 10, nan), "Discount must be a number."},
        {withLine(1e300, 1e300), "Invoice total must be a number."},
        {negativeDelivery, "Delivery charges cannot be negative."},
        {nanDelivery, "Delivery charges must be a number."},
        {dated("2026-13-01", "2026-07-01"), "Invoice date must be a valid date (YYYY-MM-DD)."},
        {dated("2026-02-30", "2026-07-01"), "Invoice date must be a valid date (YYYY-MM-DD)."},
        {dated("2026-6-1", "2026-07-01"), "Invoice date must be a valid date (YYYY-MM-DD)."},
        {dated("2026-06-01", ""), "Due date must be a valid date (YYYY-MM-DD)."},
    };
    for (const Case& k : cases) EXPECT_EQ(failureOf(invoices->create(k.input)), k.message);
    EXPECT_EQ(count(db->invoices()), 0);
    EXPECT_EQ(count(db->invoiceLines()), 0);
}

// These inputs are well formed but name rows that do not exist. The company and tax rate cases
// have no lines, so no product lookup can fail in their place.
TEST_F(InvoiceRepositoryTest, UnknownRowsFailCreateAndLeaveNothing) {
    NewInvoice unknownCompany = invoice({});
    unknownCompany.companyId = QStringLiteral("nobody");
    const std::string noElement = "Bad state: No element";
    struct Case {
        const char* name;
        NewInvoice input;
        std::string message;
    } cases[] = {
        {"company", unknownCompany, noElement},
        {"tax rate", invoice({}, 0, QStringLiteral("no-rate")), InvoiceRepository::missingTaxRateMessage.toStdString()},
        {"product", invoice({{.description = QStringLiteral("x"), .productId = QStringLiteral("gone"), .quantity = 1}}), noElement},
        {"no product", invoice({{.description = QStringLiteral("x"), .quantity = 1}}), noElement},
    };
    for (const Case& k : cases) EXPECT_EQ(failureOf(invoices->create(k.input)), k.message) << k.name;
    EXPECT_EQ(count(db->invoices()), 0);
}

// The watch reports once at the start, even with nothing to show, and again as invoices are
// written, posted and paid.
TEST_F(InvoiceRepositoryTest, WatchByCustomerListsNewestFirstAndFollowsEveryWrite) {
    QList<QList<Invoice>> seen;
    // Declared after the list it fills, so it is destroyed first and its callback does not outlive
    // the list.
    Subscription s = invoices->watchByCustomer(customer, db.get(), [&](const QList<Invoice>& r) { seen.append(r); });
    ASSERT_TRUE(testing::waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen.last().isEmpty());

    auto older = invoice({{.description = QStringLiteral("x"), .productId = addProduct(), .quantity = 1, .unitPrice = 8}});
    // Dated before the other invoice, so it belongs in second place; the status checks below count
    // on finding it there.
    older.invoiceDate = QStringLiteral("2026-05-01");
    const QString a = await(invoices->create(older));
    const QString b = draftOf(1, 5);
    // Waits for the content and not for a number of calls, as one write may be reported more than
    // once.
    ASSERT_TRUE(testing::waitUntil([&] { return !seen.isEmpty() && seen.last().size() == 2; }));
    EXPECT_EQ(seen.last()[0].id(), b);
    EXPECT_EQ(seen.last()[1].id(), a);

    const auto statusOfA = [&] { return seen.last()[1].status(); };
    await(invoices->postInvoice(a, acc("1200"), user));
    EXPECT_TRUE(testing::waitUntil([&] { return statusOfA() == QStringLiteral("sent"); }));
    // Pays the whole total of 1 x 8, so the status goes straight from sent to paid without partial
    // in between.
    await(invoices->recordPayment(a, std::nullopt, acc("1000"), acc("1200"), QStringLiteral("cash"), 8, user));
    EXPECT_TRUE(testing::waitUntil([&] { return statusOfA() == QStringLiteral("paid"); }));
}

// Only a draft holds on to its rate: posting it reads the rate. Posted and cancelled invoices
// keep the tax they were saved with.
TEST_F(InvoiceRepositoryTest, ATaxRateADraftNamesIsNotDeletedAndPostingNamesAMissingRate) {
    // Works on the same database as the invoices, which is how it can see that a draft still names
    // a rate.
    TaxRepository taxes(*db);
    const QString onDraft = addTaxRate(17);
    const QString onPosted = addTaxRate(10);
    const QString onCancelled = addTaxRate(5);
    const QString unused = addTaxRate(1);
    const QString draft = draftOf(1, 100, 0, onDraft);
    await(invoices->postInvoice(draftOf(1, 100, 0, onPosted), acc("1200"), user));
    await(invoices->cancelInvoice(draftOf(1, 100, 0, onCancelled), user));
    struct Case {
        QString rate;
        bool refused;
    } cases[] = {{onDraft, true}, {onPosted, false}, {onCancelled, false}, {unused, false}};
    for (const Case& k : cases) {
        // Counted again for each case, as every rate that is deleted makes the table smaller.
        const qint64 before = count(db->taxRates());
        const std::string failure = failureOf(taxes.deleteTaxRate(k.rate));
        EXPECT_EQ(failure, k.refused ? TaxRepository::rateInUseMessage.toStdString() : std::string()) << k.rate.toStdString();
        EXPECT_EQ(count(db->taxRates()), before - (k.refused ? 0 : 1));
    }

    // A rate removed behind the program's back (another device): posting says what is missing.
    await(db->run([&](Connection& c) { c.deleteWhere(db->taxRates(), db->taxRates().id().equals(onDraft)); }));
    const auto before = footprint();
    // The draft already has its tax amount, yet posting looks the rate up again, so a missing one
    // stops it before anything is written.
    EXPECT_EQ(failureOf(invoices->postInvoice(draft, acc("1200"), user)), InvoiceRepository::missingTaxRateMessage.toStdString());
    EXPECT_EQ(footprint(), before);
    // Creating a new invoice with the missing rate gives the same message as posting, so the user
    // reads one explanation for both.
    EXPECT_EQ(failureOf(invoices->create(invoice({{.description = QStringLiteral("x"), .productId = addProduct(), .quantity = 1,
                                                    .unitPrice = 1}},
                                                 0, onDraft))),
              InvoiceRepository::missingTaxRateMessage.toStdString());
}

}  // namespace
}  // namespace kesto
