// The first-run path: the sync server program started with the demo shop, as scripts/run
// starts it, and a fresh database filled from it through the sync client.
#include "core/database/app_database.h"
#include "core/database/database_path.h"
#include "core/network/kesto_http_overrides.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/notification_service.h"
#include "core/services/sync_answer.h"
#include "core/services/sync_pull.h"
#include "demo_shop.h"
#include "kesto_test.h"
#include "sync_server.h"
#include "wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

namespace kesto {
namespace {

using testing::await;

// A number comes back from SQLite as an integer or a double, and a coalesce that falls to 0 gives
// an integer, so both are taken. NULL or text would make std::get throw, which is why the sums
// below are wrapped in coalesce.
double number(const StoredValue& v) {
    return std::holds_alternative<double>(v) ? std::get<double>(v) : double(std::get<qint64>(v));
}
SqlValue text(const StoredValue& v) { return SqlValue::text(std::get<QString>(v)); }

// No account overdrawn, the till never below nothing, each statement line's balance the
// running sum in date order, each bank's balance its ledger account's; stock as its movements
// count it; bills in a bill's statuses; invoices paid as their payments say.
QStringList moneyAndStockFaults(Connection& c) {
    QStringList f;
    for (const ResultRow& bank : c.select("SELECT id, account_name, opening_balance, account_id FROM bank_accounts")) {
        const QString name = std::get<QString>(bank.at(1));
        // Both start at the opening balance, so an account opened below zero is caught even
        // without transactions.
        double running = number(bank.at(2)), lowest = running;
        for (const ResultRow& t : c.select("SELECT debit, credit, balance FROM bank_transactions "
                                           "WHERE bank_account_id = ? ORDER BY transaction_date, created_at",
                                           {text(bank.at(0))})) {
            // A debit raises the balance and a credit lowers it: from 1000, a debit of 200 gives
            // 1200 and a credit of 300 then 900. The stored balance must match within half a cent
            // after each line, which holds only in the order the query sets.
            running += number(t.at(0)) - number(t.at(1));
            lowest = std::min(lowest, running);
            if (std::abs(running - number(t.at(2))) > 0.005)
                f << QString("%1 line balance %2, running %3").arg(name).arg(number(t.at(2))).arg(running);
        }
        if (lowest < 0) f << QString("%1 overdrawn to %2").arg(name).arg(lowest);
        // Here the journal is compared with the full running balance: the opening balance is not
        // subtracted, so one that is not zero must have been posted to this account too.
        const double ledger = number(
            c.select("SELECT coalesce(sum(debit - credit), 0) FROM journal_lines WHERE account_id = ?", {text(bank.at(3))})
                .first()
                .at(0));
        if (std::abs(ledger - running) > 0.005) f << QString("%1 ledger %2, statement %3").arg(name).arg(ledger).arg(running);
    }
    const double till = number(c.select("SELECT coalesce(sum(l.debit - l.credit), 0) FROM journal_lines l "
                                         "JOIN accounts a ON a.id = l.account_id WHERE a.code = '1000'")
                                   .first()
                                   .at(0));
    if (till < 0) f << QString("cash in hand %1").arg(till);
    // Each product is counted from 40 on: 15 in and 25 out must leave 30. The LEFT JOIN keeps
    // products that never moved, whose sum is NULL and becomes 0, so they must still hold 40.
    for (const ResultRow& p : c.select("SELECT p.name, p.quantity_on_hand, 40 + coalesce(sum(CASE m.type WHEN 'in' "
                                       "THEN m.quantity ELSE -m.quantity END), 0) FROM products p "
                                       "LEFT JOIN stock_movements m ON m.product_id = p.id GROUP BY p.id")) {
        const double held = number(p.at(1)), moved = number(p.at(2));
        if (held < 0 || std::abs(held - moved) > 0.005)
            f << QString("%1 holds %2, moved to %3").arg(std::get<QString>(p.at(0))).arg(held).arg(moved);
    }
    for (const ResultRow& b : c.select("SELECT bill_number, status FROM bills WHERE status NOT IN ('unpaid', 'partial', 'paid')"))
        f << QString("bill %1 is %2").arg(std::get<QString>(b.at(0)), std::get<QString>(b.at(1)));
    for (const ResultRow& i : c.select("SELECT i.invoice_number, i.amount_paid, coalesce(sum(p.amount), 0) FROM invoices i "
                                       "LEFT JOIN payments p ON p.invoice_id = i.id GROUP BY i.id")) {
        if (std::abs(number(i.at(1)) - number(i.at(2))) > 0.005)
            f << QString("invoice %1 paid %2, payments %3").arg(std::get<QString>(i.at(0))).arg(number(i.at(1))).arg(number(i.at(2)));
    }
    return f;
}

class DemoShopTest : public testing::KestoTest {
protected:
    void TearDown() override {
        // The test without a server process passes this by. Should the server not stop within five
        // seconds, the QProcess destructor kills it.
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(5000);
        }
        KestoTest::TearDown();
    }
    QProcess server;
};

TEST_F(DemoShopTest, AFreshDatabaseLogsInAndPullsTheWholeShop) {
    // Port 0 lets the system choose a free port, so the address is known only from the line the
    // server prints once it listens.
    server.start(KESTO_SYNC_SERVER_PROGRAM,
                 {"--port", "0", "--demo-email", "demo@kesto.local", "--demo-password", "demo-pass-1"});
    ASSERT_TRUE(server.waitForStarted(5000));
    QString baseUrl;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            // canReadLine keeps a half-written line in the buffer for the next round. The wait
            // also ends when the server exits, so a failed start is reported at once with its
            // error output, not after 15 seconds.
            while (server.canReadLine()) {
                const QRegularExpressionMatch m =
                    QRegularExpression("^listening on (\\S+)").match(QString::fromUtf8(server.readLine()));
                if (m.hasMatch()) baseUrl = m.captured(1);
            }
            return !baseUrl.isEmpty() || server.state() == QProcess::NotRunning;
        },
        15000));
    ASSERT_FALSE(baseUrl.isEmpty()) << server.readAllStandardError().toStdString();

    HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{5000, 20000}));
    fakes.secureStore->values[CloudSyncService::customBaseUrlKey] = baseUrl;
    auto db = std::make_shared<AppDatabase>();
    NotificationService notifications;
    notifications.initialize();
    {
        // The sync service is given db, the store and the notifications, so it lives in a block of
        // its own and is gone before the database is closed.
        CloudSyncService sync(db, *fakes.secureStore, &notifications);
        const SyncResult login = await(sync.login("demo@kesto.local", "demo-pass-1"), 20000);
        ASSERT_TRUE(login.success) << login.message.toStdString();
        const SyncResult pulled = await(sync.syncNow(true), 60000);
        ASSERT_TRUE(pulled.success) << pulled.message.toStdString();
        EXPECT_TRUE(pulled.message.startsWith("Sync complete! Pushed: 0, Pulled: ")) << pulled.message.toStdString();
    }

    const QString companyId = *fakes.secureStore->values.find("kesto_active_account_id");
    const auto counts = await(db->run([companyId](Connection& c) {
        QMap<QString, qint64> n;
        for (const char* t : {"customers", "suppliers", "products", "invoices", "bills", "expenses", "bank_accounts",
                              "payments", "journal_entries", "accounts"})
            n[t] = std::get<qint64>(
                c.select(QString("SELECT count(*) FROM %1 WHERE company_id = ?").arg(t), {SqlValue::text(companyId)})
                    .first()
                    .at(0));
        for (const char* t : {"invoice_lines", "bill_lines", "journal_lines", "bank_transactions", "stock_movements"})
            n[t] = std::get<qint64>(c.select(QString("SELECT count(*) FROM %1").arg(t)).first().at(0));
        return n;
    }));
    for (auto it = counts.begin(); it != counts.end(); ++it) EXPECT_GT(it.value(), 0) << it.key().toStdString();
    EXPECT_GE(counts.value("invoices"), 25);
    EXPECT_EQ(counts.value("bank_accounts"), 2);

    // The books it brings balance, entry by entry, and its documents span the last months.
    const auto facts = await(db->run([](Connection& c) {
        QStringList f;
        // Counts the entries whose debits and credits differ by more than half a cent. The results
        // are read back by position: this count, first date, last date, company name.
        f << QString::number(std::get<qint64>(
            c.select("SELECT count(*) FROM (SELECT entry_id FROM journal_lines GROUP BY entry_id "
                     "HAVING abs(sum(debit) - sum(credit)) > 0.005)")
                .first()
                .at(0)));
        // ISO dates sort as text, so min and max give the first and last day. With no invoices
        // both would be NULL and the reads below would throw.
        const ResultRow span = c.select("SELECT min(invoice_date), max(invoice_date) FROM invoices").first();
        f << std::get<QString>(span.at(0)) << std::get<QString>(span.at(1));
        f << std::get<QString>(c.select("SELECT name FROM companies").first().at(0));
        return f;
    }));
    EXPECT_EQ(facts.value(0), "0");
    const QDate first = QDate::fromString(facts.value(1), Qt::ISODate);
    const QDate last = QDate::fromString(facts.value(2), Qt::ISODate);
    ASSERT_TRUE(first.isValid() && last.isValid()) << facts.join(',').toStdString();
    EXPECT_GE(first.daysTo(last), 90);
    EXPECT_EQ(facts.value(3), "Al-Noor General Store");

    // Money and stock add up the way a shop's do.
    const QStringList faults = await(db->run([](Connection& c) { return moneyAndStockFaults(c); }));
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    await(db->close());
    HttpOverrides::install(nullptr);
}

