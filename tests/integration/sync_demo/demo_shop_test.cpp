// The first-run path: the sync server program started with the demo shop, as scripts/run
// starts it, and a fresh database filled from it through the sync client.
#include "core/database/app_database.h"
#include "core/network/kesto_http_overrides.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/notification_service.h"
#include "kesto_test.h"
#include "wait.h"

#include <QProcess>
#include <QRegularExpression>

namespace kesto {
namespace {

using testing::await;

class DemoShopTest : public testing::KestoTest {
protected:
    void TearDown() override {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(5000);
        }
        KestoTest::TearDown();
    }
    QProcess server;
};

TEST_F(DemoShopTest, AFreshDatabaseLogsInAndPullsTheWholeShop) {
    server.start(KESTO_SYNC_SERVER_PROGRAM,
                 {"--port", "0", "--demo-email", "demo@kesto.local", "--demo-password", "demo-pass-1"});
    ASSERT_TRUE(server.waitForStarted(5000));
    QString baseUrl;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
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
        f << QString::number(std::get<qint64>(
            c.select("SELECT count(*) FROM (SELECT entry_id FROM journal_lines GROUP BY entry_id "
                     "HAVING abs(sum(debit) - sum(credit)) > 0.005)")
                .first()
                .at(0)));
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
    await(db->close());
    HttpOverrides::install(nullptr);
}

}  // namespace
}  // namespace kesto
