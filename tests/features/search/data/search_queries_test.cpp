/*
 * Runs the record search on a real database in which two companies hold matching rows. SetUp
 * writes the rows, and find() searches as company c1 and returns the ids in the order they came.
 * The tests compare whole lists, so a missing row, a foreign row and a changed order all fail. A
 * last test checks the LIKE pattern alone, without a database.
 */
#include "features/search/data/search_queries.h"

#include "bound.h"
#include "cells_test.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::await;
using testing::bound;

class SearchQueriesTest : public testing::CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        db = cells->read(databaseProvider);
        for (const char* co : {"c1", "c2"}) {
            // The second company's names only gain a word in front, so they match the same
            // queries. A search that ignored the company would return ids beginning with "c2-".
            const QString p = co == QString("c1") ? "" : "other ";
            sql("INSERT INTO customers (id, company_id, name, email, phone, created_at) VALUES (?, ?, ?, ?, ?, 'x')",
                bound(QString(co) + "-cu1", co, p + "Acme Traders", "sales@traders.pk", "+92300111"));
            // This customer has "ACME" only in the e-mail address, and in capitals, so it is found
            // for "acme" only if that column is searched without regard to case.
            sql("INSERT INTO customers (id, company_id, name, email, phone, created_at) VALUES (?, ?, ?, ?, NULL, 'x')",
                bound(QString(co) + "-cu2", co, p + "Bilal Stores", "orders@ACME.example"));
            sql("INSERT INTO customers (id, company_id, name, created_at) VALUES (?, ?, ?, 'x')", bound(QString(co) + "-cu3", co, p + "100% Cotton"));
            sql("INSERT INTO suppliers (id, company_id, name, email, created_at) VALUES (?, ?, ?, NULL, 'x')",
                bound(QString(co) + "-su1", co, p + "Acme_Wholesale"));
            sql("INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, total, currency,"
                " notes, created_by, created_at) VALUES (?, ?, 'INV-0001', 'cu', 'd', 'd', 'paid', 1500, 'USD', 'Delivered to acme depot', 'u', 'x')",
                bound(QString(co) + "-in1", co));
            // The note says "acme" but the number does not, which lets the table below show that
            // notes are not searched for bills.
            sql("INSERT INTO bills (id, company_id, bill_number, supplier_id, bill_date, due_date, status, total, currency, notes,"
                " created_by, created_at) VALUES (?, ?, 'BILL-7', 's', 'd', 'd', 'draft', 99.5, 'PKR', 'acme', 'u', 'x')",
                bound(QString(co) + "-bi1", co));
            sql("INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, amount, status, created_by,"
                " created_at) VALUES (?, ?, 'd', 'a', 'cash', 'Fuel for acme van', 40, 'paid', 'u', 'x')",
                bound(QString(co) + "-ex1", co));
            sql("INSERT INTO products (id, company_id, code, name, type) VALUES (?, ?, 'RICE_5KG', 'Basmati Rice', 'product')",
                bound(QString(co) + "-pr1", co));
        }
    }
    void TearDown() override {
        // Drops the fixture's share of the database before the base class tears down what it was
        // read from.
        db.reset();
        CellsTest::TearDown();
    }
    void sql(const QString& text, const SqlParams& params) {
        // The text and values are copied into the job, and await returns only when it is done, so
        // the rows exist before the next statement.
        await(db->run([text, params](Connection& c) { c.execute(text, params); }));
    }
    QStringList find(const QString& query, const QString& category = "all") {
        return await(db->run([query, category](Connection& c) {
            QStringList ids;
            for (const SearchHit& h : searchRecords(c, "c1", query, category)) ids << h.id;
            return ids;
        }));
    }
    std::shared_ptr<AppDatabase> db;
};

// For "a_w" the name "Acme_Wholesale" would need an "a", one character and then a "w", which it
// has nowhere, while "e_w" fits the "e_W" in its middle. The empty query finds nothing, although
// its pattern "%%" would fit every name.
TEST_F(SearchQueriesTest, FindsByEachKindsColumnsAndNeverAnotherCompanysRows) {
    struct Case {
        QString query, category;
        QStringList ids;
    } cases[] = {
        // By name and by e-mail, in the order of the kinds.
        {"acme", "all", {"c1-cu1", "c1-cu2", "c1-su1", "c1-in1", "c1-ex1"}},
        {"acme", "customer", {"c1-cu1", "c1-cu2"}},
        {"acme", "invoice", {"c1-in1"}},      // by a word of its notes
        {"acme", "purchase", {}},             // a bill only by its number
        {"bill-7", "purchase", {"c1-bi1"}},
        {"+92300", "customer", {"c1-cu1"}},   // the phone as stored
        {"rice_5", "inventory", {"c1-pr1"}},  // by code
        {"basmati", "inventory", {"c1-pr1"}},
        {"van", "expense", {"c1-ex1"}},
        // "%" and "_" are LIKE's wildcards (the query is bound, so they are only that): "%"
        // fits every row, "_" every non-empty value.
        {"%", "all", {"c1-cu1", "c1-cu2", "c1-cu3", "c1-su1", "c1-in1", "c1-bi1", "c1-ex1", "c1-pr1"}},
        {"_", "all", {"c1-cu1", "c1-cu2", "c1-cu3", "c1-su1", "c1-in1", "c1-bi1", "c1-ex1", "c1-pr1"}},
        {"0%", "customer", {"c1-cu1", "c1-cu3"}},  // a 0 in the phone or in the name
        {"e_w", "supplier", {"c1-su1"}},
        {"e%w", "supplier", {"c1-su1"}},
        {"a_w", "supplier", {}},  // "_" stands for exactly one character
        {"b_sm_t%r", "inventory", {"c1-pr1"}},
        {"\\", "all", {}},
        {"'; drop table customers; --", "all", {}},
        {"", "all", {}},
    };
    for (const Case& c : cases) {
        // Adds the query and kind to a failure's message, as all cases share the same line of
        // code.
        SCOPED_TRACE((c.query + " / " + c.category).toStdString());
        EXPECT_EQ(find(c.query, c.category), c.ids);
    }
    EXPECT_EQ(find("acme", "customer").size(), 2);  // the table is still there
}

TEST(SearchPattern, TheQueryBetweenTwoWildcardsAsItStands) {
    EXPECT_EQ(searchPattern("acme"), "%acme%");
    // Only the outer two signs are added and nothing is escaped. Inside, "%" still stands for any
    // run of characters and "_" for one, so this pattern would also fit "50 percent off\".
    EXPECT_EQ(searchPattern("50%_off\\"), "%50%_off\\%");
}

}  // namespace
}  // namespace kesto
