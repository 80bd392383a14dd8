// Pieces the benchmark programs share: a documents folder of their own and a stop on any
// SQLite error (a benchmark that goes on after a failed statement measures nothing).
#pragma once

#include "core/platform/directories.h"

#include <QCoreApplication>
#include <QFuture>
#include <QThread>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <time.h>

namespace kesto::bench {

class BenchDirectories : public Directories {
public:
    explicit BenchDirectories(QString root) : m_root(std::move(root)) {}
    QString documents() const override { return m_root; }
    QString temporary() const override { return m_root; }
    std::optional<QString> downloads() const override { return std::nullopt; }

private:
    QString m_root;
};

inline void check(int rc, sqlite3* db, int expected = SQLITE_OK) {
    if (rc != expected) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// CPU time of the calling thread while it lives, added to `total` in milliseconds. Inside a
// database job it measures the job alone, which stays steady when other work shares the
// machine (the wall time does not).
class ThreadCpu {
public:
    explicit ThreadCpu(double& total) : m_total(total) { clock_gettime(CLOCK_THREAD_CPUTIME_ID, &m_start); }
    ~ThreadCpu() {
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        m_total += double(end.tv_sec - m_start.tv_sec) * 1e3 + double(end.tv_nsec - m_start.tv_nsec) / 1e6;
    }
    ThreadCpu(const ThreadCpu&) = delete;
    ThreadCpu& operator=(const ThreadCpu&) = delete;

private:
    double& m_total;
    timespec m_start{};
};

// The future's result, with the event loop running meanwhile (continuations on this thread).
template <typename T>
T await(QFuture<T> future) {
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(50);
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
inline long procStatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}

// Peak resident memory from construction on: it resets the peak to the current level.
struct PeakMemory {
    long baseKb;
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        baseKb = procStatusKb("VmRSS");
    }
    double addedMb() const { return double(procStatusKb("VmHWM") - baseKb) / 1024.0; }
    double peakMb() const { return double(procStatusKb("VmHWM")) / 1024.0; }
};

}  // namespace kesto::bench
