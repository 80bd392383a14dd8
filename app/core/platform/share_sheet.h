// Handing a finished document to the user. On Linux there is no share sheet: the file is
// written to the temporary folder and opened with its default application.
#pragma once

#include <QByteArray>
#include <QString>

namespace kesto {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool shareFile(const QString& path, const QString& subject = {}) = 0;
    virtual bool shareBytes(const QByteArray& bytes, const QString& fileName, const QString& subject = {}) = 0;
};

}  // namespace kesto
