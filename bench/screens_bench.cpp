// The real screens at a shop's size: the invoices list, the report screens and every other list,
// driven through the router in a 1280 x 800 window (offscreen) over generated books of 1,000,
// 10,000, 30,000 and 100,000 invoices, each figure beside its reference measured in the same run:
//   list open          vs  a plain read of the columns the list shows (one SELECT stepped into
//                          plain structs on a connection of its own to the same file);
//   search keystroke   vs  an in-memory filter of the same rows (each field lower-cased and
//                          searched for the lower-cased text, as the list's rule says);
//   report screen      vs  its repository call alone, with the same company and dates;
//   resident memory after driving every list, at 30,000 and 100,000 invoices against 1,000.
// Times are CPU time of the whole process (the screen's thread and the database thread; the
// machine may be shared, CPU time stays steady where wall time does not), the median of a few
// runs. Each size runs in a process of its own, so its memory is its own.
//
//   build/bench/screens_bench                 all sizes, then the table of goals
//   build/bench/screens_bench --size 30000    one size, its figures as "name value" lines
#include "bench_books.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "core/localization/app_localization.h"
#include "core/routing/app_router.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "core/state/startup_gate.h"
#include "core/theme/neumorphic_theme.h"
#include "fake_platform.h"
#include "features/auth/data/account_service.h"
#include "core/state/guided_tour.h"
#include "features/invoices/data/invoice_providers.h"
#include "features/reports/data/reports_providers.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/tab_strip.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace kesto;

namespace {

const QString companyId = QStringLiteral("bench-co-0");
// The fake clock's day, near the end of the generated two years.
const QDate today(2026, 6, 15);

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU of the calling thread alone (the screens' thread, beside the whole process).
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double residentMb() { return double(bench::procStatusKb("VmRSS")) / 1024.0; }

// What the allocator has handed out and not had back (glibc's count over every arena).
double heapInUseMb() {
#ifdef __GLIBC__
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Lets the event loop run (posted events, paints, database answers) for `ms` of wall time.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    // Asleep until something happens (an answer, a paint, the tick): a loop polling `done` while
    // the database works would count its own spinning as the screen's CPU. `done` is asked on
    // the tick alone, not after every event: it walks the window's widgets, and a spinner's
    // frames and the paints would otherwise make that walk a part of every figure.
    QTimer tick;
    bool ticked = true;
    QObject::connect(&tick, &QTimer::timeout, [&ticked] { ticked = true; });
    tick.start(5);
    for (;;) {
        if (ticked) {
            ticked = false;
            if (done()) return true;
        }
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// One shop: a customer for every twenty invoices, a product for every sixty, a few suppliers,
// a bill for every ten invoices and an expense for every five.
bench::BookSize shopOf(int invoices) {
    return {.invoices = invoices, .linesPerInvoice = 2, .bills = invoices / 10, .expenses = invoices / 5,
            .products = std::max(20, invoices / 60), .customers = std::max(20, invoices / 20),
            .suppliers = std::max(5, invoices / 300), .banks = 3, .bankTransactions = invoices / 2,
            .payments = invoices / 2};
}

struct PlainRow {
    QString id, number, customer, date, dueDate, status, currency;
    double total;
};

// The reference read: the columns the invoices list shows, newest first, into plain structs.
std::vector<PlainRow> plainRead(sqlite3* db) {
    bench::Statement s(db, "SELECT i.id, i.invoice_number, c.name, i.invoice_date, i.due_date, i.status, i.currency, "
                           "i.total FROM invoices i LEFT JOIN customers c ON c.id = i.customer_id "
                           "WHERE i.company_id = ? ORDER BY i.invoice_date DESC");
    s.text(1, companyId.toUtf8());
    std::vector<PlainRow> rows;
    auto text = [&](int col) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, col)),
                                 sqlite3_column_bytes(s.stmt, col));
    };
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW)
        rows.push_back({text(0), text(1), text(2), text(3), text(4), text(5), text(6), sqlite3_column_double(s.stmt, 7)});
    bench::check(rc, db, SQLITE_DONE);
    return rows;
}

