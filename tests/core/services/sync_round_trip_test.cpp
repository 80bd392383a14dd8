// Two devices keep the same books through the test sync server on 127.0.0.1: device A keeps
// its books through the repositories and pairs; a fresh device B signs in and pulls; then both
// do the same things and post the same entries.
#include "core/network/kesto_http_overrides.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/invoice_pdf_service.h"
#include "posting_books.h"
#include "sync_server.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

namespace kesto {
namespace {

using testing::await;
using testing::ScriptedReply;

// Every synced table, and the columns a device keeps for itself.
const char* const kSynced[] = {"companies",      "accounts",      "customers",     "suppliers",        "tax_rates",
                               "bank_accounts",  "products",      "invoices",      "invoice_lines",    "bills",
                               "bill_lines",     "payments",      "expenses",      "journal_entries",  "journal_lines",
                               "bank_transactions", "stock_movements", "currencies", "exchange_rates", "app_notifications"};

// Runs two devices in one process against one local server, each with its own database, secure
// store, sync service and repositories. Books are written on a, paired with an account and pulled
// into b, and whole tables are then compared as text. The second test spoils copies of the
// server's pull one field or row at a time, feeds them to a and expects its books to stay as they
// were. Within a Device the database and the store are declared before the objects built on them,
// so they are destroyed after them.
struct Device {
    std::shared_ptr<AppDatabase> db;
    testing::FakeSecureStore store;
    std::unique_ptr<CloudSyncService> sync;
    std::shared_ptr<GLRepository> gl;
    std::unique_ptr<InvoiceRepository> invoices;
};

// Device a is laid over the database and ledger repository that PostingBooks makes, so the
// inherited helpers and repositories write a's books. Device b has everything of its own and
// starts without the documents that keepBooksOnA makes. The name invoices alone means the
// inherited repository; a.invoices is a second one on the same database, there so that act can
// treat both devices alike.
class SyncRoundTripTest : public testing::PostingBooks {
protected:
    static inline const QString email = QStringLiteral("owner@corner.pk");
    static inline const QString password = QStringLiteral("pair-pass");

    void SetUp() override {
        PostingBooks::SetUp();
        HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{3000, 5000}));
        ASSERT_TRUE(server.listen());
        // These exist only once PostingBooks::SetUp has run, so the base call has to stay first.
        a.db = db;
        a.gl = gl;
        a.invoices = std::make_unique<InvoiceRepository>(*db, gl);
        a.store.values[CloudSyncService::customBaseUrlKey] = server.baseUrl();
        a.sync = std::make_unique<CloudSyncService>(a.db, a.store, nullptr);
        // A's file is open; B's lives in a folder of its own.
        await(db->run([](Connection&) {}));
        // Both devices find their database file through the one shared documents path. The path
        // may change only after the empty job above has opened a's file, and it must change before
        // the empty job below opens b's; otherwise the two could end up on the same file.
        const QString second = QDir(fakes.directories->documentsPath).filePath(QStringLiteral("device-b"));
        QDir().mkpath(second);
        fakes.directories->documentsPath = second;
        b.db = std::make_shared<AppDatabase>();
        await(b.db->run([](Connection&) {}));
        b.gl = std::make_shared<GLRepository>(*b.db);
        b.invoices = std::make_unique<InvoiceRepository>(*b.db, b.gl);
        b.store.values[CloudSyncService::customBaseUrlKey] = server.baseUrl();
        b.sync = std::make_unique<CloudSyncService>(b.db, b.store, nullptr);
    }
    void TearDown() override {
        // Sync services and invoice repositories go before the databases they were built on. Only
        // b's database is closed here, since a's came from PostingBooks and is left to its
        // TearDown. The check on b.db covers a SetUp that stopped at a failed listen, before b was
        // built.
        a.sync.reset();
        a.invoices.reset();
        b.sync.reset();
        b.invoices.reset();
        if (b.db) await(b.db->close());
        HttpOverrides::install(nullptr);
        PostingBooks::TearDown();
    }

