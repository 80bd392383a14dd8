// A real database file, the fake secure store and a real sync server on 127.0.0.1 that the
// client reaches over HTTP, with short network timeouts.
#pragma once

#include "core/config.h"
#include "core/database/app_database.h"
#include "core/network/kesto_http_overrides.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/notification_service.h"
#include "core/services/account_profile.h"
#include "kesto_test.h"
#include "sync_server.h"
#include "wait.h"

#include <QJsonArray>
#include <ctime>
#include <QJsonDocument>
#include <QJsonObject>

namespace kesto::testing {

// Gives each test a server, a database, a notification service and a sync service, wired in SetUp
// and taken apart in TearDown. The server's address goes into the fake store before the service is
// built on that store, which is how the client finds it. Tests seed the database with sql, read it
// back as text with rows and one, open a session with signIn and wait for sync futures with done.
// A fixture derived from this one has to call its SetUp and TearDown, as KarachiSyncFixture does
// inside its change of time zone.
class SyncFixture : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{3000, 1500}));
        ASSERT_TRUE(server.listen());
        store().values[CloudSyncService::customBaseUrlKey] = server.baseUrl();
        db = std::make_shared<AppDatabase>();
        notifications = std::make_unique<NotificationService>();
        notifications->initialize();
        // Drops what has been recorded so far, so a test sees just the notifications its own steps
        // cause.
        fakes.notifications->shown.clear();
        service = std::make_unique<CloudSyncService>(db, store(), notifications.get());
    }
    void TearDown() override {
        // The service goes first because it was built on the database, the store and the
        // notifications. googletest runs TearDown even when SetUp stops at a failed listen, and db
        // is still null then.
        service.reset();
        if (db) await(db->close());
        db.reset();
        notifications.reset();
        HttpOverrides::install(nullptr);
        KestoTest::TearDown();
    }

    FakeSecureStore& store() { return *fakes.secureStore; }
    std::optional<QString> key(const QString& name) {
        auto found = store().values.find(name);
        // An absent key gives nullopt, which keeps it apart from a key stored with an empty text.
        if (found == store().values.end()) return std::nullopt;
        return *found;
    }

    SyncResult done(QFuture<SyncResult> f) { return await(f, 20000); }

    // One statement, values bound.
    void sql(const QString& text, const SqlParams& params = {}) {
        // Text and parameters are captured by value, so the job owns them whenever it runs.
        await(db->run([text, params](Connection& c) { c.execute(text, params); }));
    }
    // The rows of a query as "a|b|c" texts (NULL as "∅").
    QStringList rows(const QString& text, const SqlParams& params = {}) {
        return await(db->run([text, params](Connection& c) {
            QStringList out;
            for (const ResultRow& r : c.select(text, params)) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i) {
                    const StoredValue& v = r.at(i);
                    if (isNull(v))
                        cells << QStringLiteral("∅");
                    else if (auto* s = std::get_if<QString>(&v))
                        cells << *s;
                    else if (auto* d = std::get_if<double>(&v))
                        cells << formatReal(*d);
                    else if (auto* n = std::get_if<qint64>(&v))
                        cells << QString::number(*n);
                }
                out << cells.join('|');
            }
            return out;
        }));
    }
    // No rows and a first row holding one empty text both come back as an empty string.
    QString one(const QString& text, const SqlParams& params = {}) { return rows(text, params).value(0); }

    void addCompany(const QString& id, const QString& name) {
        sql("INSERT INTO companies (id, name, created_at) VALUES (?, ?, '2024-01-01T08:00:00.000')",
            {SqlValue::text(id), SqlValue::text(name)});
    }

    // A signed-in session with the server's account for `email`.
    void signIn(const QString& email, const QString& password = "secret-pw") {
        // An account that a test prepared for this email is kept; the password is then used for
        // the login alone.
        if (!server.account(email)) server.addAccount(email, password, QJsonObject{{"name", "Server Shop"}});
        const SyncResult r = done(service->login(email, password));
        ASSERT_TRUE(r.success) << r.message.toStdString();
    }

    static AccountProfile profile(const QString& id) {
        AccountProfile p;
        p.userId = id;
        p.companyId = id;
        p.email = QStringLiteral("e");
        p.displayName = id;
        return p;
    }

    static QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

    SyncServer server;
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<CloudSyncService> service;
};

// Local time is Karachi's (UTC+05:00, no daylight saving), so date conversions are fixed.
class KarachiSyncFixture : public SyncFixture {
protected:
    // The zone is set before the base SetUp, so everything built there already runs in it. Local
    // midnight on 2024-07-01 is 2024-06-30T19:00Z.
    void SetUp() override {
        m_zone = qgetenv("TZ");
        qputenv("TZ", "Asia/Karachi");
        tzset();
        SyncFixture::SetUp();
    }
    void TearDown() override {
        SyncFixture::TearDown();
        // Null means TZ was not set before the test, so it is removed rather than set to an empty
        // text.
        if (m_zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_zone);
        tzset();
    }

private:
    QByteArray m_zone;
};

}  // namespace kesto::testing

namespace kesto {
using testing::await;
// googletest finds PrintTo by argument-dependent lookup, so it sits in the namespace of SyncResult
// and not in testing.
inline void PrintTo(const SyncResult& r, std::ostream* os) {
    *os << (r.success ? "ok: " : "failure: ") << r.message.toStdString();
}
}  // namespace kesto
