#pragma once

#include <QUrl>

namespace kesto {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool canOpen(const QUrl& url) const = 0;
    // Opens the URL in the external browser or default application; false on failure.
    virtual bool open(const QUrl& url) = 0;
};

}  // namespace kesto
