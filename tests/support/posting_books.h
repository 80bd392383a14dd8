// A real database with one business set up as the onboarding leaves it (company, first user,
// the default chart of 33 accounts), plus the posting repositories over it, and readers that
// describe what a posting wrote: journal lines by account code and side, stock, bank lines.
#pragma once

#include "core/database/app_database.h"
#include "core/utils/app_exception.h"
#include "features/banking/data/banking_repository.h"
#include "features/expenses/data/expenses_repository.h"
#include "features/general_ledger/data/gl_repository.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/purchases/data/purchases_repository.h"
#include "kesto_test.h"
#include "wait.h"

#include <QHash>
#include <QUuid>
#include <cmath>
#include <memory>
#include <ostream>

namespace kesto::testing {

// One journal line as a test states it: account code, side, amount.
struct Leg {
    // The account's code, or its raw id when legs() finds no account for it.
    QString code;
    char side;  // 'D' or 'C'
    double amount;
    // Amounts match within 1e-9, so 0.1 + 0.2 equals 0.3 while a difference of one cent does not.
    // Code and side must match exactly.
    friend bool operator==(const Leg& a, const Leg& b) {
        return a.code == b.code && a.side == b.side && std::abs(a.amount - b.amount) < 1e-9;
    }
    // GoogleTest prints values through this operator, so a failed comparison reads like "1000 D
    // 25" instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const Leg& l) {
        return os << l.code.toStdString() << ' ' << l.side << ' ' << l.amount;
    }
};

// The helpers run their database work as jobs and await each one. Many of those jobs capture
// locals by reference, which holds only because the helper waits for the job to end; returning the
// future instead would leave the job with dead references.
class PostingBooks : public KestoTest {
protected:
    // Fixed ids, so a test can name the company and its first user without looking them up.
    static inline const QString shop = QStringLiteral("shop");
    static inline const QString user = QStringLiteral("user-1");

    void SetUp() override {
        // Goes first, so the database is opened after HOME and the XDG variables point into the
        // temporary folder.
        KestoTest::SetUp();
        db = openDatabase();
        // Durability is not under test here, and waiting for the disk on every commit would
        // make thousands of one-transaction postings slow.
        await(db->run([](Connection& c) { c.execute(QStringLiteral("PRAGMA synchronous = OFF")); }));
        // Made before the other repositories because all four are handed this same ledger object.
        gl = std::make_shared<GLRepository>(*db);
        banking = std::make_unique<BankingRepository>(*db, gl);
        invoices = std::make_unique<InvoiceRepository>(*db, gl);
        purchases = std::make_unique<PurchasesRepository>(*db, gl);
        expenses = std::make_unique<ExpensesRepository>(*db, gl);
        addCompany(shop);
    }
    void TearDown() override {
        // The database is closed while its folder still exists. The hook then lets a subclass drop
        // what it holds, and only after that does the base fixture delete the folder.
        await(db->close());
        beforeFolderGoes();
        KestoTest::TearDown();
    }
    // A cells test hands out the database of its container and drops the container here.
    virtual std::shared_ptr<AppDatabase> openDatabase() { return std::make_shared<AppDatabase>(); }
    virtual void beforeFolderGoes() {}

    static QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
    // Gives the id that insertAccount() stores: code 1000 of the default company becomes
    // "shop-1000". The company prefix keeps the same code in two companies from producing one id.
    static QString accountId(const QString& code, const QString& company = shop) { return company + QLatin1Char('-') + code; }
    QString acc(const QString& code) const { return accountId(code); }

