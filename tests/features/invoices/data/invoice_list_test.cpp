// The invoices list's rows as read from the file (the columns the cards show, with the
// customer's name) and its tabs and search over them.
#include "features/invoices/data/invoice_list.h"

#include "posting_books.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::await;

class InvoiceListTest : public testing::PostingBooks {
protected:
    QString make(const char* number, const char* status, const char* due, const QString& customer, const char* date = "2026-06-01") {
        const QString id = uuid();
        await(db->run([&](Connection& c) {
            c.insert(db->invoices(), InvoicesCompanion::insert({.id = id, .companyId = shop, .invoiceNumber = number,
                                                                .customerId = customer, .invoiceDate = date,
                                                                .dueDate = due, .status = QString::fromLatin1(status),
                                                                .total = 12.5, .currency = "PKR", .createdBy = user,
                                                                .createdAt = "2026-06-01T00:00:00.000"}));
        }));
        return id;
    }
    QList<InvoiceListRow> read() {
        return await(db->run([](Connection& c) { return invoiceList::read(c, shop); }));
    }
};

TEST_F(InvoiceListTest, TabsFilterByStatusOverdueByDueDateAndSearchNumberCustomerNameOrId) {
    const QString ayesha = addCustomer("Ayesha Khan");
    const QString bilal = addCustomer("Bilal Traders");
    make("INV-2024-0007", "sent", "2026-06-10", ayesha);
    make("INV-2026-0002", "partial", "2026-06-01", bilal);
    make("INV-2026-0003", "sent", "2026-06-15", ayesha);
    make("INV-2026-0004", "paid", "2026-01-01", bilal);
    make("INV-2026-0005", "draft", "2026-01-01", ayesha);
    make("INV-2026-0006", "cancelled", "2026-01-01", "gone-customer");
    const QList<InvoiceListRow> rows = read();
    ASSERT_EQ(rows.size(), 6);
    auto numbers = [&](const QString& filter, const QString& search) {
        QStringList out;
        for (int i : invoiceList::filter(rows, filter, search, "2026-06-15")) out << rows[i].invoiceNumber;
        out.sort();
        return out;
    };
    EXPECT_EQ(numbers("overdue", ""), (QStringList{"INV-2024-0007", "INV-2026-0002"})) << "due today is not overdue";
    EXPECT_EQ(numbers("sent", ""), (QStringList{"INV-2024-0007", "INV-2026-0003"}));
    EXPECT_EQ(numbers("all", "").size(), 6);
    EXPECT_EQ(numbers("all", "inv-2024"), QStringList{"INV-2024-0007"});
    EXPECT_EQ(numbers("draft", "inv-2024"), QStringList{});
    EXPECT_EQ(numbers("all", "KHAN"), (QStringList{"INV-2024-0007", "INV-2026-0003", "INV-2026-0005"})) << "the name, any case";
    EXPECT_EQ(numbers("paid", "bilal tr"), QStringList{"INV-2026-0004"});
    EXPECT_EQ(numbers("all", ayesha.left(8).toUpper()).size(), 3) << "the customer id, any case";
    EXPECT_EQ(numbers("all", " inv").size(), 0) << "a blank is part of the search";
    EXPECT_EQ(numbers("all", "gone"), QStringList{"INV-2026-0006"}) << "a customer that is gone still has its id";

    // Every tab at once gives what each tab's filter gives.
    const QList<QList<int>> tabs = invoiceList::filterTabs(rows, "khan", "2026-06-15");
    const QStringList filters = invoiceList::filters();
    ASSERT_EQ(tabs.size(), filters.size());
    for (qsizetype t = 0; t < filters.size(); ++t)
        EXPECT_EQ(tabs[t], invoiceList::filter(rows, filters[t], "khan", "2026-06-15")) << filters[t].toStdString();
    // Rows whose statuses are texts of their own (not kept once by a read) fall in the same tabs.
    QList<InvoiceListRow> apart = rows;
    for (InvoiceListRow& row : apart) row.status = QString(row.status.constData(), row.status.size());
    EXPECT_EQ(invoiceList::tabsOf(apart, "2026-06-15"), invoiceList::tabsOf(rows, "2026-06-15"));
}

