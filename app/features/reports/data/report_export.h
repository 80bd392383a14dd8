// Saving a report document without holding up the window: the document is built and written
// on a worker thread (a large inventory report takes a while) and opened on the UI thread.
//
//   std::optional<QString> path = co_await exportReportPdf(
//       [=] { return ReportsPdfService::trialBalanceDocument(company, report, currency); });
//
// Resolves with the path of the saved file (Downloads, else Documents); fails with the error
// met on the way.
#pragma once

#include "features/reports/data/reports_pdf_service.h"

#include <QFuture>
#include <functional>
#include <optional>

namespace kesto {

QFuture<std::optional<QString>> exportReportPdf(std::function<ReportPdf()> build);

}  // namespace kesto
