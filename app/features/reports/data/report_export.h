// Saving a report document without holding up the window: the document is built and written
// on a worker thread (a large inventory report takes a while); a file that must go to the share
// sheet is handed over on the UI thread.
//
//   std::optional<QString> path = co_await exportReportPdf(
//       [=] { return ReportsPdfService::trialBalanceDocument(company, report, currency); });
//
// Resolves with the path in Downloads, or none when the share sheet took the file (written to
// the program's private temporary folder); fails with the error met on the way.
#pragma once

#include "features/reports/data/reports_pdf_service.h"

#include <QFuture>
#include <functional>
#include <optional>

namespace kesto {

QFuture<std::optional<QString>> exportReportPdf(std::function<ReportPdf()> build);

}  // namespace kesto
