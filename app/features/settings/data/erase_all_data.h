// Empties this device of the program's data: the database file, every preference and every
// secret the program keeps. Used by the settings hub and the account-deletion page, which end
// the process with exit code 0 afterwards whatever this reports.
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
    std::shared_ptr<AppDatabase> database;
    PreferencesStore* preferences = nullptr;
    SecureStore* secrets = nullptr;
    // Ends a sync that may be running, so it cannot write the file or the session back.
    std::function<QFuture<void>()> stopSync;
    // The database file to delete (normally BackupService::getDbFile()).
    std::function<QFuture<QString>()> databaseFile;
};

// Every secure-store key this program writes, by name: the keychain cannot be listed, and the
// store's own index of written keys may be lost.
QStringList programSecretKeys();

// Runs the erase; the result lists what could not be removed (empty when everything went).
QCoro::Task<QStringList> eraseAllData(EraseSteps steps);

}  // namespace kesto
