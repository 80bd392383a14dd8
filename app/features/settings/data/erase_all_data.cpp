#include "features/settings/data/erase_all_data.h"

#include "core/database/app_database.h"
#include "core/platform/preferences_store.h"
#include "core/platform/secure_store.h"
#include "core/services/cloud_sync_service.h"
#include "features/auth/data/account_service.h"
#include "features/auth/data/pin_lock_service.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFile>
#include <exception>

namespace kesto {

namespace {

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SecureStoreError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

QStringList programSecretKeys() {
    return {PinLockService::pinKey,
            AccountService::savedAccountsKey,
            AccountService::activeAccountIdKey,
            CloudSyncService::accessTokenKey,
            CloudSyncService::refreshTokenKey,
            CloudSyncService::userEmailKey,
            CloudSyncService::desktopPasswordKey,
            CloudSyncService::companyIdKey,
            CloudSyncService::lastSyncAtKey,
            CloudSyncService::customBaseUrlKey,
            CloudSyncService::deviceIdKey};
}

QCoro::Task<QStringList> eraseAllData(EraseSteps steps) {
    QStringList failures;
    auto fail = [&failures](const QString& what, const QString& why) {
        qWarning().noquote() << "[EraseAllData]" << what << "failed:" << why;
        failures << what + QStringLiteral(": ") + why;
    };

    if (steps.stopSync) {
        try {
            QFuture<void> stopping = steps.stopSync();
            co_await stopping;
        } catch (...) {
            fail(QStringLiteral("Stopping the sync"), describe(std::current_exception()));
        }
    }

    bool closed = false;
    if (steps.database) {
        try {
            QFuture<void> closing = steps.database->close();
            co_await closing;
            closed = true;
        } catch (...) {
            fail(QStringLiteral("Closing the database"), describe(std::current_exception()));
        }
    }

    // An open connection would keep writing into a deleted file (or recreate it).
    if (closed || !steps.database) {
        try {
            // (No co_await inside a conditional expression: GCC 12 miscompiles it.)
            QString path;
            if (steps.databaseFile) {
                QFuture<QString> naming = steps.databaseFile();
                path = co_await naming;
            }
            if (!path.isEmpty()) {
                for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                            path + QStringLiteral("-journal")}) {
                    if (QFile::exists(file) && !QFile::remove(file))
                        fail(QStringLiteral("Deleting ") + file, QStringLiteral("the file could not be removed"));
                }
            }
        } catch (...) {
            fail(QStringLiteral("Deleting the database file"), describe(std::current_exception()));
        }
    } else {
        fail(QStringLiteral("Deleting the database file"), QStringLiteral("the database could not be closed"));
    }

    if (steps.preferences) {
        try {
            steps.preferences->clear();
        } catch (...) {
            fail(QStringLiteral("Clearing the preferences"), describe(std::current_exception()));
        }
    }

    if (steps.secrets) {
        for (const QString& key : programSecretKeys()) {
            try {
                QFuture<void> removing = steps.secrets->remove(key);
                co_await removing;
            } catch (...) {
                fail(QStringLiteral("Removing the secret ") + key, describe(std::current_exception()));
            }
        }
        // Anything else the store remembers having written.
        try {
            QFuture<void> removingAll = steps.secrets->removeAll();
            co_await removingAll;
        } catch (...) {
            fail(QStringLiteral("Removing the remaining secrets"), describe(std::current_exception()));
        }
    }
    co_return failures;
}

}  // namespace kesto
