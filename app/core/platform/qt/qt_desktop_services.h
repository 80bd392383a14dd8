// The small desktop services: URL opener, share stand-in, clipboard, folders, exit, clock.
#pragma once

#include "core/platform/clipboard.h"
#include "core/platform/clock.h"
#include "core/platform/directories.h"
#include "core/platform/process_exit.h"
#include "core/platform/share_sheet.h"
#include "core/platform/url_launcher.h"

namespace kesto {

class QtUrlLauncher : public UrlLauncher {
public:
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;
};

class QtShareSheet : public ShareSheet {
public:
    bool shareFile(const QString& path, const QString& subject = {}) override;
};

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
};

// Creates the folder (mode 0700) or makes an existing one 0700, and returns the path. Throws
// std::runtime_error when the name is taken by a link, a file or another user's folder.
QString ensurePrivateFolder(const QString& path);

// temporary(): a private folder under the user's cache folder, never the shared temporary one.
class QtDirectories : public Directories {
public:
    QString documents() const override;
    QString temporary() const override;
    std::optional<QString> downloads() const override;
};

class QtProcessExit : public ProcessExit {
public:
    void exit(int code) override;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace kesto
