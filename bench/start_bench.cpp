// The background work of a start at 30,000 and 100,000 invoices: the background sync and the
// notification pass (with the notification service, so the invoices' reminders are scheduled
// too, and the sidebar bell's unread count, which keeps the pass) that begin as the dashboard
// shows. While they run, a screen's read is sent to the
// database thread every 5 ms, as a screen opened meanwhile would; how long it waits is how long
// background work held that thread at a stretch. A timer on the UI thread ticks meanwhile; the
// longest gap between its ticks is how long background work held the UI thread at a stretch.
//
// Printed beside the references measured in the same run:
//   hold:   the longest wait of a screen's read   vs  the same read on an idle database thread,
//           the longest gap of the UI thread's ticks vs the same with nothing in the background
//           (goal: background work holds either thread no more than 100 ms at a stretch);
//   memory: the peak resident memory of the start vs  the database opened and read by a screen
//           with no background work.
// The sync talks to a server on 127.0.0.1 that takes the push as it comes (discarding it) and
// answers as a server does a normal sync with nothing new: an empty pull.
//
//   build/bench/start_bench [invoices...]      (default 30000 100000)
#include "bench_support.h"
#include "core/database/app_database.h"
#include "core/network/kesto_http_overrides.h"
#include "core/platform/local_notifications.h"
#include "core/platform/platform.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/notification_service.h"
#include "features/auth/data/account_service.h"
#include "core/state/app_providers.h"
#include "features/notifications/data/notification_passes.h"
#include "features/notifications/data/unread_notifications_count.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPromise>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace kesto;

namespace {

using bench::await;

struct WallClock : Clock {
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A desktop that takes every notification and shows nothing.
struct SilentNotifications : LocalNotifications {
    bool initialize() override { return true; }
    void show(int, const QString&, const QString&, const QString&) override {}
    void close(int) override {}
};

// Ticks every millisecond on the UI thread while it lives: the longest gap between two ticks
// is the longest stretch something else held the thread.
class UiTicks {
public:
    UiTicks() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_last.isValid()) longestMs = std::max(longestMs, double(m_last.nsecsElapsed()) / 1e6);
            m_last.start();
        });
        m_timer.start(1);
    }
    double longestMs = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_last;
};

class MemoryStore : public SecureStore {
public:
    QHash<QString, QString> values;
    QFuture<std::optional<QString>> read(const QString& key) override {
        const auto found = values.constFind(key);
        return QtFuture::makeReadyFuture(found == values.constEnd() ? std::optional<QString>() : std::optional<QString>(*found));
    }
    QFuture<void> write(const QString& key, const QString& value) override {
        values.insert(key, value);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> remove(const QString& key) override {
        values.remove(key);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> removeAll() override {
        values.clear();
        return QtFuture::makeReadyFuture();
    }
};

// Answers HEAD with 404 and a POST to the sync with an empty pull, reading the request's body
// as it arrives without keeping it (so the server's memory does not count as the client's).
class DiscardingServer {
public:
    DiscardingServer() {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }
    qint64 bytesReceived = 0;

private:
    void serve(QTcpSocket* socket) {
        auto head = std::make_shared<QByteArray>();
        auto left = std::make_shared<qint64>(-1);  // body bytes still to come; -1 while in the head
        auto isHead = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head, left, isHead] {
            while (socket->bytesAvailable() > 0) {
                if (*left < 0) {
                    head->append(socket->read(4096));
                    const qsizetype end = head->indexOf("\r\n\r\n");
                    if (end < 0) continue;
                    *isHead = head->startsWith("HEAD ");
                    const qsizetype at = head->toLower().indexOf("content-length:");
                    const qint64 length = at < 0 ? 0 : head->mid(at + 15, head->indexOf('\r', at) - at - 15).trimmed().toLongLong();
                    *left = length - (head->size() - end - 4);
                    bytesReceived += head->size() - end - 4;
                } else {
                    const QByteArray piece = socket->read(qMin<qint64>(*left, 1 << 16));
                    *left -= piece.size();
                    bytesReceived += piece.size();
                }
                if (*left == 0) {
                    const QByteArray body = *isHead ? QByteArray() : QByteArray(R"({"success":true,"data":{"pull":{},"syncedAt":"2026-01-01T00:00:00.000Z"}})");
                    const QByteArray status = *isHead ? "404 Not Found" : "200 OK";
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(*isHead ? 0 : body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                    *left = -2;
                    return;
                }
            }
        });
    }
    QTcpServer m_server;
};


void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::abort();
    }
}

