/*
 * Each operation wraps one QtKeychain job in a QFuture: the method starts a promise, hands it to
 * the job's finished handler and returns the future, which the handler completes with a result or
 * a SecureStoreError. Beside the keychain, an INI index lists the written key names under the
 * service name, and removeAll works from that list alone. A name enters the index before its write
 * starts and leaves it only after the keychain reports the entry deleted or absent, so a failed
 * write or delete still leaves the name for removeAll to try.
 */
#include "core/platform/qt/qt_secure_store.h"

#include <QCoreApplication>
#include <QPromise>
#include <QSettings>
#include <qt6keychain/keychain.h>

#include <memory>

namespace kesto {
namespace {

// Opened anew for each use; the QSettings destructor writes pending changes out, so callers need
// no sync. QSettings cannot be copied or moved, so it has to be returned as an unnamed temporary.
QSettings keyIndex() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QStringLiteral("secure_store_index"));
}

SecureStoreError errorOf(const QKeychain::Job& job) {
    return SecureStoreError(static_cast<int>(job.error()), job.errorString());
}

// The job must outlive the method that starts it, so it is on the heap and deletes itself after
// finishing; handlers take what they need before they return.
template <typename JobT>
JobT* makeJob(const QString& service, const QString& key) {
    auto* job = new JobT(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

}  // namespace

QtSecureStore::QtSecureStore(QString serviceName) : m_service(std::move(serviceName)) {}

QFuture<std::optional<QString>> QtSecureStore::read(const QString& key) {
    // QPromise cannot be copied; the shared pointer lets the handler keep it alive after this
    // method has returned.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    auto future = promise->future();
    promise->start();
    auto* job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* j) {
        auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (j->error() == QKeychain::NoError) {
            promise->addResult(std::optional<QString>(readJob->textData()));
        } else if (j->error() == QKeychain::EntryNotFound) {
            // A missing entry is an answer, not an error: only other failures reach the caller as
            // an exception.
            promise->addResult(std::optional<QString>());
        } else {
            promise->setException(std::make_exception_ptr(errorOf(*j)));
        }
        promise->finish();
    });
    job->start();
    return future;
}

QFuture<void> QtSecureStore::write(const QString& key, const QString& value) {
    auto promise = std::make_shared<QPromise<void>>();
    auto future = promise->future();
    promise->start();
    // Recorded before the job runs: if the program ends between the write and its reply, the name
    // is already listed.
    remember(key, true);
    auto* job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* j) {
        if (j->error() != QKeychain::NoError) promise->setException(std::make_exception_ptr(errorOf(*j)));
        promise->finish();
    });
    job->start();
    return future;
}

QFuture<void> QtSecureStore::remove(const QString& key) {
    auto promise = std::make_shared<QPromise<void>>();
    auto future = promise->future();
    promise->start();
    auto* job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    QObject::connect(job, &QKeychain::Job::finished, [this, promise, key](QKeychain::Job* j) {
        // An entry that was never there counts as removed, so removing a key twice succeeds both
        // times.
        if (j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound) {
            remember(key, false);
        } else {
            promise->setException(std::make_exception_ptr(errorOf(*j)));
        }
        promise->finish();
    });
    job->start();
    return future;
}

QFuture<void> QtSecureStore::removeAll() {
    auto promise = std::make_shared<QPromise<void>>();
    auto future = promise->future();
    promise->start();
    // The list is read once, so a key written while the deletions run is not part of this call.
    const QStringList keys = knownKeys();
    if (keys.isEmpty()) {
        promise->finish();
        return future;
    }
    // Delete one after another; the first failure fails the whole call.
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [this, promise, keys, next](int index) {
        // With two keys, indexes 0 and 1 delete and index 2 ends the chain.
        if (index >= keys.size()) {
            promise->finish();
            *next = nullptr;  // break the self-reference
            return;
        }
        auto* job = makeJob<QKeychain::DeletePasswordJob>(m_service, keys.at(index));
        QObject::connect(job, &QKeychain::Job::finished, [this, promise, keys, next, index](QKeychain::Job* j) {
            // If the second of three keys fails, the first has left the index while the other two
            // stay listed, so a later call takes up from there.
            if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound) {
                promise->setException(std::make_exception_ptr(errorOf(*j)));
                promise->finish();
                *next = nullptr;
                return;
            }
            remember(keys.at(index), false);
            (*next)(index + 1);
        });
        job->start();
    };
    (*next)(0);
    return future;
}

QStringList QtSecureStore::knownKeys() const {
    auto index = keyIndex();
    return index.value(m_service).toStringList();
}

// Writes the index only when membership changes: adding a listed key or dropping an unlisted one
// leaves the file alone, and no name is listed twice.
void QtSecureStore::remember(const QString& key, bool present) const {
    auto index = keyIndex();
    QStringList keys = index.value(m_service).toStringList();
    const bool has = keys.contains(key);
    if (present && !has) keys.append(key);
    if (!present && has) keys.removeAll(key);
    if (present != has) index.setValue(m_service, keys);
}

}  // namespace kesto