// The reference filter: the rule of the list, field by field, over rows held in memory.
qsizetype plainFilter(const std::vector<PlainRow>& rows, const QString& search) {
    const QString needle = search.toLower();
    qsizetype found = 0;
    for (const PlainRow& r : rows)
        if (r.number.toLower().contains(needle) || r.customer.toLower().contains(needle)) ++found;
    return found;
}

// The spinners shown, from their show events: a walk over the window's widgets at each tick of a
// wait would be counted in every figure, the more the longer the database works.
class SpinnerWatch : public QObject {
public:
    bool anyShownIn(const QWidget* view) {
        shown.removeIf([](const QPointer<QWidget>& s) { return !s || !s->isVisible(); });
        return std::any_of(shown.cbegin(), shown.cend(), [view](const QPointer<QWidget>& s) { return view->isAncestorOf(s); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<LoadingSpinner*>(watched))
            shown.append(static_cast<QWidget*>(watched));
        return false;
    }

private:
    QList<QPointer<QWidget>> shown;
};

class Bench {
public:
    Bench(int invoices, const char* self) : m_invoices(invoices), m_self(self) {}

    int run();

private:
    AppRouter& router() { return *m_cells->read(routerProvider); }
    QWidget* page() { return router().currentPage(); }
    // Nothing on screen is waiting for data any more.
    bool settled() { return !m_spinners.anyShownIn(router().view()); }
    // CPU of going to `location` until it shows its data and the paints are done.
    double open(const QString& location) {
        const double start = processCpuMs(), uiStart = threadCpuMs();
        router().go(location);
        if (!waitFor([&] { return router().currentLocation() == location && settled(); }))
            std::fprintf(stderr, "%s did not settle\n", qPrintable(location));
        idle(40);
        dropReplaced();
        const double cpu = processCpuMs() - start, ui = threadCpuMs() - uiStart;
        std::fprintf(stderr, "%s: %.1f ms (UI thread %.1f ms), resident %.1f MB\n", qPrintable(location), cpu, ui,
                     residentMb());
        return cpu;
    }
    // At `from`, with nothing waiting for data and a moment's quiet: where every opening starts.
    void fromSettled(const QString& from) {
        router().go(from);
        waitFor([&] { return settled(); });
        idle(60);
        dropReplaced();
    }
    // The pages a navigation replaced are deleted later, when the loop that asked comes round
    // again; asked from here (outside any loop) that may be in this opening or in the next.
    // Deleted now, every opening counts the teardown of the one page it replaced, as a click does.
    static void dropReplaced() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // `cold` runs before each opening, once the screen is gone (it drops what the screen read).
    double openMedian(const QString& location, const QString& from, int runs = 5, const std::function<void()>& cold = {}) {
        std::vector<double> cpu;
        for (int i = 0; i < runs; ++i) {
            fromSettled(from);
            if (cold) cold();
            cpu.push_back(open(location));
        }
        return median(cpu);
    }
    // CPU of one typed character in the page's search field until the page has settled.
    double type(QChar ch) {
        QLineEdit* edit = page()->findChild<SearchField*>()->lineEdit();
        const double start = processCpuMs();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(edit, &release);
        waitFor([&] { return settled(); });
        idle(30);
        return processCpuMs() - start;
    }
    void clearSearch() {
        page()->findChild<SearchField*>()->clear();
        waitFor([&] { return settled(); });
        idle(30);
    }
    void print(const char* name, double value) { std::printf("%s %.3f\n", name, value); }
    // From the dashboard's figures on, for 8 s: when the start's background work was let in, and
    // the end of the last quarter second in which the UI thread was busy over a tenth of it.
    void watchStart() {
        QElapsedTimer since;
        since.start();
        QTimer tick;
        tick.start(5);
        double gateOpen = -1, busyUntil = 0;
        while (since.elapsed() < 8000) {
            const qint64 end = since.elapsed() + 250;
            const double cpu = threadCpuMs();
            while (since.elapsed() < end) {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                if (gateOpen < 0 && !startupGate::isHeld()) gateOpen = double(since.elapsed());
            }
            if (const double busy = threadCpuMs() - cpu; busy > 25) {
                busyUntil = double(since.elapsed());
                std::fprintf(stderr, "start: UI thread busy %.1f ms in the quarter second up to %.0f ms\n", busy, busyUntil);
            }
        }
        print("start_gate_open_ms", gateOpen);
        print("start_ui_busy_until_ms", busyUntil);
    }