    static QStringList dump(AppDatabase& on, const QString& sql) {
        // Reals are written with 17 significant digits, enough to tell any two different doubles
        // apart, so equal text means equal amounts to the last bit: 0.1 + 0.2 gives
        // 0.30000000000000004 and does not pass for 0.3. A real 40 and an integer 40 both give
        // "40", so the storage type of a number is not compared.
        return await(on.run([sql](Connection& c) {
            QStringList out;
            for (const ResultRow& r : c.select(sql)) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i) {
                    const StoredValue& v = r.at(i);
                    if (isNull(v)) cells << QStringLiteral("NULL");
                    else if (auto* s = std::get_if<QString>(&v)) cells << *s;
                    else if (auto* d = std::get_if<double>(&v)) cells << QString::number(*d, 'g', 17);
                    else if (auto* n = std::get_if<qint64>(&v)) cells << QString::number(*n);
                }
                out << cells.join('|');
            }
            return out;
        }));
    }
    // The table's rows with every column but those a device keeps for itself.
    static QStringList table(AppDatabase& on, const char* name) {
        // The columns come from the schema and not from a list kept here, so a column added to a
        // table later is compared without a change to this test.
        const QStringList columns = dump(on, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(name));
        QStringList kept;
        for (const QString& c : columns)
            if (!(QLatin1String(name) == QLatin1String("companies") && c == QLatin1String("created_at")))
                kept << '"' + c + '"';
        // Sorting by id makes the result independent of the order in which rows were inserted,
        // which differs between a device that made them and one that pulled them. The names are
        // quoted so that a column called like an SQL keyword still works.
        return dump(on, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(kept.join(','), name));
    }
    // Takes a snapshot keyed by table name, so two devices, or two moments of one device, can be
    // compared table by table or with a single ==.
    QMap<QString, QStringList> books(AppDatabase& on) {
        QMap<QString, QStringList> all;
        for (const char* t : kSynced) all[t] = table(on, t);
        return all;
    }
    // What the entries, bank lines, invoices and stock say, without the ids a posting makes.
    static QStringList postings(AppDatabase& on) {
        // Each device makes its own ids for new entries, so the rows are sorted by reference,
        // account and amounts, and an invoice's entry_id counts only as present or absent. A
        // generated id added to these columns or sort keys would make equal postings look
        // different. The five results are joined into one list in a fixed order.
        return dump(on, "SELECT e.ref_number, e.entry_date, e.source, e.source_id, e.status, e.currency, l.account_id, "
                        "l.debit, l.credit FROM journal_entries e JOIN journal_lines l ON l.entry_id = e.id "
                        "ORDER BY e.ref_number, l.account_id, l.debit, l.credit") +
               dump(on, "SELECT bank_account_id, transaction_date, description, debit, credit, balance FROM "
                        "bank_transactions ORDER BY transaction_date, description, debit, credit") +
               dump(on, "SELECT id, status, subtotal, tax_amount, total, amount_paid, entry_id IS NULL FROM invoices "
                        "ORDER BY id") +
               dump(on, "SELECT product_id, type, quantity, notes FROM stock_movements ORDER BY product_id, type, notes") +
               dump(on, "SELECT id, quantity_on_hand FROM products ORDER BY id");
    }

    // Device A's books, kept through the repositories: a shop in USD with a full profile, a
    // bank invoice part paid, an invoice to cancel, a taxed draft, a paid bill, a bank expense.
    void keepBooksOnA() {
        // The profile is written straight to the row before any document is made, so the currency
        // and the invoice prefix are in place when the invoices are numbered and posted.
        await(db->run([&](Connection& c) {
            c.execute("UPDATE companies SET owner_name = 'Noor', business_type = 'Retail Shop', industry = 'Grocery', "
                      "country = 'Pakistan', address = '12 Mall Road, Lahore', phone = '+92 300 1234567', "
                      "email = 'shop@corner.pk', contact_info = 'WhatsApp', location = 'Lahore', tax_number = 'NTN-778', "
                      "logo_path = '/home/noor/logo.png', base_currency = 'USD', fiscal_year_start = 7, "
                      "invoice_prefix = 'CS', bill_prefix = 'PB', invoice_footer_note = 'Thank you for shopping' "
                      "WHERE id = 'shop'");
        }));
        customer = addCustomer();
        supplier = addSupplier();
        product = addProduct(QStringLiteral("product"), 20.0, 4.0, acc("4000"));
        tax = addTaxRate(10.0, acc("2200"));
        bank = addBank(QStringLiteral("Meezan Current"), 500.0);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Sells two units at the given price, with the rate, if there is one, on both the line and
        // the invoice. At 10 percent the bank invoice comes to 2 × 50 = 100 plus 10 tax, so 110,
        // and the draft to 50 plus 5, so 55. The invoice to cancel has no rate and comes to 60.
        auto invoice = [&](std::optional<QString> bankId, std::optional<QString> rate, double price) {
            return await(invoices->create({.bankAccountId = bankId, .companyId = shop, .createdBy = user,
                                           .currency = QStringLiteral("USD"), .customerId = customer, .dueDate = today,
                                           .invoiceDate = today,
                                           .lines = {{.description = QStringLiteral("Rice"), .productId = product,
                                                      .quantity = 2, .unitPrice = price, .taxRateId = rate}},
                                           .taxRateId = rate}));
        };
        bankInvoice = invoice(bank->id(), tax, 50);
        await(invoices->postInvoice(bankInvoice, acc("1200"), user));
        // Paying 40 of 110 leaves 70 open, so there is still something for act to pay on each
        // device after the pull.
        await(invoices->recordPayment(bankInvoice, bank->id(), bank->accountId(), acc("1200"), QStringLiteral("bank_transfer"),
                                      40, user));
        toCancel = invoice(std::nullopt, std::nullopt, 30);
        await(invoices->postInvoice(toCancel, acc("1200"), user));
        // Stays unposted here, because posting it is one of the steps that act takes on both
        // devices.
        taxedDraft = invoice(std::nullopt, tax, 25);
        await(purchases->create({.companyId = shop, .supplierId = supplier, .billDate = today, .dueDate = today,
                                 .currency = QStringLiteral("USD"),
                                 .lines = {{.accountId = acc("6110"), .description = QStringLiteral("Paper"), .unitPrice = 30}},
                                 .createdBy = user}));
        // The id is read back from the table, which relies on this being the only bill in the
        // books.
        const QString bill = dump(*db, "SELECT id FROM bills").value(0);
        await(purchases->recordPayment(bank->id(), bill, acc("2000"), user, 30));
        await(expenses->create({.accountId = acc("6100"), .amount = 70, .bankAccountId = bank->id(), .companyId = shop,
                                .createdBy = user, .description = QStringLiteral("Rent"), .expenseDate = today,
                                .paidFrom = QStringLiteral("bank")}));
    }

    // What a user does on either device: cancel, pay a bank invoice into its bank, post a draft.
    static void act(Device& d, const QString& toCancel, const QString& bankInvoice, const QString& draft) {
        // The users table is not among the synced ones, so the acting user is looked up on the
        // device itself and may differ between the two.
        const QString who = dump(*d.db, "SELECT id FROM users ORDER BY id").value(0);
        // Pairing has replaced the id 'shop' with the server's, so the fixture's shop can no
        // longer be used to find accounts. This expects one company per device.
        const QString company = dump(*d.db, "SELECT id FROM companies").value(0);
        // Finds an account by its code within the company. An unknown code gives an empty text and
        // not an error at this point.
        auto account = [&](const char* code) {
            return dump(*d.db, QStringLiteral("SELECT id FROM accounts WHERE company_id = '%1' AND code = '%2'")
                                   .arg(company, QLatin1String(code)))
                .value(0);
        };
        await(d.invoices->cancelInvoice(toCancel, who));
        // As the detail screen does: into the invoice's own bank, else cash.
        const Invoice invoice = await(d.invoices->getById(bankInvoice));
        // A failed ASSERT leaves act but not the test that called it, so the steps below are
        // skipped and the comparisons in the test still run.
        ASSERT_TRUE(invoice.bankAccountId().has_value());
        // A payment needs two ids for the bank: that of the bank account and that of the ledger
        // account behind it, which is looked up here.
        const QString ledger =
            dump(*d.db, QStringLiteral("SELECT account_id FROM bank_accounts WHERE id = '%1'").arg(*invoice.bankAccountId()))
                .value(0);
        // The amount due is worked out from the invoice as just read from this device: 110 less 40
        // gives 70, which settles it. If the earlier payment had been lost in the pull, the amount
        // would differ between the devices.
        await(d.invoices->recordPayment(bankInvoice, invoice.bankAccountId(), ledger, account("1200"),
                                        QStringLiteral("bank_transfer"), InvoiceRepository::amountDue(invoice), who));
        await(d.invoices->postInvoice(draft, account("1200"), who));
    }

    testing::SyncServer server;
    Device a, b;
    // Filled by keepBooksOnA and empty before it. The pull keeps row ids, so the same values name
    // the same documents on b.
    QString customer, supplier, product, tax, bankInvoice, toCancel, taxedDraft;
    std::optional<BankAccount> bank;
};