// One business with `invoices` invoices of 3 lines and a posted journal entry each: 60% paid,
// 25% sent (half of them overdue), 15% drafts.
void seed(Connection& c, int invoices) {
    sqlite3* db = c.handle();
    exec(db, "BEGIN");
    exec(db, "INSERT INTO companies (id, name, created_at) VALUES ('biz', 'Bench Store', '2024-01-01T08:00:00.000')");
    exec(db, "INSERT INTO customers (id, company_id, name, created_at) VALUES ('cust', 'biz', 'Walk-in', '2024-01-01T08:00:00.000')");
    sqlite3_stmt *invoice = nullptr, *line = nullptr, *entry = nullptr, *jline = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, "
                       "subtotal, total, amount_paid, currency, notes, created_by, created_at) VALUES (?1, 'biz', ?2, 'cust', "
                       "?3, ?4, ?5, ?6, ?6, ?7, 'PKR', 'Thank you for your business', 'user', ?8)",
                       -1, &invoice, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, unit_price, "
                       "line_total) VALUES (?1, ?2, 'prod', 'acc-sales', 'Basmati rice 5 kg bag', 2, ?3, ?4)",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO journal_entries (id, company_id, entry_date, ref_number, description, status, source, "
                       "source_id, currency, created_by, created_at, posted_at) VALUES (?1, 'biz', ?2, ?3, 'Invoice', 'posted', "
                       "'invoice', ?4, 'PKR', 'user', ?5, ?5)",
                       -1, &entry, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO journal_lines (id, entry_id, account_id, debit, credit, currency, base_amount) VALUES "
                       "(?1, ?2, ?3, ?4, ?5, 'PKR', ?6)",
                       -1, &jline, nullptr);
    const auto text = [](sqlite3_stmt* s, int at, const QByteArray& value) {
        sqlite3_bind_text(s, at, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    };
    const QDate today = QDate::currentDate();
    for (int i = 0; i < invoices; ++i) {
        const QByteArray id = "inv-" + QByteArray::number(i);
        const QDate date = today.addDays(-(i % 720));
        const QByteArray day = date.toString(Qt::ISODate).toUtf8();
        const int kind = i % 20;
        const char* status = kind < 12 ? "paid" : kind < 17 ? "sent" : "draft";
        const QByteArray due = (kind < 12 ? date.addDays(15) : kind < 15 ? today.addDays(-3 - i % 30) : today.addDays(10 + i % 20))
                                   .toString(Qt::ISODate).toUtf8();
        const double total = 1500 + i % 977;
        const QByteArray stamp = day + "T10:" + QByteArray::number(10 + i % 50) + ":00.000";
        text(invoice, 1, id);
        const QByteArray number = "INV-" + QByteArray::number(2024 + i / 10000) + "-" + QByteArray::number(i % 10000).rightJustified(4, '0');
        text(invoice, 2, number);
        text(invoice, 3, day);
        text(invoice, 4, due);
        sqlite3_bind_text(invoice, 5, status, -1, SQLITE_STATIC);
        sqlite3_bind_double(invoice, 6, total);
        sqlite3_bind_double(invoice, 7, kind < 12 ? total : 0);
        text(invoice, 8, stamp);
        bench::check(sqlite3_step(invoice), db, SQLITE_DONE);
        sqlite3_reset(invoice);
        for (int l = 0; l < 3; ++l) {
            const QByteArray lineId = id + "-l" + QByteArray::number(l);
            text(line, 1, lineId);
            text(line, 2, id);
            sqlite3_bind_double(line, 3, total / 6);
            sqlite3_bind_double(line, 4, total / 3);
            bench::check(sqlite3_step(line), db, SQLITE_DONE);
            sqlite3_reset(line);
        }
        const QByteArray entryId = "je-" + QByteArray::number(i);
        const QByteArray ref = "JE-" + QByteArray::number(i);
        text(entry, 1, entryId);
        text(entry, 2, day);
        text(entry, 3, ref);
        text(entry, 4, id);
        text(entry, 5, stamp);
        bench::check(sqlite3_step(entry), db, SQLITE_DONE);
        sqlite3_reset(entry);
        for (int side = 0; side < 2; ++side) {
            const QByteArray jlId = entryId + (side ? "-c" : "-d");
            text(jline, 1, jlId);
            text(jline, 2, entryId);
            sqlite3_bind_text(jline, 3, side ? "acc-sales" : "acc-recv", -1, SQLITE_STATIC);
            sqlite3_bind_double(jline, 4, side ? 0 : total);
            sqlite3_bind_double(jline, 5, side ? total : 0);
            sqlite3_bind_double(jline, 6, total);
            bench::check(sqlite3_step(jline), db, SQLITE_DONE);
            sqlite3_reset(jline);
        }
    }
    for (sqlite3_stmt* s : {invoice, line, entry, jline}) sqlite3_finalize(s);
    exec(db, "COMMIT");
}

// What a screen asks while the background work runs: a read that costs next to nothing
// itself, so that its time is the time it waited for the database thread.
QFuture<qint64> screenRead(AppDatabase& db) {
    return db.run([](Connection& c) {
        return std::get<qint64>(c.select(QStringLiteral("SELECT count(*) FROM companies")).first().at(0));
    });
}

struct Waits {
    double longestMs = 0;
    double totalMs = 0;
    int overGoal = 0;  // reads that waited more than 100 ms
    int count = 0;
};

// Sends a screen's read every 5 ms until `done` says the background work has ended (for
// `minimumMs` at least, 60 s at most), and measures how long each waited.
Waits measureWaits(AppDatabase& db, const std::function<bool()>& done, int minimumMs) {
    Waits waits;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool finished = done();
        if ((finished && clock.elapsed() >= minimumMs) || clock.elapsed() > 60000) break;
        QElapsedTimer took;
        took.start();
        QFuture<qint64> read = screenRead(db);
        await(read);
        const double ms = double(took.nsecsElapsed()) / 1e6;
        waits.longestMs = std::max(waits.longestMs, ms);
        waits.totalMs += ms;
        waits.overGoal += ms > 100;
        ++waits.count;
        const qint64 until = clock.elapsed() + 5;
        while (clock.elapsed() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return waits;
}

// One start at `invoices`, in a folder of its own.
void runStart(int invoices) {
    QTemporaryDir dir;
    Platform::setDirectories(std::make_shared<bench::BenchDirectories>(dir.path()));
    {
        AppDatabase seeding;
        await(seeding.run([invoices](Connection& c) { seed(c, invoices); }));
        await(seeding.close());
    }
    DiscardingServer server;
    MemoryStore store;
    store.values.insert(CloudSyncService::accessTokenKey, QStringLiteral("token"));
    store.values.insert(CloudSyncService::customBaseUrlKey, server.baseUrl());
    store.values.insert(CloudSyncService::companyIdKey, QStringLiteral("biz"));
    store.values.insert(CloudSyncService::lastSyncAtKey, QStringLiteral("2025-12-31T00:00:00.000Z"));
    store.values.insert(AccountService::activeAccountIdKey, QStringLiteral("biz"));

    // A first start made the notification rows already: this start is an ordinary day's.
    {
        auto db = std::make_shared<AppDatabase>();
        auto passes = std::make_unique<NotificationPasses>(db, nullptr, QStringLiteral("biz"));
        await(passes->generation());
        passes.reset();
        await(db->close());
    }

    // Reference: the database opened and read by a screen, nothing in the background.
    double idlePeak = 0, idleUi = 0;
    Waits idle;
    {
        const bench::PeakMemory peak;
        auto db = std::make_shared<AppDatabase>();
        await(screenRead(*db));
        const UiTicks ticks;
        idle = measureWaits(*db, [] { return true; }, 1000);
        idleUi = ticks.longestMs;
        idlePeak = peak.peakMb();
        await(db->close());
    }

    // The start: the notification service, the background sync and the notification pass, a
    // screen's read every 5 ms.
    const bench::PeakMemory peak;
    auto db = std::make_shared<AppDatabase>();
    await(screenRead(*db));
    NotificationService notifications;
    notifications.initialize();
    CloudSyncService sync(db, store, nullptr);
    QElapsedTimer started;
    started.start();
    const UiTicks ticks;
    QFuture<SyncResult> syncing = sync.syncNow();
    // As the app starts them: the business's passes, kept by the sidebar bell's unread count
    // (the list itself is read only when its screen opens).
    auto cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
        databaseProvider.overrideWithValue(db), notificationServiceProvider.overrideWithValue(&notifications)});
    QObject bell;
    const CellSubscription unread =
        cells->listen(unreadNotificationsCountProvider(QStringLiteral("biz")), &bell, [](const AsyncValue<int>&) {});
    QFuture<void> pass = cells->read(notificationPassesProvider(QStringLiteral("biz")))->generation();
    qint64 syncMs = -1, passMs = -1;
    const Waits start = measureWaits(
        *db,
        [&] {
            if (syncMs < 0 && syncing.isFinished()) syncMs = started.elapsed();
            if (passMs < 0 && pass.isFinished()) passMs = started.elapsed();
            return syncMs >= 0 && passMs >= 0;
        },
        3000);
    const double startUi = ticks.longestMs;
    const double startPeak = peak.peakMb();
    const SyncResult result = syncing.result();

    std::printf("start at %d invoices: sync %s in %lld ms (%.1f MB pushed), notification pass in %lld ms "
                "(%lld reminders scheduled)\n",
                invoices, result.success ? "done" : qPrintable("failed: " + result.message),
                static_cast<long long>(syncMs), double(server.bytesReceived) / 1048576.0,
                static_cast<long long>(passMs),
                static_cast<long long>(notifications.scheduler().pendingReminders().size()));
    std::printf("%-44s %10s %10s\n", "", "start", "reference");
    std::printf("%-44s %10.1f %10.1f   goal <= 100 ms: %s\n", "longest wait of a screen's read (ms)", start.longestMs,
                idle.longestMs, start.longestMs <= 100 ? "met" : "NOT met");
    std::printf("%-44s %10.1f %10.1f   goal <= 100 ms: %s\n", "longest stretch the UI thread is held (ms)", startUi,
                idleUi, startUi <= 100 ? "met" : "NOT met");
    std::printf("%-44s %10.2f %10.2f\n", "average wait of a screen's read (ms)", start.totalMs / start.count,
                idle.totalMs / idle.count);
    std::printf("%-44s %10d %10d   (of %d and %d)\n", "screen reads waiting over 100 ms", start.overGoal, idle.overGoal,
                start.count, idle.count);
    std::printf("%-44s %10.1f %10.1f   (x%.2f)\n\n", "peak resident memory (MB)", startPeak, idlePeak, startPeak / idlePeak);
    std::fflush(stdout);
    cells.reset();
    await(db->close());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.append(std::atoi(argv[i]));
    if (sizes.isEmpty()) sizes = {30000, 100000};
    Platform::setClock(std::make_shared<WallClock>());
    Platform::setNotifications(std::make_shared<SilentNotifications>());
    HttpOverrides::install(std::make_shared<KestoHttpOverrides>());
    for (const int invoices : sizes) runStart(invoices);
    return 0;
}
