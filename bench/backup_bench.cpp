// Export and import of a 100 MB database beside OpenSSL's raw AES-256-CTR over the same bytes
// and beside a plain copy into a fresh buffer, and how long a one-row read waits behind an
// export. Each benchmark reports its throughput and the
// peak memory it added (peak_over_image: 1.0 means one image-sized buffer at the worst moment).
#include "core/database/database.h"
#include "core/database/database_path.h"
#include "core/platform/platform.h"
#include "core/services/backup_cipher.h"
#include "core/services/backup_service.h"
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <string>

using namespace kesto;

namespace {

using bench::await;
using bench::PeakMemory;

constexpr int blobCount = 100;
constexpr int blobSize = 1024 * 1024;

struct Folders : Directories {
    QString root;
    QString documents() const override { return root + "/Documents"; }
    QString temporary() const override { return root + "/tmp"; }
    std::optional<QString> downloads() const override { return root + "/Downloads"; }
};

struct FixedClock : Clock {
    QDateTime now() const override { return QDateTime(QDate(2025, 3, 7), QTime(9, 5)); }
};

struct ScriptedDialogs : FileDialogs {
    QString savePath, openPath;
    std::optional<QString> saveFile(const QString&, const QString&, const QStringList&) override { return savePath; }
    std::optional<QString> openFile(const QString&, const QStringList&) override { return openPath; }
    std::optional<QString> pickImage(const QString&) override { return std::nullopt; }
};

std::shared_ptr<Folders> folders;
std::shared_ptr<ScriptedDialogs> dialogs;

std::unique_ptr<Database> openDatabase() {
    return std::make_unique<Database>([] { return Database::Location{databaseFilePath(), {}}; }, Database::Setup{});
}

// A database of about 100 MB: one table of 1 MB blobs, written straight through SQLite.
void seedDatabase() {
    QFile::remove(databaseFilePath());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(databaseFilePath()).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; CREATE TABLE blobs (id INTEGER PRIMARY KEY, b BLOB); BEGIN;", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO blobs (b) VALUES (randomblob(?))", -1, &insert, nullptr);
    for (int i = 0; i < blobCount; ++i) {
        sqlite3_bind_int(insert, 1, blobSize);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void report(benchmark::State& state, qint64 bytes, const PeakMemory& peak) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["image_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak_added_MB"] = peak.addedMb();
    state.counters["peak_over_image"] = peak.addedMb() * 1024.0 * 1024.0 / double(bytes);
}

// The reference: EVP AES-256-CTR in place over the image, nothing else.
void BM_OpensslRawCtr(benchmark::State& state) {
    const QByteArray source = readFile(databaseFilePath());
    const QByteArrayView key = BackupCipher::backupKey();
    const QByteArray iv = BackupCipher::randomIv();
    PeakMemory peak;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray image(source.constData(), source.size());  // the same fresh buffer decrypt gets
        state.ResumeTiming();
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.constData()));
        int n = 0;
        auto* p = reinterpret_cast<unsigned char*>(image.data());
        EVP_EncryptUpdate(ctx, p, &n, p, int(image.size()));
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(image.data());
    }
    report(state, source.size(), peak);
}

// Second reference: copying the image into a freshly allocated buffer. On a machine with costly
// page faults this, not the cipher, bounds anything that must produce a new buffer.
void BM_FreshBufferCopy(benchmark::State& state) {
    const QByteArray source = readFile(databaseFilePath());
    PeakMemory peak;
    for (auto _ : state) {
        QByteArray copy(source.constData(), source.size());
        benchmark::DoNotOptimize(copy.data());
    }
    report(state, source.size(), peak);
}

void BM_CipherEncrypt(benchmark::State& state) {
    const QByteArray image = readFile(databaseFilePath());
    PeakMemory peak;
    for (auto _ : state) benchmark::DoNotOptimize(BackupCipher::encrypt(image, BackupCipher::backupKey()));
    report(state, image.size(), peak);
}

void BM_CipherDecrypt(benchmark::State& state) {
    const QByteArray backup = BackupCipher::encrypt(readFile(databaseFilePath()), BackupCipher::backupKey());
    qint64 size = 0;
    PeakMemory peak;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray copy(backup.constData(), backup.size());  // decrypt works in place on its own copy
        state.ResumeTiming();
        size = BackupCipher::decrypt(std::move(copy), BackupCipher::backupKey()).size();
    }
    report(state, size, peak);
}

