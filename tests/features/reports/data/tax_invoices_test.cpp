/*
 * Seeds an in-test database with invoices and checks which of them the tax invoice provider lists,
 * in what order, and that the list follows later writes. Rows go in through BooksSeed inside
 * db.run, and come out through a CellContainer whose database provider is pointed at the fixture's
 * own database. The provider is listened to before the first wait, and the second batch of writes
 * is made while that listener is still in place.
 */
#include "features/reports/data/reports_providers.h"

#include "books_seed.h"
#include "kesto_test.h"
#include "wait.h"

namespace kesto {
namespace {

using testing::await;
using testing::BooksSeed;
using testing::otherId;
using testing::shopId;
using testing::waitUntil;

class TaxInvoicesTest : public testing::KestoTest {
protected:
    AppDatabase db;
};

QStringList numbers(const QList<TaxInvoiceRow>& rows) {
    QStringList out;
    for (const TaxInvoiceRow& i : rows) out << i.invoiceNumber;
    return out;
}

TEST_F(TaxInvoicesTest, OnlyTaxedIssuedInvoicesOfTheCompanyNewestFirstAndLive) {
    await(db.run([](Connection& c) {
        BooksSeed s(c);
        // The three rows that belong in the list go in as January, March, February, so insertion
        // order cannot pass for newest first.
        s.invoice({.date = "2026-01-05", .status = "sent", .subtotal = 100, .tax = 10, .total = 110, .number = "sent-jan"});
        s.invoice({.date = "2026-03-01", .status = "paid", .subtotal = 50, .tax = 5, .total = 55, .number = "paid-mar"});
        s.invoice({.date = "2026-02-01", .status = "partial", .subtotal = 20, .tax = 2, .total = 22, .number = "partial-feb"});
        // Each of the next four rows breaks one condition: draft, cancelled, zero tax, another
        // company. All are dated after March, so one let through would show up at the front.
        s.invoice({.date = "2026-04-01", .status = "draft", .subtotal = 10, .tax = 1, .total = 11, .number = "draft"});
        s.invoice({.date = "2026-04-02", .status = "cancelled", .subtotal = 10, .tax = 1, .total = 11, .number = "cancelled"});
        s.invoice({.date = "2026-04-03", .status = "paid", .subtotal = 10, .tax = 0, .total = 10, .number = "no-tax"});
        s.invoice({.date = "2026-04-04", .status = "paid", .subtotal = 10, .tax = 1, .total = 11, .number = "other",
                   .companyId = otherId});
    }));
    const auto noDelete = [](AppDatabase*) {};
    // The database is a member of the fixture, so the shared pointer gets a deleter that does
    // nothing; the default one would delete an object that was not allocated with new.
    CellContainer cells({databaseProvider.overrideWithValue(std::shared_ptr<AppDatabase>(&db, noDelete))});
    auto rows = [&] { return cells.read(taxInvoicesProvider(shopId)); };
    cells.listen(taxInvoicesProvider(shopId), nullptr, [](const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return rows().hasValue(); }));
    EXPECT_EQ(numbers(rows().value()), QStringList({"paid-mar", "partial-feb", "sent-jan"}));
    // Each row carries what the report shows of it.
    const TaxInvoiceRow paid = rows().value().first();
    EXPECT_EQ(paid.invoiceDate, "2026-03-01");
    EXPECT_DOUBLE_EQ(paid.taxAmount, 5);
    EXPECT_DOUBLE_EQ(paid.subtotal, 50);
    EXPECT_FALSE(paid.id.isEmpty());

    // A new taxed invoice shows up without anyone asking; one that is cancelled leaves.
    await(db.run([](Connection& c) {
        BooksSeed(c).invoice({.date = "2026-05-01", .status = "sent", .subtotal = 10, .tax = 1.5, .total = 11.5,
                              .number = "sent-may"});
        c.execute(QStringLiteral("UPDATE invoices SET status = 'cancelled' WHERE invoice_number = 'sent-jan'"), {},
                  {QStringLiteral("invoices")});
    }));
    // The wait ends on the new first row; the exact list after it also proves that sent-jan has
    // gone.
    ASSERT_TRUE(waitUntil([&] { return numbers(rows().value()).first() == "sent-may"; }));
    EXPECT_EQ(numbers(rows().value()), QStringList({"sent-may", "paid-mar", "partial-feb"}));
}

}  // namespace
}  // namespace kesto
