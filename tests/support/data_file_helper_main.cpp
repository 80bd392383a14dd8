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
//   burst ROOT           opens the database in WAL mode, then saves companies "c0", "c1" ...
//                        one job each, printing "saved <id>" once each save reported done
//   create ROOT SEED     creates businesses until the limit of three, with a secure store kept
//                        in ROOT/secure.json (written through before each write reports done);
//                        SEED spaces the steps. Prints "created <company id>" after each
#include "core/database/app_database.h"
#include "core/database/data_file_problem.h"
#include "core/database/database_path.h"
#include "core/platform/platform.h"
#include "core/platform/qt/qt_desktop_services.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "core/utils/task_future.h"
#include "features/onboarding/data/business_creation.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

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

// The secure store as one JSON file, each write on disk before it reports done.
class FileSecureStore : public kesto::SecureStore {
public:
    explicit FileSecureStore(QString path) : m_path(std::move(path)) {}
    QFuture<std::optional<QString>> read(const QString& key) override {
        const QJsonObject all = load();
        if (!all.contains(key)) return QtFuture::makeReadyFuture(std::optional<QString>());
        return QtFuture::makeReadyFuture(std::optional<QString>(all.value(key).toString()));
    }
    QFuture<void> write(const QString& key, const QString& value) override {
        QJsonObject all = load();
        all.insert(key, value);
        save(all);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> remove(const QString& key) override {
        QJsonObject all = load();
        all.remove(key);
        save(all);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> removeAll() override {
        save({});
        return QtFuture::makeReadyFuture();
    }

private:
    QJsonObject load() const {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    void save(const QJsonObject& all) const {
        QSaveFile f(m_path);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
        if (!f.commit()) std::abort();
    }
    QString m_path;
};

template <typename T>
T wait(QFuture<T> future) {
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

void burst(const QString& root) {
    kesto::Platform::setDirectories(std::make_shared<HelperDirectories>(root));
    auto* db = new kesto::AppDatabase;
    wait(db->run([](kesto::Connection& c) { c.execute(QStringLiteral("PRAGMA journal_mode = WAL")); }));
    for (int i = 0; i < 100000; ++i) {
        const QString id = QStringLiteral("c%1").arg(i);
        wait(db->run([db, id](kesto::Connection& c) {
            c.insert(db->companies(),
                     kesto::CompaniesCompanion::insert({.id = id, .name = id, .createdAt = QStringLiteral("2026-06-15T10:00:00.000")}));
        }));
        say(QStringLiteral("saved ") + id);
    }
}

void createBusinesses(const QString& root, quint32 seed) {
    kesto::Platform::setDirectories(std::make_shared<HelperDirectories>(root));
    kesto::Platform::setSecureStore(std::make_shared<FileSecureStore>(root + QStringLiteral("/secure.json")));
    kesto::Platform::setClock(std::make_shared<kesto::SystemClock>());
    kesto::CellContainer cells;
    QRandomGenerator random(seed);
    for (int i = 0; i < 3; ++i) {
        kesto::NewBusiness business;
        business.name = QStringLiteral("Shop %1").arg(i);
        // Moves the steps against the kill, differently for every seed.
        for (int spin = int(random.bounded(20000u)); spin > 0; --spin) QCoreApplication::processEvents();
        const kesto::CreatedBusiness created = wait(kesto::toFuture(kesto::createBusiness(cells, business)));
        say(QStringLiteral("created ") + created.companyId);
    }
    say(QStringLiteral("done"));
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
    if (mode == QStringLiteral("burst") && args.size() == 2) {
        say(QStringLiteral("open"));
        burst(args[1]);
        return 0;
    }
    if (mode == QStringLiteral("create") && args.size() == 3) {
        say(QStringLiteral("creating"));
        createBusinesses(args[1], args[2].toUInt());
        waitForStdinToClose();
        return 0;
    }
    std::fprintf(stderr, "usage: kesto_data_file_helper open ROOT | open-as-nobody ROOT | exclusive FILE MS | hold-open FILE | "
                         "burst ROOT | create ROOT SEED\n");
    return 2;
}
