// Printing through the system print dialog. The document paints itself onto whatever paged
// device it is given, set to 72 dpi (one unit is one point), so one layout serves PDF and printer.
#pragma once

#include <QPagedPaintDevice>
#include <QPageSize>
#include <QString>
#include <functional>

namespace kesto {

class Printing {
public:
    virtual ~Printing() = default;
    using PaintFn = std::function<void(QPagedPaintDevice& device)>;
    // Shows the print dialog; returns false when the user cancels, true once printed. A printer
    // that fails throws AppException with what went wrong, so it is never taken for a cancel.
    virtual bool print(const QString& jobName, const QPageSize& pageSize, const PaintFn& paint) = 0;
};

}  // namespace kesto
