/*
 * Stands in for the platform services with objects whose public fields a test sets before a call
 * and reads after it. Secure store calls act on the map at once and pass their future through
 * answer(), which hands it back as it is or delays it by a turn of the event loop. Dialog calls
 * log themselves and draw from one shared queue, while printing and sharing keep the bytes they
 * were given. installFakePlatform() builds the set, registers it with Platform and returns the
 * same shared pointers.
 */
#include "fake_platform.h"

#include "core/utils/app_exception.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QFuture>
#include <QPromise>
#include <QTimer>

namespace kesto::testing {
namespace {

template <typename T>
QFuture<T> ready(T value) {
    return QtFuture::makeReadyFuture(std::move(value));
}

QFuture<void> readyVoid() { return QtFuture::makeReadyFuture(); }

// Nothing is thrown here: the error travels as an exception_ptr, and result() or waitForFinished()
// on the returned future rethrows it in the caller.
template <typename T>
QFuture<T> failed(const SecureStoreError& error) {
    QPromise<T> promise;
    auto future = promise.future();
    promise.start();
    promise.setException(std::make_exception_ptr(error));
    promise.finish();
    return future;
}

}  // namespace

// With deferred set, the caller gets a new future that ends only when a zero timer fires, so that
// mode needs a running event loop.
template <typename T>
QFuture<T> FakeSecureStore::answer(QFuture<T> done) {
    if (!deferred) return done;
    // Shared because the callback outlives this call and a QPromise cannot be copied.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QTimer::singleShot(0, [promise, done]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                // A void future has no result to fetch, but waiting on it still rethrows a stored
                // error, so the catch below serves both branches.
                done.waitForFinished();
            } else {
                promise->addResult(done.result());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QFuture<std::optional<QString>> FakeSecureStore::read(const QString& key) {
    if (failWith) return answer(failed<std::optional<QString>>(*failWith));
    // A missing key is a successful answer holding nullopt, while a key stored with an empty
    // string gives an optional that has a value.
    if (!values.contains(key)) return answer(ready(std::optional<QString>()));
    return answer(ready(std::optional<QString>(values.value(key))));
}

QFuture<void> FakeSecureStore::write(const QString& key, const QString& value) {
    // Tested before the map is touched, here and in the removals, so a failing store leaves values
    // and written as they were.
    if (failWith) return answer(failed<void>(*failWith));
    values.insert(key, value);
    written.insert(key);
    return answer(readyVoid());
}

QFuture<void> FakeSecureStore::remove(const QString& key) {
    if (failWith) return answer(failed<void>(*failWith));
    values.remove(key);
    return answer(readyVoid());
}

QFuture<void> FakeSecureStore::removeAll() {
    if (failWith) return answer(failed<void>(*failWith));
    // The call reports success even when the values stay, so the caller gets no sign that entries
    // remain.
    if (!indexLost) values.clear();
    return answer(readyVoid());
}

QVariant FakePreferencesStore::value(const QString& key, const QVariant& fallback) const {
    return values.value(key, fallback);
}

// Takes the front answer whichever dialog asks, so answers must be queued in the order the dialogs
// open. With a path and then a nullopt queued, the first dialog gets the path, the second is
// cancelled, and so is a third, because the queue is empty by then.
std::optional<QString> FakeFileDialogs::next() {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> FakeFileDialogs::saveFile(const QString& title, const QString& suggestedName,
                                                 const QStringList& allowedExtensions) {
    // Logged before the answer is drawn, so a cancelled dialog still appears in calls.
    calls.append({QStringLiteral("save"), title, suggestedName, allowedExtensions});
    return next();
}

std::optional<QString> FakeFileDialogs::openFile(const QString& title, const QStringList& allowedExtensions) {
    calls.append({QStringLiteral("open"), title, QString(), allowedExtensions});
    return next();
}

std::optional<QString> FakeFileDialogs::pickImage(const QString& title) {
    calls.append({QStringLiteral("image"), title, QString(), {}});
    return next();
}

void FakeLocalNotifications::show(int id, const QString& title, const QString& body, const QString& payload) {
    Shown s{id, title, body, payload};
    // Showing id 7 twice leaves two entries in shown but only the second in open, which is keyed
    // by id.
    shown.append(s);
    open.insert(id, s);
}

void FakeLocalNotifications::close(int id) {
    // Recorded even when no notification with this id is open.
    closed.append(id);
    open.remove(id);
}

bool FakePrinting::print(const QString& jobName, const QPageSize& pageSize, const PaintFn& paint) {
    // The name is kept whatever follows, so a refused or failed job adds to jobs but not to
    // documents, and the two lists then differ in length.
    jobs.append(jobName);
    // Tested before failure: a declined dialog returns false even when a failure message is set.
    if (!accept) return false;
    if (failure) throw AppException(*failure);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer has a scope of its own so that it is destroyed, and the PDF complete in
        // bytes, before the copy is appended below.
        QPdfWriter writer(&buffer);
        writer.setPageSize(pageSize);
        // With no margins and 72 dots per inch, one painter unit is one point measured from the
        // page corner; an A4 page is about 595 by 842 units.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        paint(writer);
    }
    documents.append(bytes);
    return true;
}

// Reads the file during the call, so the recorded bytes outlive its deletion. A file that cannot
// be opened is still recorded, with empty bytes, and the result depends on opens alone.
bool FakeShareSheet::shareFile(const QString& path, const QString& subject) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    shared.append({path, QFileInfo(path).fileName(), subject, bytes});
    return opens;
}

FakeDirectories::FakeDirectories(const QString& root)
    : documentsPath(root + QStringLiteral("/Documents")),
      temporaryPath(root + QStringLiteral("/tmp")),
      downloadsPath(root + QStringLiteral("/Downloads")) {
    QDir().mkpath(documentsPath);
    QDir().mkpath(temporaryPath);
    QDir().mkpath(downloadsPath);
}

std::optional<QString> FakeDirectories::downloads() const {
    // Hides only the path; the folder made by the constructor stays on disk.
    if (!downloadsAvailable) return std::nullopt;
    return downloadsPath;
}

FakePlatform installFakePlatform(const QString& root) {
    // The initialisers are positional and must follow the field order of FakePlatform.
    FakePlatform f{
        std::make_shared<FakeSecureStore>(),     std::make_shared<FakePreferencesStore>(),
        std::make_shared<FakeFileDialogs>(),     std::make_shared<FakeLocalNotifications>(),
        std::make_shared<FakeBarcodeCamera>(),   std::make_shared<FakeUrlLauncher>(),
        std::make_shared<FakePrinting>(),        std::make_shared<FakeShareSheet>(),
        std::make_shared<FakeClipboard>(),       std::make_shared<FakeDirectories>(root),
        std::make_shared<FakeProcessExit>(),     std::make_shared<FakeClock>(),
        std::make_shared<FakeAppLifecycle>(),
    };
    Platform::setSecureStore(f.secureStore);
    Platform::setPreferences(f.preferences);
    Platform::setFileDialogs(f.fileDialogs);
    Platform::setNotifications(f.notifications);
    Platform::setBarcodeCamera(f.barcodeCamera);
    Platform::setUrlLauncher(f.urlLauncher);
    Platform::setPrinting(f.printing);
    Platform::setShareSheet(f.shareSheet);
    Platform::setClipboard(f.clipboard);
    Platform::setDirectories(f.directories);
    Platform::setProcessExit(f.processExit);
    Platform::setClock(f.clock);
    Platform::setLifecycle(f.lifecycle);
    return f;
}

}  // namespace kesto::testing
