// Empties this device of the program's data: the database file, every preference and every
// secret the program keeps (secretKeys::all()). Used by the settings hub and the
// account-deletion page, which end the process with exit code 0 afterwards whatever this
// reports.
//
// Before anything goes, a marker file beside the database says that an erase is under way;
// it goes last, once everything else went. A start that finds it (the program was killed in
// the middle) finishes the erase before anything else reads the data.
//
// Every step runs even when an earlier one failed, so one stubborn item never leaves the PIN
// or the sync password behind; each failure is logged and comes back as a line for the user.
#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QStringList>
#include <functional>
#include <memory>

namespace kesto {

class AppDatabase;
class PreferencesStore;
class SecureStore;

struct EraseSteps {
    // The open database, closed before its file goes; null when nothing opened it yet.
    std::shared_ptr<AppDatabase> database;
    PreferencesStore* preferences = nullptr;
    SecureStore* secrets = nullptr;
    // Ends a sync that may be running (its request too), so it cannot write the file or the
    // session back.
    std::function<QFuture<void>()> stopSync;
    // The database file to delete (normally BackupService::getDbFile()).
    std::function<QFuture<QString>()> databaseFile;
};

// The marker of an erase under way, beside the database file.
QString eraseMarkerFor(const QString& databaseFile);

// Runs the erase; the result lists what could not be removed (empty when everything went).
QCoro::Task<QStringList> eraseAllData(EraseSteps steps);

// At start, before the database is opened: when the marker is there, runs the whole erase
// again and drops the marker whatever happens (it is tried once: a later start could already
// hold new data). Resolves true when an erase was finished here.
QCoro::Task<bool> finishInterruptedErase(EraseSteps steps);

}  // namespace kesto
