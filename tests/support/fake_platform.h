// In-memory fakes of every native plugin, so that logic and screen tests run with no D-Bus,
// keychain, camera, printer or display. Each fake records what it was asked to do.
#pragma once

#include "core/platform/platform.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <memory>
#include <optional>

namespace kesto::testing {

class FakeSecureStore : public SecureStore {
public:
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;
    QFuture<void> removeAll() override;

    QMap<QString, QString> values;
    // Every key ever written, removed or not.
    QSet<QString> written;
    // As when the real store's index of written keys is gone: removeAll() finds nothing.
    bool indexLost = false;
    // When set, every operation fails with this error (code, message).
    std::optional<SecureStoreError> failWith;
    // When true, answers arrive on a later turn of the event loop, as the keychain's do, so
    // callers really suspend. The operation itself takes effect at once.
    bool deferred = false;

private:
    template <typename T>
    QFuture<T> answer(QFuture<T> ready);
};

class FakePreferencesStore : public PreferencesStore {
public:
    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override { values.insert(key, value); }
    bool contains(const QString& key) const override { return values.contains(key); }
    void remove(const QString& key) override { values.remove(key); }
    void clear() override { values.clear(); }

    QMap<QString, QVariant> values;
};

class FakeFileDialogs : public FileDialogs {
public:
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& allowedExtensions) override;
    std::optional<QString> openFile(const QString& title, const QStringList& allowedExtensions) override;
    std::optional<QString> pickImage(const QString& title) override;

    // Answers handed out in order; an empty queue answers "cancelled".
    std::deque<std::optional<QString>> answers;
    struct Call {
        QString kind, title, suggestedName;
        QStringList extensions;
    };
    QList<Call> calls;

private:
    std::optional<QString> next();
};

class FakeLocalNotifications : public LocalNotifications {
    Q_OBJECT
public:
    bool initialize() override { return initializeSucceeds; }
    void show(int id, const QString& title, const QString& body, const QString& payload) override;
    void close(int id) override;
    std::optional<QString> launchPayload() const override { return launch; }
    void tap(const QString& payload) { emit tapped(payload); }

    struct Shown {
        int id;
        QString title, body, payload;
    };
    bool initializeSucceeds = true;
    std::optional<QString> launch;
    QList<Shown> shown;      // every show, in order
    QHash<int, Shown> open;  // what is on screen now
    QList<int> closed;
};

class FakeBarcodeCamera : public BarcodeCamera {
    Q_OBJECT
public:
    bool isAvailable() const override { return available; }
    // Like a real camera, it tells what it supports only once it runs.
    void start() override {
        running = available;
        if (running) emit started();
    }
    void stop() override { running = false; }
    bool torchSupported() const override { return running && torch; }
    void setTorch(bool on) override { torchOn = on; }
    int cameraCount() const override { return available ? cameras : 0; }
    void switchCamera() override { ++switches; }
    void pushFrame(const QImage& image) { emit frameReady(image); }

    bool available = false;
    bool running = false;
    bool torch = false;
    bool torchOn = false;
    int cameras = 1;
    int switches = 0;
};

class FakeUrlLauncher : public UrlLauncher {
public:
    bool canOpen(const QUrl&) const override { return canOpenAnswer; }
    bool open(const QUrl& url) override {
        opened.append(url);
        return openAnswer;
    }
    bool canOpenAnswer = true;
    bool openAnswer = true;
    QList<QUrl> opened;
};

class FakePrinting : public Printing {
public:
    // Paints into a PDF in memory so a test can check the document really rendered.
    bool print(const QString& jobName, const QPageSize& pageSize, const PaintFn& paint) override;
    bool accept = true;
    // A printer that fails after the dialog was accepted, with this message.
    std::optional<QString> failure;
    QStringList jobs;
    QList<QByteArray> documents;
};

class FakeShareSheet : public ShareSheet {
public:
    bool shareFile(const QString& path, const QString& subject = {}) override;
    // False: no application opens files of that kind here.
    bool opens = true;
    struct Shared {
        QString path, fileName, subject;
        QByteArray bytes;
    };
    QList<Shared> shared;
};

class FakeClipboard : public Clipboard {
public:
    void setText(const QString& text) override { value = text; }
    QString text() const override { return value; }
    QString value;
};

class FakeDirectories : public Directories {
public:
    explicit FakeDirectories(const QString& root);
    QString documents() const override { return documentsPath; }
    QString temporary() const override { return temporaryPath; }
    std::optional<QString> downloads() const override;

    QString documentsPath, temporaryPath, downloadsPath;
    bool downloadsAvailable = true;
};

class FakeProcessExit : public ProcessExit {
public:
    void exit(int code) override { codes.append(code); }
    QList<int> codes;
};

class FakeClock : public Clock {
public:
    QDateTime now() const override { return current; }
    // Moving `current` forward is time passing, so the monotonic count follows it; moving it
    // back, or jumpWallClock, is the user setting the clock, which the count ignores.
    qint64 monotonicMs() const override {
        const qint64 passed = m_seen.msecsTo(current);
        if (passed > 0) m_elapsed += passed;
        m_seen = current;
        return m_elapsed;
    }
    void jumpWallClock(qint64 ms) {
        monotonicMs();
        current = current.addMSecs(ms);
        m_seen = current;
    }
    QDateTime current = QDateTime(QDate(2026, 6, 15), QTime(10, 0));

private:
    mutable QDateTime m_seen = current;
    mutable qint64 m_elapsed = 0;
};

class FakeAppLifecycle : public AppLifecycle {
    Q_OBJECT
public:
    bool isPaused() const override { return pausedNow; }
    void pause() { pausedNow = true; emit paused(); }
    void resume() { pausedNow = false; emit resumed(); }
    bool pausedNow = false;
};

// All fakes, registered with Platform by installFakePlatform.
struct FakePlatform {
    std::shared_ptr<FakeSecureStore> secureStore;
    std::shared_ptr<FakePreferencesStore> preferences;
    std::shared_ptr<FakeFileDialogs> fileDialogs;
    std::shared_ptr<FakeLocalNotifications> notifications;
    std::shared_ptr<FakeBarcodeCamera> barcodeCamera;
    std::shared_ptr<FakeUrlLauncher> urlLauncher;
    std::shared_ptr<FakePrinting> printing;
    std::shared_ptr<FakeShareSheet> shareSheet;
    std::shared_ptr<FakeClipboard> clipboard;
    std::shared_ptr<FakeDirectories> directories;
    std::shared_ptr<FakeProcessExit> processExit;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<FakeAppLifecycle> lifecycle;
};

// Registers a fresh set of fakes; folders live under root (Documents, Downloads, tmp).
FakePlatform installFakePlatform(const QString& root);

}  // namespace kesto::testing