    // The company, its first user and the default chart, in the onboarding's order.
    void addCompany(const QString& id, bool withChart = true) {
        // Each row holds code, name and type, in the order insertAccount() takes them.
        static const char* chart[][3] = {
            {"1000", "Cash", "asset"}, {"1200", "Accounts Receivable", "asset"}, {"1400", "Inventory Asset", "asset"},
            {"2000", "Accounts Payable", "liability"}, {"2200", "Sales Tax Payable", "liability"},
            {"3000", "Owner's Equity", "equity"}, {"3900", "Retained Earnings", "equity"},
            {"4000", "Sales Revenue", "income"}, {"4100", "Service Revenue", "income"}, {"4200", "Other Income", "income"},
            {"5000", "Cost of Goods Sold", "expense"}, {"6010", "Electricity Bill", "expense"},
            {"6020", "Internet Bill", "expense"}, {"6030", "Water Bill", "expense"}, {"6040", "Gas Bill", "expense"},
            {"6050", "Telephone & Mobile", "expense"}, {"6100", "Rent Expense", "expense"},
            {"6110", "Office Supplies", "expense"}, {"6120", "Printing & Stationery", "expense"},
            {"6200", "Salaries & Wages", "expense"}, {"6210", "Staff Meals", "expense"},
            {"6300", "Transportation & Fuel", "expense"}, {"6310", "Vehicle Maintenance", "expense"},
            {"6400", "Advertising & Marketing", "expense"}, {"6500", "Repairs & Maintenance", "expense"},
            {"6510", "Cleaning Services", "expense"}, {"6520", "Security Services", "expense"},
            {"6600", "Insurance Premium", "expense"}, {"6700", "Professional Fees", "expense"},
            {"6800", "Bank Charges & Fees", "expense"}, {"6900", "Food & Beverages", "expense"},
            {"6950", "Travel & Accommodation", "expense"}, {"6999", "Miscellaneous Expense", "expense"},
        };
        // One transaction, so a failure on the way leaves no company without its user or with half
        // a chart.
        await(db->transaction([&](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = id, .name = QStringLiteral("Corner Shop"),
                                                                  .baseCurrency = QStringLiteral("PKR"),
                                                                  .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
            // Only the default company gets the fixed user id; a company "b" gets "b-user", which
            // keeps the ids distinct.
            c.insert(db->users(), UsersCompanion::insert({.id = id == shop ? user : id + QStringLiteral("-user"),
                                                          .companyId = id, .name = QStringLiteral("Owner"),
                                                          .email = QStringLiteral("owner@example.com"),
                                                          .passwordHash = QStringLiteral("x"),
                                                          .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
            // Ends the job normally, so the company and its user are still committed, just without
            // accounts.
            if (!withChart) return;
            for (const auto& a : chart)
                insertAccount(c, id, QString::fromUtf8(a[0]), QString::fromUtf8(a[1]), QString::fromUtf8(a[2]));
        }));
    }
    // Works on the caller's connection and starts no job, so it can run inside the transaction of
    // addCompany() as well as in the job of addAccount(). Both mark the account as a system one.
    void insertAccount(Connection& c, const QString& company, const QString& code, const QString& name, const QString& type) {
        c.insert(db->accounts(), AccountsCompanion::insert({.id = accountId(code, company), .companyId = company, .code = code,
                                                            .name = name, .type = type, .isSystem = true,
                                                            .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
    }
    // The id is derived from the code, so the code must be new to that company. An account added
    // as 1010 is then found with acc("1010").
    void addAccount(const QString& code, const QString& name, const QString& type, const QString& company = shop) {
        await(db->run([&](Connection& c) { insertAccount(c, company, code, name, type); }));
    }
    // Matches the full id, so deleting 1200 here leaves the 1200 of another company alone. Lines
    // already posted to the account are not touched by this statement.
    void deleteAccount(const QString& code) {
        await(db->run([&](Connection& c) { c.deleteWhere(db->accounts(), db->accounts().id().equals(acc(code))); }));
    }
    void setPrefixes(const QString& invoicePrefix, const QString& billPrefix) {
        await(db->run([&](Connection& c) {
            // Only the two prefixes are set in the companion; the other columns are not part of
            // the update.
            c.update(db->companies(), CompaniesCompanion{.invoicePrefix = invoicePrefix, .billPrefix = billPrefix},
                     db->companies().id().equals(shop));
        }));
    }

    // The returned id is the way to tell customers apart, since two made with the default name are
    // both called Ayesha.
    QString addCustomer(const QString& name = QStringLiteral("Ayesha")) {
        const QString id = uuid();
        await(db->run([&](Connection& c) {
            c.insert(db->customers(), CustomersCompanion::insert({.id = id, .companyId = shop, .name = name,
                                                                  .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
        }));
        return id;
    }
    QString addSupplier(const QString& name = QStringLiteral("Wholesale Ltd")) {
        const QString id = uuid();
        await(db->run([&](Connection& c) {
            c.insert(db->suppliers(), SuppliersCompanion::insert({.id = id, .companyId = shop, .name = name,
                                                                  .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
        }));
        return id;
    }
    // The quantity goes straight into the product row and not through a posting, so no journal
    // entry backs it: the default 10 on hand at a cost of 4.00 is not 40.00 in the inventory
    // account. Check how the ledger changes rather than comparing it with the stock value.
    // incomeAccount is an account id as acc() builds it, not a bare code.
    QString addProduct(const QString& type = QStringLiteral("product"), double onHand = 10.0, double cost = 4.0,
                       std::optional<QString> incomeAccount = std::nullopt, bool tracked = true) {
        const QString id = uuid();
        await(db->run([&](Connection& c) {
            // Code and name are cut from the random id, so products differ without the test having
            // to name them.
            c.insert(db->products(), ProductsCompanion::insert({.id = id, .companyId = shop, .code = id.left(6),
                                                                .name = QStringLiteral("Item ") + id.left(4), .type = type,
                                                                .salePrice = 50.0, .costPrice = cost, .quantityOnHand = onHand,
                                                                .incomeAccountId = incomeAccount, .isInventory = tracked}));
        }));
        return id;
    }
    // taxAccount is stored as an account id, so pass acc("2200") and not "2200". Left out, the
    // rate names no account of its own.
    QString addTaxRate(double rate, std::optional<QString> taxAccount = std::nullopt) {
        const QString id = uuid();
        await(db->run([&](Connection& c) {
            c.insert(db->taxRates(), TaxRatesCompanion::insert({.id = id, .companyId = shop, .name = QStringLiteral("GST"),
                                                                .rate = rate, .taxAccountId = taxAccount}));
        }));
        return id;
    }
    // Goes through the banking repository, unlike the other add helpers, which insert their row
    // directly.
    BankAccount addBank(const QString& name, double opening = 0.0, double sendLimit = 0.0, double receiveLimit = 0.0) {
        await(banking->create({.accountName = name, .bankName = QStringLiteral("Meezan Bank"), .companyId = shop,
                               .currency = QStringLiteral("PKR"), .dailyReceiveLimit = receiveLimit,
                               .dailySendLimit = sendLimit, .openingBalance = opening}));
        // The row is looked up by name, and the first match is returned, so each bank account in a
        // test needs a name of its own.
        return *await(db->run([&](Connection& c) {
            const auto& ba = db->bankAccounts();
            return Select(ba).where(ba.accountName().equals(name)).first(c);
        }));
    }

    // Reads.
    template <typename Table>
    auto rows(const Table& table) {
        // Asks for no filter and no order, so rows of every company come back and a test should
        // not depend on their sequence.
        return await(db->run([&](Connection& c) { return Select(table).get(c); }));
    }
    template <typename Table>
    qint64 count(const Table& table) {
        return await(db->run([&](Connection& c) { return Select(table).count(c); }));
    }
    Product product(const QString& id) {
        // The id must exist, because the optional is dereferenced without a check. The result is
        // the row as it was at this moment; call again after a posting to see the new quantity.
        return *await(db->run([&](Connection& c) { return Select(db->products()).where(db->products().id().equals(id)).first(c); }));
    }
    JournalEntry entry(const QString& id) {
        return *await(db->run([&](Connection& c) {
            return Select(db->journalEntries()).where(db->journalEntries().id().equals(id)).first(c);
        }));
    }
    // Compares the source text exactly and across companies. The list is empty when nothing was
    // posted from that source, so it can also show that a call wrote no entry.
    QList<JournalEntry> entriesFrom(const QString& source) {
        return await(db->run([&](Connection& c) {
            const auto& je = db->journalEntries();
            return Select(je).where(je.source().equals(source)).get(c);
        }));
    }
    // The entry's lines as legs, in written order, accounts named by code.
    QList<Leg> legs(const QString& entryId) {
        // Journal lines hold account ids while tests state codes, so the whole table is mapped
        // once before the loop.
        QHash<QString, QString> codeOf;
        for (const Account& a : rows(db->accounts())) codeOf.insert(a.id(), a.code());
        QList<Leg> out;
        for (const JournalLine& l : await(gl->getLinesForEntry(entryId))) {
            // An id with no account, as after deleteAccount(), stands in for the code, so the leg
            // still shows up in a comparison.
            const QString code = codeOf.value(l.accountId(), l.accountId());
            // Each side that is not zero becomes a leg, so a debit of 25 gives one 'D' leg. A line
            // with both sides filled gives two legs, and one with both at zero gives a 'C' leg of
            // 0, so no line drops out of the list.
            if (l.debit() != 0.0) out.append({code, 'D', l.debit()});
            if (l.credit() != 0.0 || l.debit() == 0.0) out.append({code, 'C', l.credit()});
        }
        return out;
    }
    // Every entry has two lines or more and debits equal to credits within half a cent.
    ::testing::AssertionResult everyEntryBalances() {
        const auto result = await(db->run([&](Connection& c) {
            // The LEFT JOIN keeps an entry that has no lines, with a count of 0. TOTAL then gives
            // 0.0 where SUM would give NULL, and it is always a floating-point value, which
            // std::get<double> below relies on.
            return c.select(QStringLiteral("SELECT je.id, COUNT(jl.id), TOTAL(jl.debit), TOTAL(jl.credit) FROM journal_entries je "
                                           "LEFT JOIN journal_lines jl ON jl.entry_id = je.id GROUP BY je.id"));
        }));
        for (const ResultRow& r : result) {
            const qint64 lines = std::get<qint64>(r.at(1));
            const double debit = std::get<double>(r.at(2)), credit = std::get<double>(r.at(3));
            // Debits of 100.00 against credits of 100.004 pass, against 100.01 they fail. The
            // first bad entry ends the check. With no entries at all the result is success, so a
            // test should also assert that something was posted.
            if (lines < 2 || std::abs(debit - credit) > 0.005)
                return ::testing::AssertionFailure() << "entry " << std::get<QString>(r.at(0)).toStdString() << " has " << lines
                                                     << " lines, debits " << debit << ", credits " << credit;
        }
        return ::testing::AssertionSuccess();
    }
    QList<BankTransaction> statement(const QString& bankAccountId) {
        return await(db->run([&](Connection& c) {
            const auto& bt = db->bankTransactions();
            // Limited to one bank account, with no order requested; an account without movements
            // gives an empty list.
            return Select(bt).where(bt.bankAccountId().equals(bankAccountId)).get(c);
        }));
    }
    // Every later insert into the table fails, as a full disk would.
    void refuseInserts(const QString& table) {
        await(db->run([&](Connection& c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_") + table + QStringLiteral(" BEFORE INSERT ON ") + table
                      + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }));
    }
    // The trigger has a name of its own, so a table can refuse both inserts and updates. With this
    // one alone, new rows can still be added.
    void refuseUpdates(const QString& table) {
        await(db->run([&](Connection& c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_update_") + table + QStringLiteral(" BEFORE UPDATE ON ") + table
                      + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }));
    }
    // The number of rows in every table a posting writes: equal before and after a refused call.
    QList<qint64> footprint() {
        // Compare two results as whole lists, since each position stands for one table. Counts
        // show only rows added or removed: a changed quantity on hand leaves the list equal, so
        // check product() as well where stock matters.
        return {count(db->invoices()), count(db->invoiceLines()), count(db->bills()), count(db->billLines()),
                count(db->journalEntries()), count(db->journalLines()), count(db->payments()),
                count(db->bankTransactions()), count(db->stockMovements()), count(db->expenses())};
    }

    // Declared before the repositories built on it, so it is destroyed after them, members being
    // destroyed in reverse order.
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<GLRepository> gl;
    std::unique_ptr<BankingRepository> banking;
    std::unique_ptr<InvoiceRepository> invoices;
    std::unique_ptr<PurchasesRepository> purchases;
    std::unique_ptr<ExpensesRepository> expenses;
};

// The message of the failure a future carries ("" when it succeeded).
template <typename T>
std::string failureOf(QFuture<T> future) {
    // The result is discarded, so futures with and without a value both work. An exception that
    // matches neither handler passes on to the caller.
    try {
        await(std::move(future));
    } catch (const AppException& e) {
        // Uses message() and not what(), which is why this handler stands before the general one.
        return e.message().toStdString();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace kesto::testing
