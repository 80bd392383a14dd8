// Handing a finished document to the user. On Linux there is no share sheet: the file, saved
// where its user finds it (core/services/document_files.h), is opened with its default
// application; false when none opened it.
#pragma once

#include <QString>

namespace kesto {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool shareFile(const QString& path, const QString& subject = {}) = 0;
};

}  // namespace kesto