// The reference for the export: the openssl command encrypting the database file into
// another file, the same cipher over the same bytes, as a user would do it by hand.
void BM_OpensslEncFileToFile(benchmark::State& state) {
    const QString out = folders->root + "/Downloads/openssl.enc";
    const QStringList arguments{"enc", "-aes-256-ctr", "-K", QString::fromLatin1(BackupCipher::backupKey().toByteArray().toHex()),
                                "-iv", QString::fromLatin1(BackupCipher::randomIv().toHex()), "-in", databaseFilePath(),
                                "-out", out};
    for (auto _ : state) {
        QProcess openssl;
        openssl.start("openssl", arguments);
        if (!openssl.waitForFinished(120000) || openssl.exitCode() != 0) {
            state.SkipWithError("openssl enc failed");
            return;
        }
    }
    report(state, QFileInfo(databaseFilePath()).size(), PeakMemory());
    QFile::remove(out);
}

// Whole export: image taken on the worker, encrypted, written through the save path.
void BM_Export(benchmark::State& state) {
    auto db = openDatabase();
    await(db->run([](Connection&) {}));
    dialogs->savePath = folders->root + "/Downloads/bench.kesto";
    const qint64 size = QFileInfo(databaseFilePath()).size();
    PeakMemory peak;
    for (auto _ : state) benchmark::DoNotOptimize(await(BackupService::exportBackup(*db)));
    report(state, size, peak);
    await(db->close());
}

// Whole import: read, decrypt, check, stage with fsync, close, rename.
void BM_Import(benchmark::State& state) {
    dialogs->openPath = folders->root + "/Downloads/bench.kesto";
    const qint64 size = QFileInfo(databaseFilePath()).size();
    {
        QFile backup(dialogs->openPath);
        backup.open(QIODevice::WriteOnly);
        backup.write(BackupCipher::encrypt(readFile(databaseFilePath()), BackupCipher::backupKey()));
    }
    PeakMemory peak;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = openDatabase();
        await(db->run([](Connection&) {}));
        state.ResumeTiming();
        benchmark::DoNotOptimize(await(BackupService::importBackup(*db)));
    }
    report(state, size, peak);
}

// How long a screen's one-row read waits while an export runs, beside the same read on an idle
// database. In WAL mode the export holds the worker only while it takes its image; in the
// rollback journal (range 0) the worker reads, encrypts and writes the whole file itself.
void BM_OneRowReadDuringExport(benchmark::State& state) {
    const bool wal = state.range(0) == 1;
    auto db = openDatabase();
    await(db->run([wal](Connection& c) { c.execute(wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE"); }));
    dialogs->savePath = folders->root + "/Downloads/bench.kesto";
    auto oneRow = [&db] {
        QElapsedTimer waited;
        waited.start();
        await(db->run([](Connection& c) { return c.select("SELECT id FROM blobs WHERE id = 1").size(); }));
        return double(waited.nsecsElapsed()) / 1e6;
    };
    double idleMax = 0, exportMax = 0;
    int reads = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) idleMax = std::max(idleMax, oneRow());
        QFuture<std::optional<QString>> exporting = BackupService::exportBackup(*db);
        while (!exporting.isFinished()) {
            exportMax = std::max(exportMax, oneRow());
            ++reads;
            QCoreApplication::processEvents();
        }
        await(exporting);
    }
    state.counters["read_wait_idle_max_ms"] = idleMax;
    state.counters["read_wait_export_max_ms"] = exportMax;
    state.counters["reads_during_export"] = double(reads) / double(state.iterations());
    await(db->run([](Connection& c) { c.execute("PRAGMA journal_mode = DELETE"); }));
    await(db->close());
}

}  // namespace

BENCHMARK(BM_OpensslRawCtr)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FreshBufferCopy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CipherEncrypt)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CipherDecrypt)->Unit(benchmark::kMillisecond)->Iterations(2);
// Export beside its reference, both in wall time (the work runs on other threads and processes).
BENCHMARK(BM_OpensslEncFileToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OneRowReadDuringExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    folders = std::make_shared<Folders>();
    folders->root = dir.path();
    for (const char* sub : {"/Documents", "/tmp", "/Downloads"}) QDir().mkpath(dir.path() + sub);
    dialogs = std::make_shared<ScriptedDialogs>();
    Platform::setDirectories(folders);
    Platform::setClock(std::make_shared<FixedClock>());
    Platform::setFileDialogs(dialogs);
    seedDatabase();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::reset();
    return 0;
}