// The shop is dated back from the day it is started on: whatever that day, its books add up.
TEST_F(DemoShopTest, ItsBooksAddUpWhicheverDayItStartsOn) {
    // Sixteen start days, from 3 January to 14 December 2026. Steps of 23 days shift both the
    // weekday and the day of the month from round to round.
    for (QDate today(2026, 1, 3); today < QDate(2027, 1, 3); today = today.addDays(23)) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        testing::SyncServer shop;
        testing::seedDemoShop(shop, "owner@demo.shop", "demo-pass-1", today);
        const QJsonObject pull = testing::SyncServer::pullOf(*shop.account("owner@demo.shop"));
        // applyPull takes a scanned answer, so the pull is wrapped as success and data, written
        // out as JSON and scanned back, with no server process started.
        const std::optional<SyncAnswer> answer =
            SyncAnswer::scan(QJsonDocument(QJsonObject{{"success", true}, {"data", pull}}).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(answer.has_value());
        AppDatabase db;
        // The lambda holds references to answer and db, so it has to be awaited here. The check
        // runs in the same transaction and sees the rows just applied.
        const QStringList faults = await(db.transaction([&answer, &db](Connection& c) {
            applyPull(c, db, *answer, QString());
            return moneyAndStockFaults(c);
        }));
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        await(db.close());
        // Each round needs an empty database at the same path. The side files SQLite may leave go
        // too, since a stale one could be taken for the new database's; this comes after close,
        // when the database is done with them.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(databaseFilePath() + suffix);
    }
}

}  // namespace
}  // namespace kesto