// A search among the matches of a text it holds (typing on) finds what a search of every row
// finds, tab by tab.
TEST_F(InvoiceListTest, ASearchAmongTheMatchesOfAShorterTextFindsWhatAWholeSearchFinds) {
    const QString ayesha = addCustomer("Ayesha Khan");
    const QString bilal = addCustomer("Bilal Traders");
    make("INV-2024-0007", "sent", "2026-06-10", ayesha);
    make("INV-2026-0012", "partial", "2026-06-01", bilal);
    make("INV-2026-0013", "sent", "2026-06-15", ayesha);
    make("KH-2026-0014", "paid", "2026-01-01", bilal);
    make("INV-2026-0015", "draft", "2026-01-01", ayesha);
    const QList<InvoiceListRow> rows = read();
    const QString today = "2026-06-15";
    const QList<quint8> tabs = invoiceList::tabsOf(rows, today);
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"", "k"}, {"k", "kh"}, {"kh", "khan"}, {"an", "khan"}, {"inv-", "inv-2026-001"}, {"2026", "inv-2026"},
                 {"INV", "inv-2024"}, {"bilal", "bilal tr"}, {"x", "xy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        const QList<int> among = invoiceList::filterTabs(rows, tabs, c.before)[0];
        const QList<QList<int>> narrowed = invoiceList::filterTabs(rows, tabs, c.after, &among);
        EXPECT_EQ(narrowed, invoiceList::filterTabs(rows, c.after, today));
        EXPECT_EQ(narrowed, invoiceList::filterTabs(rows, tabs, c.after));
    }
    EXPECT_EQ(invoiceList::filterTabs(rows, tabs, "khan")[0].size(), 3) << "the cases find something";
}

TEST_F(InvoiceListTest, RowsCarryWhatTheCardsShowNewestFirstAndOnlyTheCompanys) {
    const QString ayesha = addCustomer("Ayesha Khan");
    make("INV-1", "sent", "2026-06-10", ayesha, "2026-05-01");
    make("INV-2", "paid", "2026-06-10", ayesha, "2026-06-03");
    addCompany("other", false);
    await(db->run([&](Connection& c) {
        c.insert(db->invoices(), InvoicesCompanion::insert({.id = "foreign", .companyId = "other", .invoiceNumber = "INV-9",
                                                            .customerId = ayesha, .invoiceDate = "2026-06-09",
                                                            .dueDate = "2026-06-09", .status = "sent", .currency = "PKR",
                                                            .createdBy = user, .createdAt = "2026-06-01T00:00:00.000"}));
    }));
    const QList<InvoiceListRow> rows = read();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].invoiceNumber, "INV-2");
    EXPECT_EQ(rows[0].invoiceDate, "2026-06-03");
    EXPECT_EQ(rows[0].status, "paid");
    EXPECT_EQ(rows[0].customerName, "Ayesha Khan");
    EXPECT_EQ(rows[0].currency, "PKR");
    EXPECT_DOUBLE_EQ(rows[0].total, 12.5);
    EXPECT_EQ(rows[1].invoiceNumber, "INV-1");
}