    int m_invoices;
    const char* m_self;
    QTemporaryDir m_home;
    testing::FakePlatform m_fakes;
    SpinnerWatch m_spinners;
    std::unique_ptr<CellContainer> m_cells;
};

int Bench::run() {
    const QString home = m_home.path();
    for (const char* sub : {"config", "data", "cache", "runtime", "Documents"}) QDir().mkpath(home + '/' + sub);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + "/Documents").toUtf8());
    m_fakes = testing::installFakePlatform(home);
    m_fakes.clock->current = QDateTime(today, QTime(10, 0));
    m_fakes.secureStore->values.insert(AccountService::activeAccountIdKey, companyId);
    // The tours have been seen: no overlay over the lists.
    for (const QString& key : {tourKeys::inventory, tourKeys::contacts, tourKeys::invoices, tourKeys::agentDismissed})
        m_fakes.preferences->values.insert(key, true);
    m_cells = std::make_unique<CellContainer>(
        std::vector<CellOverride>{sharedPreferencesProvider.overrideWithValue(m_fakes.preferences.get())});

    // The books are written by a process of their own, so that what writing them costs in
    // memory is not counted as the screens'.
    const std::string seed = "'" + std::string(m_self) + "' --seed " + std::to_string(m_invoices) + " '" +
                             m_fakes.directories->documentsPath.toStdString() + "'";
    if (std::system(seed.c_str()) != 0) {
        std::fprintf(stderr, "writing the books failed\n");
        return 1;
    }
    auto db = m_cells->read(databaseProvider);
    // A connection of its own for the references' plain reads.
    sqlite3* plain = nullptr;
    bench::check(sqlite3_open_v2(qPrintable(m_fakes.directories->documentsPath + "/mardel_db.sqlite"), &plain,
                                 SQLITE_OPEN_READONLY, nullptr),
                 plain);
    // The program may be writing (the notification pass at start): wait for it, as a reader does.
    sqlite3_busy_timeout(plain, 30000);

    NeumorphicTheme::setDark(false);
    NeumorphicTheme::apply(*qApp);
    AppLocalization::instance().setLanguage(QStringLiteral("en"));
    qApp->installEventFilter(&m_spinners);
    // As a start's routing does on its way home: the background work waits for the figures.
    startupGate::hold();
    router().go(QStringLiteral("/dashboard"));
    QWidget* view = router().view();
    view->resize(1280, 800);
    view->show();
    // The start's own work (the dashboard, the notification pass) ends before anything is timed.
    waitFor([&] { return router().currentLocation() == "/dashboard" && settled(); });
    watchStart();
    print("start_resident_mb", residentMb());

    // Under a profiler, the report screens alone.
    const bool reportsOnly = qEnvironmentVariableIsSet("SCREENS_BENCH_REPORTS_ONLY");
    if (!reportsOnly) {
        // List open against the plain read of its columns. The two take turns, each from the
        // settled dashboard, so both meet the machine (its caches, its load) as it is then. A
        // closed list gives its rows back, so every opening reads them again; the cold one also
        // drops whatever another screen still holds of them. The plain read is a few
        // milliseconds and moves by a third from run to run on a shared machine: eleven turns
        // keep the two medians' ratio steady where five let a single run stray by a tenth.
        std::vector<double> readCpu, openCpu;
        qsizetype readRows = 0;
        for (int i = 0; i < 11; ++i) {
            fromSettled(QStringLiteral("/dashboard"));
            const double start = processCpuMs();
            readRows = qsizetype(plainRead(plain).size());
            readCpu.push_back(processCpuMs() - start);
            openCpu.push_back(openMedian(QStringLiteral("/invoices"), QStringLiteral("/dashboard"), 1,
                                         [&] { m_cells->invalidate(invoicesStreamProvider); }));
        }
        print("invoices_read_ref_ms", median(readCpu));
        print("invoices_rows", double(readRows));
        print("invoices_open_ms", median(openCpu));
        // More warm openings on request: two counts that differ only in them give the cost of a
        // warm opening alone, without the first one's fonts and images (see README.md).
        const int warmRuns = qEnvironmentVariableIsSet("SCREENS_BENCH_WARM_RUNS")
                                 ? std::max(1, qEnvironmentVariableIntValue("SCREENS_BENCH_WARM_RUNS"))
                                 : 5;
        print("invoices_warm_open_ms", openMedian(QStringLiteral("/invoices"), QStringLiteral("/dashboard"), warmRuns));

        // Search keystrokes against the in-memory filter of the same rows, text by text. The
        // reference's rows are let go before the memory is measured: they are not the screens'.
        std::vector<double> keyCpu, filterCpu;
        const int searchRounds = qEnvironmentVariableIsSet("SCREENS_BENCH_SEARCH_ROUNDS") ? qEnvironmentVariableIntValue("SCREENS_BENCH_SEARCH_ROUNDS") : 3;
        {
            const std::vector<PlainRow> rows = plainRead(plain);
            for (const QString& word : {QStringLiteral("khan"), QStringLiteral("inv-12")}) {
                for (int round = 0; round < searchRounds; ++round) {
                    for (qsizetype n = 1; n <= word.size(); ++n) {
                        keyCpu.push_back(type(word[n - 1]));
                        const double start = processCpuMs();
                        const qsizetype found = plainFilter(rows, word.left(n));
                        filterCpu.push_back(processCpuMs() - start);
                        if (found < 0) std::abort();
                    }
                    clearSearch();
                }
            }
        }
        print("search_filter_ref_ms", median(filterCpu));
        print("search_keystroke_ms", median(keyCpu));
        // Under a profiler, the keystrokes alone.
        if (qEnvironmentVariableIsSet("SCREENS_BENCH_STOP_AFTER_SEARCH")) {
            std::fflush(stdout);
            std::exit(0);
        }
    }

    // Report screens against their repository calls.
    auto reports = m_cells->read(reportsRepositoryProvider);
    const QString day = today.toString(Qt::ISODate), monthStart = QDate(today.year(), today.month(), 1).toString(Qt::ISODate);
    const struct {
        const char* name;
        const char* route;
        std::function<void()> call;
    } screens[] = {
        {"trial_balance", "/reports/trial-balance", [&] { reports->getTrialBalance(companyId, day).waitForFinished(); }},
        {"profit_loss", "/reports/profit-loss", [&] { reports->getProfitLoss(companyId, monthStart, day).waitForFinished(); }},
        {"balance_sheet", "/reports/balance-sheet", [&] { reports->getBalanceSheet(companyId, day).waitForFinished(); }},
        {"cash_flow", "/reports/cash-flow", [&] { reports->getCashFlow(companyId, monthStart, day).waitForFinished(); }},
        {"inventory_report", "/reports/inventory", [&] { reports->getInventoryReport(companyId, monthStart, day).waitForFinished(); }},
    };
    // The call and the screen take turns, each from the settled reports list, eleven times (as
    // for the list: a call's CPU moves by a fifth from run to run, as much as the goal's margin
    // at 100,000 invoices).
    for (const auto& s : screens) {
        std::vector<double> callCpu, screenCpu;
        for (int i = 0; i < 11; ++i) {
            fromSettled(QStringLiteral("/reports"));
            const double start = processCpuMs();
            s.call();
            callCpu.push_back(processCpuMs() - start);
            screenCpu.push_back(openMedian(QString::fromLatin1(s.route), QStringLiteral("/reports"), 1));
        }
        print((std::string(s.name) + "_call_ref_ms").c_str(), median(callCpu));
        print((std::string(s.name) + "_screen_ms").c_str(), median(screenCpu));
    }
    if (reportsOnly) {
        std::fflush(stdout);
        std::exit(0);
    }

    // Every other list, opened from the dashboard (no goal of its own: what each costs).
    const struct {
        const char* name;
        const char* route;
    } lists[] = {{"customers", "/customers"}, {"suppliers", "/suppliers"},   {"inventory", "/inventory"},
                 {"purchases", "/purchases"}, {"expenses", "/expenses"},     {"taxes", "/taxes"},
                 {"notifications", "/notifications"}, {"journal", "/accounts/journal"}, {"banking", "/banking"}};
    for (const auto& l : lists)
        print((std::string(l.name) + "_open_ms").c_str(), openMedian(QString::fromLatin1(l.route), QStringLiteral("/dashboard"), 3));

    // Memory after driving every list: each tab of the invoices, a search, every list and the search screen.
    open(QStringLiteral("/invoices"));
    if (auto* tabs = page()->findChild<TabStrip*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            waitFor([&] { return settled(); });
            idle(20);
        }
    }
    for (QChar ch : QStringLiteral("khan")) type(ch);
    clearSearch();
    for (const auto& l : lists) open(QString::fromLatin1(l.route));
    open(QStringLiteral("/search"));
    for (QChar ch : QStringLiteral("bil")) type(ch);
    for (const auto& s : screens) open(QString::fromLatin1(s.route));
    // The references' connection and its page cache are not the screens'.
    sqlite3_close(plain);
    plain = nullptr;
    open(QStringLiteral("/dashboard"));
    idle(1000);
    print("resident_mb", residentMb());
    print("heap_in_use_mb", heapInUseMb());
    // Under heaptrack, what is still held here shows as "leaked": the screens' memory by owner.
    if (qEnvironmentVariableIsSet("SCREENS_BENCH_EXIT_AT_MEASURE")) {
        std::fflush(stdout);
        std::exit(0);
    }

    router().view()->hide();
    m_cells.reset();
    db.reset();
    return 0;
}

