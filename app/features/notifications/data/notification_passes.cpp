#include "features/notifications/data/notification_passes.h"

#include "core/database/read_connection.h"
#include "core/platform/platform.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/state/startup_gate.h"
#include "core/utils/task_future.h"
#include "features/notifications/data/notification_generation.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

#include <chrono>

namespace kesto {

namespace {

QDateTime localNow() { return Platform::clock().now().toLocalTime(); }

// A pass's data is a long history's worth of small strings: they are let go on the reader's
// thread, which is idle by then, not on the UI thread between two frames.
template <typename T>
void letGoBeside(AppDatabase& db, T&& data) {
    ReadConnection::of(db).read([held = std::make_shared<std::decay_t<T>>(std::forward<T>(data))](Connection&) mutable { held.reset(); });
}

// Rows one job of a pass writes: a few milliseconds of the database thread at most.
constexpr qsizetype kRowsPerJob = 250;

// One pass: the books are read beside the screens' work (a shop's whole history of open
// invoices), and the rows found are written a few at a time, so neither half holds the
// database thread for long.
// `quiet(true)` comes before a pass writes in more than one job and `quiet(false)` after its
// last: the watched list is read again once at the end, not after every job.
QCoro::Task<GenerationOutcome> runPass(std::shared_ptr<AppDatabase> db, QString companyId, QDateTime now,
                                       std::function<void(bool)> quiet) {
    QFuture<NotificationCandidates> reading = ReadConnection::of(*db).read(
        [db, companyId, now](Connection& c) { return readNotificationCandidates(c, *db, companyId, now); });
    NotificationCandidates found = co_await reading;
    reading = {};
    GenerationOutcome outcome;
    outcome.dueReminders = std::move(found.dueReminders);
    struct Quiet {
        std::function<void(bool)> set;
        ~Quiet() {
            if (set) set(false);
        }
    } hush;
    if (found.rows.size() > kRowsPerJob) {
        hush.set = std::move(quiet);
        hush.set(true);
    }
    // The jobs take their slices and gather the notices on the database thread: the UI thread
    // only sends the next job.
    auto all = std::make_shared<const QList<NotificationCandidate>>(std::move(found.rows));
    const auto notices = std::make_shared<QList<LocalNotice>>();
    for (qsizetype at = 0; at < all->size(); at += kRowsPerJob) {
        QFuture<bool> writing = db->run([db, companyId, all, at, notices](Connection& c) {
            GenerationOutcome written = writeNotificationRows(c, *db, companyId, all->mid(at, kRowsPerJob), localNow);
            *notices += std::move(written.notices);
            return written.ended;
        });
        const bool ended = co_await writing;
        if (ended) break;
    }
    outcome.notices = std::move(*notices);
    letGoBeside(*db, std::move(all));
    co_return outcome;
}

// Invoices whose reminders one turn of the event loop schedules: a few milliseconds at most,
// and a moment between turns, so a long history's slices spread over a few frames instead of
// filling one.
constexpr qsizetype kRemindersPerTurn = 500;
constexpr std::chrono::milliseconds kBetweenTurns{2};

// The pass, then its invoices' reminders a slice at a time with the event loop turning between
// slices (a long history of open invoices never holds the UI thread), then its notices.
QCoro::Task<> passAndRemind(std::shared_ptr<AppDatabase> db, QString companyId, QDateTime now,
                            std::function<void(bool)> quiet, QPointer<NotificationService> service) {
    // At a start, after the home screen's first figures.
    QFuture<void> gate = startupGate::opened();
    co_await gate;
    GenerationOutcome outcome;
    try {
        outcome = co_await runPass(db, std::move(companyId), now, std::move(quiet));
    } catch (...) {
        co_return;  // a failed pass changes nothing more
    }
    for (qsizetype at = 0; at < outcome.dueReminders.size(); at += kRemindersPerTurn) {
        if (at > 0) co_await QCoro::sleepFor(kBetweenTurns);
        if (!service) co_return;
        service->scheduleInvoiceDueReminders(outcome.dueReminders.mid(at, kRemindersPerTurn));
    }
    // Thousands of new rows (a first pass over a long history) make one summary.
    if (service) service->showNotifications(outcome.notices);
    letGoBeside(*db, std::move(outcome));
}

}  // namespace

NotificationPasses::NotificationPasses(std::shared_ptr<AppDatabase> database, NotificationService* service, QString companyId)
    : m_db(std::move(database)), m_service(service), m_companyId(std::move(companyId)) {
    startPass();
    m_timer.setInterval(60 * 1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { checkSchedule(); });
    m_timer.start();
}

NotificationPasses::~NotificationPasses() = default;

QString NotificationPasses::dayPart(const QDateTime& moment) {
    const QTime t = moment.time();
    const int part = t < QTime(11, 0) ? 0 : t < QTime(20, 30) ? 1 : 2;
    return moment.date().toString(Qt::ISODate) + QLatin1Char('/') + QString::number(part);
}

void NotificationPasses::readAfterWrites(QObject* context, std::function<void()> pause, std::function<void()> read) {
    connect(this, &NotificationPasses::writingChanged, context, [pause, read](bool writing) {
        if (writing)
            pause();
        else
            read();
    });
    if (!m_writing) read();
}

bool NotificationPasses::checkSchedule() {
    if (dayPart(localNow()) == m_lastPart) return false;
    startPass();
    return true;
}

void NotificationPasses::startPass() {
    const QDateTime now = localNow();
    m_lastPart = dayPart(now);
    QPointer<NotificationService> service = m_service;
    if (service) {
        service->scheduleDailyReminders();
        service->scheduleMonthlyBillReminder();
    }
    // The pass runs to its end even when this is disposed meanwhile.
    const auto writing = [self = QPointer<NotificationPasses>(this)](bool on) {
        if (!self || self->m_writing == on) return;
        self->m_writing = on;
        emit self->writingChanged(on);
    };
    m_generation = toFuture(passAndRemind(m_db, m_companyId, now, writing, service));
}

std::shared_ptr<NotificationPasses> cellBuilds::notificationPasses(CellRef ref, const QString& companyId) {
    NotificationService* service = nullptr;
    try {
        service = ref.read(notificationServiceProvider);
    } catch (const std::exception&) {
        // Not set up (a test without the start-up overrides): rows are still made, just not shown.
    }
    return std::make_shared<NotificationPasses>(ref.watch(databaseProvider), service, companyId);
}

}  // namespace kesto
