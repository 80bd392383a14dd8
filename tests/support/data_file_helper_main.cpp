// kesto_data_file_helper: a second process for the tests of the data file, doing what another
// copy of the program or another program would do to it. It prints one line once it is in
// place and, where it holds something, keeps it until its standard input closes or it is
// killed.
//
//   open ROOT            opens the program's database under ROOT/Documents ("open", or
//                        "failed <kind>" with the DataFileProblem kind's number)
//   open-as-nobody ROOT  the same as the unprivileged user 65534 when started as root, then ends
//   exclusive FILE MS    holds an exclusive SQLite lock on FILE for MS milliseconds ("locked")
//   hold-open FILE       keeps FILE open through SQLite without any lock ("open")
#include "core/database/app_database.h"
#include "core/database/data_file_problem.h"
#include "core/database/database_path.h"
#include "core/platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <grp.h>
#include <thread>
#include <unistd.h>

namespace {

class HelperDirectories : public kesto::Directories {
public:
    explicit HelperDirectories(const QString& root) : m_root(root) {}
    QString documents() const override { return m_root + QStringLiteral("/Documents"); }
    QString temporary() const override { return m_root + QStringLiteral("/tmp"); }
    std::optional<QString> downloads() const override { return std::nullopt; }

private:
    QString m_root;
};

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void waitForStdinToClose() {
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

// "open", or "failed <kind>".
QString openDatabase(const QString& root) {
    kesto::Platform::setDirectories(std::make_shared<HelperDirectories>(root));
    auto* db = new kesto::AppDatabase;  // kept, with its lock, until the process ends
    try {
        db->run([](kesto::Connection&) {}).waitForFinished();
        return QStringLiteral("open");
    } catch (...) {
        const auto problem = kesto::dataFileProblem(std::current_exception(), kesto::databaseFilePath());
        return QStringLiteral("failed %1").arg(int(problem.kind));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QStringLiteral("open") && args.size() == 2) {
        say(openDatabase(args[1]));
        waitForStdinToClose();
        return 0;
    }
    if (mode == QStringLiteral("open-as-nobody") && args.size() == 2) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            say(QStringLiteral("cannot drop privileges"));
            return 1;
        }
        say(openDatabase(args[1]));
        return 0;
    }
    if ((mode == QStringLiteral("exclusive") && args.size() == 3) || (mode == QStringLiteral("hold-open") && args.size() == 2)) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(args[1]).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            say(QStringLiteral("cannot open: ") + QString::fromUtf8(sqlite3_errmsg(db)));
            return 1;
        }
        if (mode == QStringLiteral("hold-open")) {
            say(QStringLiteral("open"));
            waitForStdinToClose();
        } else {
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
                say(QStringLiteral("cannot lock: ") + QString::fromUtf8(sqlite3_errmsg(db)));
                return 1;
            }
            say(QStringLiteral("locked"));
            std::this_thread::sleep_for(std::chrono::milliseconds(args[2].toInt()));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        return 0;
    }
    std::fprintf(stderr, "usage: kesto_data_file_helper open ROOT | open-as-nobody ROOT | exclusive FILE MS | hold-open FILE\n");
    return 2;
}