// A customer's name comes with every invoice of theirs, also when the customer is filed under
// another company; a customer that is gone leaves the name empty and the id as it was.
TEST_F(InvoiceListTest, EveryInvoiceCarriesItsCustomersNameWhereverTheCustomerIsFiled) {
    const QString ayesha = addCustomer("Ayesha Khan");
    const QString bilal = addCustomer("Bilal Traders");
    addCompany("other", false);
    await(db->run([&](Connection& c) {
        c.insert(db->customers(), CustomersCompanion::insert({.id = "elsewhere", .companyId = "other", .name = "Zara Stores",
                                                              .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
    }));
    make("INV-1", "sent", "2026-06-10", ayesha, "2026-06-01");
    make("INV-2", "sent", "2026-06-10", bilal, "2026-06-02");
    make("INV-3", "sent", "2026-06-10", ayesha, "2026-06-03");
    make("INV-4", "sent", "2026-06-10", "elsewhere", "2026-06-04");
    make("INV-5", "sent", "2026-06-10", "gone-customer", "2026-06-05");
    make("INV-6", "sent", "2026-06-10", "elsewhere", "2026-06-06");
    QStringList got;
    for (const InvoiceListRow& r : read()) got << r.invoiceNumber + ":" + r.customerId + ":" + r.customerName;
    EXPECT_EQ(got, (QStringList{"INV-6:elsewhere:Zara Stores", "INV-5:gone-customer:", "INV-4:elsewhere:Zara Stores",
                                "INV-3:" + ayesha + ":Ayesha Khan", "INV-2:" + bilal + ":Bilal Traders",
                                "INV-1:" + ayesha + ":Ayesha Khan"}));
}

// Newest first; the invoices of one day in the order of their numbers (a shorter number first),
// as the file keeps them.
TEST_F(InvoiceListTest, InvoicesOfOneDayStandInTheOrderOfTheirNumbers) {
    const QString ayesha = addCustomer("Ayesha Khan");
    for (const char* number : {"INV-10", "INV-2", "INV-9", "INV-11", "INV-1"}) make(number, "sent", "2026-06-10", ayesha, "2026-06-05");
    make("INV-3", "sent", "2026-06-10", ayesha, "2026-06-07");
    make("INV-4", "sent", "2026-06-10", ayesha, "2026-06-01");
    QStringList got;
    for (const InvoiceListRow& r : read()) got << r.invoiceNumber;
    EXPECT_EQ(got, (QStringList{"INV-3", "INV-1", "INV-2", "INV-9", "INV-10", "INV-11", "INV-4"}));
}

// Many days, filed in no order of theirs: newest day first, each day's invoices by number, every
// invoice once, checked against a sort of the same rows.
TEST_F(InvoiceListTest, ManyDaysFiledInAnyOrderStandNewestFirst) {
    const QString ayesha = addCustomer("Ayesha Khan");
    struct Filed {
        QString number, date;
    };
    std::vector<Filed> filed;
    for (int i = 0; i < 60; ++i) {
        // Seven days with gaps and repeats, months apart as well; numbers not in date order.
        const int day = (i * 37) % 7;
        const QString date = QStringLiteral("2026-%1-%2").arg(day % 2 ? 3 : 11, 2, 10, QChar('0')).arg(1 + day * 4, 2, 10, QChar('0'));
        const QString number = QStringLiteral("INV-%1").arg((i * 53) % 97, 3, 10, QChar('0'));
        filed.push_back({number, date});
        make(qPrintable(number), "sent", "2026-12-31", ayesha, qPrintable(date));
    }
    std::stable_sort(filed.begin(), filed.end(), [](const Filed& a, const Filed& b) {
        return a.date != b.date ? a.date > b.date : a.number < b.number;
    });
    QStringList expected, got;
    for (const Filed& f : filed) expected << f.number + ' ' + f.date;
    for (const InvoiceListRow& r : read()) got << r.invoiceNumber + ' ' + r.invoiceDate;
    EXPECT_EQ(got, expected);
}

// A date not written as the program writes them (a time after it, a month without its zero) is
// ordered by its text with the rest, as a sort of the texts orders them.
TEST_F(InvoiceListTest, DatesOfAnotherFormStandInTheOrderOfTheirTexts) {
    const QString ayesha = addCustomer("Ayesha Khan");
    const std::vector<std::pair<const char*, const char*>> filed = {
        {"INV-1", "2026-06-10"}, {"INV-2", "2026-06-10T09:30:00"}, {"INV-3", "2026-6-9"},
        {"INV-4", "2026-06-11"}, {"INV-5", "2026-06-10"},          {"INV-6", "2026-06-09"}};
    for (const auto& [number, date] : filed) make(number, "sent", "2026-12-31", ayesha, date);
    QStringList got;
    for (const InvoiceListRow& r : read()) got << r.invoiceNumber;
    EXPECT_EQ(got, (QStringList{"INV-3", "INV-4", "INV-2", "INV-1", "INV-5", "INV-6"}));
}
}  // namespace
}  // namespace kesto
