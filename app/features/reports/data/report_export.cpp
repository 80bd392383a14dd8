#include "features/reports/data/report_export.h"

#include "core/pdf/pdf_fonts.h"
#include "core/state/when_finished.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace kesto {

QFuture<std::optional<QString>> exportReportPdf(std::function<ReportPdf()> build) {
    try {
        // Fonts are registered once, here on the UI thread, before any worker lays out text.
        registerDocumentFonts();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<std::optional<QString>>(std::current_exception());
    }
    // The worker hands its failure over as it is: QtConcurrent would turn anything that is not
    // a QException into an anonymous one.
    struct Outcome {
        QString path;
        std::exception_ptr failure;
    };
    QFuture<Outcome> outcome = QtConcurrent::run([build = std::move(build)] {
        Outcome o;
        try {
            o.path = ReportsPdfService::writeFile(build());
        } catch (...) {
            o.failure = std::current_exception();
        }
        return o;
    });
    // Opened on the UI thread, where the desktop services live.
    return whenFinished(outcome, QCoreApplication::instance(), [](const Outcome& o) {
        if (o.failure) std::rethrow_exception(o.failure);
        return ReportsPdfService::open(o.path);
    });
}

}  // namespace kesto
