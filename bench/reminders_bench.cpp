// Scheduling the reminders of a pass over many open invoices, beside the least it can cost: the
// same reminders put into a map by id, with one scan for the next time to fire.
//
// Printed, each the median CPU time of a few runs:
//   one batch:   ReminderScheduler::schedule for each reminder inside one Batch
//   one by one:  the same without a batch (the timer armed after each)
//   service:     NotificationService::scheduleInvoiceDueReminders for a third as many invoices
//                (three reminders each), in one call
//   reference:   QMap<int, ScheduledReminder> inserts and one scan of fireAt() for the earliest
// Goal: one batch at most 3x the reference at 6,000 reminders.
//
//   build/bench/reminders_bench [reminders]      (default 6000)
#include "core/platform/clock.h"
#include "core/platform/local_notifications.h"
#include "core/platform/platform.h"
#include "core/services/notification_service.h"
#include "core/services/reminder_scheduler.h"

#include <QCoreApplication>
#include <QMap>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>
#include <vector>

using namespace kesto;

namespace {

struct FixedClock : Clock {
    QDateTime at;
    QDateTime now() const override { return at; }
};

// A desktop that shows nothing: the bench measures the scheduling alone.
struct SilentNotifications : LocalNotifications {
    bool initialize() override { return true; }
    void show(int, const QString&, const QString&, const QString&) override {}
    void close(int) override {}
};

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double medianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double start = cpuMs();
        run();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(3, std::atoi(argv[1])) : 6000;
    auto clock = std::make_shared<FixedClock>();
    clock->at = QDateTime(QDate::currentDate(), QTime(8, 0));
    Platform::setClock(clock);
    Platform::setNotifications(std::make_shared<SilentNotifications>());
    const QTimeZone zone = QTimeZone::systemTimeZone();

    QList<ScheduledReminder> reminders;
    for (int i = 0; i < count; ++i)
        reminders.append({11000 + i, QStringLiteral("Invoice Due Today: INV-%1").arg(i),
                          QStringLiteral("PKR 1500.00 due today. Collect payment now."), QStringLiteral("/notifications"),
                          clock->at.date().addDays(1 + (i * 7919) % 400), QTime(9, 0), zone,
                          ScheduledReminder::Repeat::Never});
    QList<InvoiceDueReminder> invoices;
    for (int i = 0; i < count / 3; ++i)
        invoices.append({.amount = 1500.0 + i % 977,
                         .currency = QStringLiteral("PKR"),
                         .dueDate = clock->at.date().addDays(2 + (i * 7919) % 400).toString(Qt::ISODate),
                         .invoiceId = QStringLiteral("inv-%1").arg(i),
                         .invoiceNumber = QStringLiteral("INV-2024-%1").arg(i, 4, 10, QLatin1Char('0'))});

    const double reference = medianMs([&] {
        QMap<int, ScheduledReminder> map;
        for (const ScheduledReminder& r : std::as_const(reminders)) map.insert(r.id, r);
        QDateTime next;
        for (const ScheduledReminder& r : std::as_const(map))
            if (!next.isValid() || r.fireAt() < next) next = r.fireAt();
        if (!next.isValid()) std::abort();
    });
    const double batch = medianMs([&] {
        ReminderScheduler scheduler([](const QList<ScheduledReminder>&) {});
        const ReminderScheduler::Batch once(scheduler);
        for (const ScheduledReminder& r : std::as_const(reminders)) scheduler.schedule(r);
    });
    const double oneByOne = medianMs([&] {
        ReminderScheduler scheduler([](const QList<ScheduledReminder>&) {});
        for (const ScheduledReminder& r : std::as_const(reminders)) scheduler.schedule(r);
    });
    std::size_t scheduled = 0;
    const double service = medianMs([&] {
        NotificationService notifications;
        notifications.initialize();
        notifications.scheduleInvoiceDueReminders(invoices);
        scheduled = std::size_t(notifications.scheduler().pendingReminders().size());
    });

    std::printf("scheduling %d reminders (CPU ms, median of 5)\n", count);
    std::printf("%-44s %10s %10s\n", "", "time", "reference");
    std::printf("%-44s %10.2f %10.2f   x%.2f   goal <= 3x: %s\n", "one batch", batch, reference, batch / reference,
                batch <= 3 * reference ? "met" : "NOT met");
    std::printf("%-44s %10.2f %10.2f   x%.2f\n", "one by one", oneByOne, reference, oneByOne / reference);
    std::printf("%-44s %10.2f %10.2f   x%.2f   (%zu pending)\n", "service, invoices' reminders in one call", service,
                reference, service / reference, scheduled);
    return 0;
}
