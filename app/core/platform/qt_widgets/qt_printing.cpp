/*
 * Shows the system print dialog for one job and lets the caller's function paint straight onto the
 * chosen printer.
 */
#include "core/platform/qt_widgets/qt_printing.h"

#include "core/utils/app_exception.h"

#include <QPrintDialog>
#include <QPrinter>

namespace kesto {

bool QtPrinting::print(const QString& jobName, const QPageSize& pageSize, const PaintFn& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageSize(pageSize);
    // No margins, so the painted document has the whole page to lay out.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(jobName);
    // Cancelling returns false before anything is painted; failures throw instead.
    if (dialog.exec() != QDialog::Accepted) return false;
    if (!printer.isValid()) throw AppException(QStringLiteral("No printer is available."));
    // Documents lay themselves out in points; Qt prints vectors, so nothing is lost at 72 dpi.
    printer.setResolution(72);
    paint(printer);
    // The state is read after painting, when errors from the job itself can show.
    if (printer.printerState() == QPrinter::Error)
        throw AppException(QStringLiteral("The printer ") + printer.printerName() + QStringLiteral(" reported an error."));
    return true;
}

}  // namespace kesto