// Gets the text of a PDF from the external pdftotext program, which has to be on the path. The
// bytes go through a temporary file, and the final "-" sends the text to standard output. If the
// program cannot be started the result is empty, so a check for expected text fails rather than
// passing unnoticed.
QString pdfText(const QByteArray& pdf) {
    QTemporaryFile file;
    if (!file.open()) return {};
    file.write(pdf);
    // The other process opens the file by name, so the bytes have to leave this object's buffer
    // before it starts.
    file.flush();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Three stages build on each other: a pairs, b pulls what a sent, and both then take the same
// steps. The first two are guarded by ASSERT, because comparing books after a failed sync would
// say nothing useful.
TEST_F(SyncRoundTripTest, TheSecondDeviceKeepsTheSameBooksAndPostsWhatTheFirstPosts) {
    keepBooksOnA();
    // Taken before pairing, as the baseline that the paired books are held against.
    const QMap<QString, QStringList> offline = books(*db);

    // Pairing the business made offline: it takes the server's id and keeps its whole profile.
    const Company made = *await(db->run([&](Connection& c) { return Select(db->companies()).first(c); }));
    const SyncResult paired = await(a.sync->connectProMobile(made, email, password), 30000);
    ASSERT_TRUE(paired.success) << paired.message.toStdString();
    // The test adds no account to the server itself, so the one found here was made by the
    // pairing.
    const QString serverId = server.account(email)->companyId;
    // Exactly one row is expected: the company changes its id and does not stay behind beside a
    // second one.
    ASSERT_EQ(dump(*db, "SELECT id FROM companies"), QStringList{serverId});
    const QString profile = "SELECT name, owner_name, business_type, industry, country, address, phone, contact_info, "
                            "location, tax_number, logo_path, base_currency, fiscal_year_start, invoice_prefix, bill_prefix, "
                            "invoice_footer_note, created_at FROM companies";
    // The creation time is checked here, on a alone, because table() leaves it out when the
    // devices are compared.
    EXPECT_EQ(dump(*db, profile),
              QStringList{"Corner Shop|Noor|Retail Shop|Grocery|Pakistan|12 Mall Road, Lahore|+92 300 1234567|WhatsApp|"
                          "Lahore|NTN-778|/home/noor/logo.png|USD|7|CS|PB|Thank you for shopping|2026-01-01T00:00:00.000"});
    // The rows moved with it and are otherwise as they were.
    const QMap<QString, QStringList> paired_books = books(*db);
    for (const char* t : kSynced) {
        // (A bank's name comes back as its manual name too: the push's one documented conversion.)
        if (QLatin1String(t) == QLatin1String("companies") || QLatin1String(t) == QLatin1String("bank_accounts")) continue;
        // Replacing "|shop|" with its separators changes whole cells only, so "x|shop|1000" gets
        // the new id while a name that merely contains the word stays. It matches inner cells, not
        // the first or last of a row. replaceInStrings edits the list it is called on, hence the
        // copy of the snapshot.
        EXPECT_EQ(paired_books[t], QStringList(offline[t]).replaceInStrings(QStringLiteral("|shop|"), "|" + serverId + "|"))
            << t;
    }
    // The invoice prints with the address and phone, and numbering goes on from the prefix.
    const Company company = *await(db->run([&](Connection& c) { return Select(db->companies()).first(c); }));
    const Invoice printed = await(invoices->getById(bankInvoice));
    EXPECT_TRUE(printed.invoiceNumber().startsWith("CS-")) << printed.invoiceNumber().toStdString();
    const Customer buyer = *await(db->run([&](Connection& c) { return Select(db->customers()).first(c); }));
    // The company is read again after pairing, so the address and phone looked for below come from
    // the row as the sync left it.
    const QString text = pdfText(InvoicePdfService::renderPdf(company, buyer, printed, await(invoices->getLinesForInvoice(bankInvoice)),
                                                              bank, InvoiceTemplate::classicBlue));
    EXPECT_TRUE(text.contains("12 Mall Road, Lahore")) << text.toStdString();
    EXPECT_TRUE(text.contains("+92 300 1234567")) << text.toStdString();

    // A fresh device signs in and pulls: every table the same, column by column.
    ASSERT_TRUE(await(b.sync->login(email, password), 30000).success);
    const SyncResult pulled = await(b.sync->syncNow(true), 30000);
    ASSERT_TRUE(pulled.success) << pulled.message.toStdString();
    // No table is skipped this time. The bank accounts, left out above because the push converts a
    // name, have to agree on both devices once b has pulled.
    const QMap<QString, QStringList> onA = books(*a.db), onB = books(*b.db);
    for (const char* t : kSynced) EXPECT_EQ(onB[t], onA[t]) << t;

    // The same actions on both post the same entries, bank lines, statuses and stock.
    act(a, toCancel, bankInvoice, taxedDraft);
    // No sync runs between the two calls, so what b holds afterwards is its own work on the pulled
    // books and not a copy of a's.
    act(b, toCancel, bankInvoice, taxedDraft);
    const QStringList postedOnA = postings(*a.db);
    EXPECT_EQ(postings(*b.db), postedOnA);
    // (and they are what the actions post: a reversal, a bank receipt, a tax line)
    EXPECT_GE(postedOnA.filter("|reversal|").size(), 2);
    // Equal postings alone would also be found if neither device had posted anything, so the
    // content is checked too. Account 2200 takes the tax of both taxed invoices, 10 on the bank
    // invoice and 5 on the former draft, which makes at least two lines.
    EXPECT_GE(postedOnA.filter("|" + acc("2200") + "|").size(), 2);
    EXPECT_EQ(dump(*b.db, QStringLiteral("SELECT status FROM invoices WHERE id = '%1'").arg(toCancel)), QStringList{"cancelled"});
    // The 40 paid on a before the pull and the 70 paid on b itself add up to the total of 110.
    EXPECT_EQ(dump(*b.db, QStringLiteral("SELECT status FROM invoices WHERE id = '%1'").arg(bankInvoice)), QStringList{"paid"});
}

// A pull is checked before it commits: each hostile change of the server's answer leaves the
// books as they were, fails the sync naming the row, and is not sent back by the next push.
TEST_F(SyncRoundTripTest, AHostilePullIsRefusedWholeAndNamesTheRow) {
    keepBooksOnA();
    const Company made = *await(db->run([&](Connection& c) { return Select(db->companies()).first(c); }));
    ASSERT_TRUE(await(a.sync->connectProMobile(made, email, password), 30000).success);
    // A complete and valid answer, taken once a's books are on the server. Each case changes one
    // thing in a copy of it, so a refusal can be put down to that change.
    const QJsonObject pull = testing::SyncServer::pullOf(*server.account(email));
    const QString paidInvoice = bankInvoice;  // 40 of 110 paid
    const QString entry = dump(*db, QStringLiteral("SELECT entry_id FROM invoices WHERE id = '%1'").arg(bankInvoice)).value(0);
    const QString other = dump(*db, QStringLiteral("SELECT entry_id FROM invoices WHERE id = '%1'").arg(toCancel)).value(0);
    // A debit line of the bank invoice's entry. Changing its amount or moving it elsewhere is
    // enough to unbalance that entry.
    const QString line = dump(*db, QStringLiteral("SELECT id FROM journal_lines WHERE entry_id = '%1' AND debit > 0").arg(entry)).value(0);

    using Edit = std::function<void(QJsonObject&)>;
    // Builds an edit that overwrites one field of the row with this id. The values are captured by
    // copy because the edit runs later, from the table of cases. Qt's JSON containers hand out
    // copies, so the changed row has to be put back into the array and the array back into the
    // pull. An id that matches no row leaves the pull valid, and the case then fails because the
    // sync succeeds.
    auto set = [](const char* list, QString id, const char* key, QJsonValue value) -> Edit {
        return [=](QJsonObject& p) {
            QJsonArray rows = p.value(list).toArray();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QJsonObject row = rows.at(i).toObject();
                if (row.value("id").toString() != id) continue;
                row.insert(key, value);
                rows.replace(i, row);
            }
            p.insert(list, rows);
        };
    };
    // Adds a debit of 5 with no credit to match, so the entry's debits exceed its credits by 5
    // although its existing lines are untouched.
    auto addLine = [=, this](QJsonObject& p) {
        QJsonArray rows = p.value("journalLines").toArray();
        rows.append(QJsonObject{{"id", "jl-extra"}, {"entryId", entry}, {"accountId", acc("1000")}, {"debit", 5}, {"credit", 0},
                                {"currency", "USD"}});
        p.insert("journalLines", rows);
    };
    const struct {
        const char* name;
        Edit edit;
        // Text the failure message must contain to point at the row. The moved line gives just the
        // list's name, because two entries stop balancing, the one that loses the line and the one
        // that gains it, and either may be reported.
        QString row;
        // Part of the reason the message must give, so a case cannot pass by being refused for
        // something else.
        const char* why;
    } cases[] = {
        {"a debit of 999,999", set("journalLines", line, "debit", 999999), entry, "do not equal credits"},
        {"a line moved to another entry", set("journalLines", line, "entryId", other), "journalEntries ", "do not equal credits"},
        {"a line added to a local entry", addLine, entry, "do not equal credits"},
        {"a paid invoice paid nothing", set("invoices", paidInvoice, "amountPaid", 0), paidInvoice, "agree with its payments"},
        {"amountPaid 1e300", set("invoices", paidInvoice, "amountPaid", 1e300), paidInvoice, "beyond what the books hold"},
        {"a total of 1e308", set("invoices", paidInvoice, "total", 1e308), paidInvoice, "beyond what the books hold"},
        {"a total of -1e308", set("invoices", paidInvoice, "total", -1e308), paidInvoice, "beyond what the books hold"},
        {"a day-first date", set("invoices", paidInvoice, "invoiceDate", "10/06/2026"), paidInvoice, "must be a date"},
        {"month 13", set("invoices", paidInvoice, "invoiceDate", "2026-13-45"), paidInvoice, "must be a date"},
        {"an empty date", set("invoices", paidInvoice, "dueDate", ""), paidInvoice, "must be a date"},
        {"full-width digits", set("invoices", paidInvoice, "invoiceDate", QString::fromUtf8("２０２６-０６-１０")), paidInvoice,
         "must be a date"},
        {"a date and more", set("invoices", paidInvoice, "invoiceDate", "2026-06-10 and more"), paidInvoice, "must be a date"},
        {"year 99999", set("invoices", paidInvoice, "invoiceDate", "99999-06-10"), paidInvoice, "must be a date"},
        {"status PAID", set("invoices", paidInvoice, "status", "PAID"), paidInvoice, "\"status\" must be one of"},
        {"status hacked", set("invoices", paidInvoice, "status", "hacked"), paidInvoice, "\"status\" must be one of"},
    };
    const QMap<QString, QStringList> before = books(*db);
    // The time of the last successful sync. It must not move on a refused pull, or the failed
    // attempt would count as done.
    const QString stamp = a.store.values.value(CloudSyncService::lastSyncAtKey);
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so the changes do not add up from one case to the
        // next.
        QJsonObject hostile = pull;
        c.edit(hostile);
        // The spoiled pull is wrapped in an otherwise successful answer with status 200, so the
        // refusal has to come from the check of the rows and not from the transport or the success
        // flag.
        server.script("/api/sync",
                      ScriptedReply{200, QJsonDocument(QJsonObject{{"success", true}, {"data", QJsonObject{{"pull", hostile}}}})
                                             .toJson(QJsonDocument::Compact)});
        const SyncResult r = await(a.sync->syncNow(), 30000);
        EXPECT_FALSE(r.success) << c.name;
        EXPECT_TRUE(r.message.startsWith("Sync failed: ")) << c.name << ": " << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(c.row)) << c.name << ": " << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(c.why)) << c.name << ": " << r.message.toStdString();
        // All synced tables are compared, not just the one that was changed, since a pull applied
        // in part would show up in the others.
        EXPECT_EQ(books(*db), before) << c.name;
        EXPECT_EQ(a.store.values.value(CloudSyncService::lastSyncAtKey), stamp) << c.name;
    }
    // The next sync sends the books as they were, and the server's answer applies cleanly.
    ASSERT_TRUE(await(a.sync->syncNow(), 30000).success);
    // The last request is the one from the sync just made, so its body shows what a sends after
    // all the refusals.
    const QJsonDocument sent = QJsonDocument::fromJson(server.requestsTo("/api/sync").last().body);
    for (const QJsonValue& v : sent.object().value("invoices").toArray()) {
        if (v.toObject().value("id").toString() == paidInvoice) {
            // The 40 recorded at the start. A 0 or 1e300 here would mean that a refused value had
            // entered the books and was on its way to the server.
            EXPECT_EQ(v.toObject().value("amountPaid").toDouble(), 40.0);
        }
    }
    // The valid answer is applied to books that already agree with it, so it must change nothing.
    EXPECT_EQ(books(*db), before);
}

}  // namespace
}  // namespace kesto