// ---- the table of all sizes -------------------------------------------------------------------

QMap<QString, double> runSize(const char* self, int invoices) {
    QMap<QString, double> figures;
    const std::string command = "'" + std::string(self) + "' --size " + std::to_string(invoices);
    FILE* out = popen(command.c_str(), "r");
    if (!out) return figures;
    char name[128];
    double value;
    while (std::fscanf(out, "%127s %lf", name, &value) == 2) figures.insert(QString::fromLatin1(name), value);
    pclose(out);
    return figures;
}

// One figure beside its reference; `verdict` is empty where the goal is a ratio printed below.
void row(const char* what, double measured, const char* unit, double reference, const char* goal, const char* verdict) {
    std::printf("  %-30s %10.1f %-3s  %-34s  %s\n", what, measured, unit,
                QStringLiteral("%1 %2").arg(reference, 0, 'f', 1).arg(QString::fromLatin1(goal)).toUtf8().constData(),
                verdict);
}

int table(const char* self) {
    const int sizes[] = {1000, 10000, 30000, 100000};
    QMap<int, QMap<QString, double>> all;
    for (int n : sizes) {
        std::fprintf(stderr, "screens at %d invoices...\n", n);
        all.insert(n, runSize(self, n));
        if (all[n].isEmpty()) {
            std::fprintf(stderr, "the run at %d invoices failed\n", n);
            return 1;
        }
    }
    bool allMet = true;
    auto check = [&](bool met) {
        allMet = allMet && met;
        return met;
    };
    std::printf("\n  %-30s %14s  %-34s  %s\n", "figure", "measured", "reference, goal", "");
    for (int n : sizes) {
        const auto& f = all[n];
        std::printf("%d invoices (%d in the listed company)\n", n, int(f.value("invoices_rows")));
        std::printf("  %-30s %10.1f ms     (the start's background work let in %.0f ms after them)%s\n",
                    "UI busy after the figures", f.value("start_ui_busy_until_ms"), f.value("start_gate_open_ms"),
                    n == 100000 ? (check(f.value("start_ui_busy_until_ms") <= 2000) ? "  <= 2 s: met" : "  <= 2 s: NOT MET") : "");
        const double read = f.value("invoices_read_ref_ms"), open = f.value("invoices_open_ms");
        const double filter = f.value("search_filter_ref_ms"), key = f.value("search_keystroke_ms");
        row("invoices list open", open, "ms", read, "ms plain read", "");
        std::printf("  %-30s %10.1f ms     (straight after the first)\n", "  opened again", f.value("invoices_warm_open_ms"));
        std::printf("  %-30s %10.2fx      %s\n", "  open / plain read", open / read,
                    n >= 30000  ? (check(open <= 1.5 * read) ? "<= 1.5x: met" : "<= 1.5x: NOT MET")
                    : n == 1000 ? (check(open <= 3 * read) ? "<= 3x: met" : "<= 3x: NOT MET")
                                : "");
        if (n == 1000)
            std::printf("  %-30s %10.1f ms     %s\n", "  open CPU at 1,000", open,
                        check(open < 100) ? "< 100 ms: met" : "< 100 ms: NOT MET");
        row("search keystroke", key, "ms", filter, "ms in-memory filter", "");
        std::printf("  %-30s %10.2fx      %s\n", "  keystroke / filter", key / filter,
                    check(key <= 3 * filter) ? "<= 3x: met" : "<= 3x: NOT MET");
        for (const char* r : {"trial_balance", "profit_loss", "balance_sheet", "cash_flow", "inventory_report"}) {
            const double call = f.value(QString::fromLatin1(r) + "_call_ref_ms"), screen = f.value(QString::fromLatin1(r) + "_screen_ms");
            row((QString::fromLatin1(r) + " screen").toUtf8().constData(), screen, "ms", call, "ms repository call + 30 ms",
                check(screen <= call + 30) ? "met" : "NOT MET");
        }
        for (const char* l : {"customers", "suppliers", "inventory", "purchases", "expenses", "taxes", "notifications", "journal", "banking"})
            std::printf("  %-30s %10.1f ms\n", (QString::fromLatin1(l) + " open").toUtf8().constData(),
                        f.value(QString::fromLatin1(l) + "_open_ms"));
        std::printf("  %-30s %10.1f MB  (%.1f MB once the dashboard showed; %.1f MB of heap in use)\n",
                    "resident after every list", f.value("resident_mb"), f.value("start_resident_mb"),
                    f.value("heap_in_use_mb"));
    }
    const double small = all[1000].value("resident_mb");
    for (int n : {30000, 100000}) {
        const double large = all[n].value("resident_mb");
        std::printf("memory: %.1f MB at %d / %.1f MB at 1,000 = %.2fx  %s\n", large, n, small, large / small,
                    check(large <= 1.5 * small) ? "<= 1.5x: met" : "<= 1.5x: NOT MET");
    }
    std::printf("%s\n", allMet ? "every goal met" : "some goals NOT MET");
    return 0;
}

// Writes the books of `invoices` invoices into a new data file in `folder`.
int seed(int invoices, const QString& folder) {
    Platform::setDirectories(std::make_shared<bench::BenchDirectories>(folder));
    AppDatabase db;
    const bench::BookSize size = shopOf(invoices);
    db.run([size](Connection& c) { bench::writeBook(c, {companyId.toUtf8()}, size, today.addDays(-730)); }).waitForFinished();
    db.close().waitForFinished();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--size") size = std::atoi(argv[i + 1]);
    if (argc == 4 && std::string(argv[1]) == "--seed") {
        QCoreApplication app(argc, argv);
        return seed(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (size <= 0) return table(argv[0]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return Bench(size, argv[0]).run();
}
