// The report documents: each statement as an A4 PDF with the business's header on page 1 and
// the closing line at the foot of the last page. Nothing is computed here; records print as
// they come.
//
// Each call writes "<Downloads>/<file name>" (Documents when there is no Downloads folder),
// opens it with its default application and returns that path. A logo that cannot be decoded,
// or a file that cannot be written, throws AppException.
#pragma once

#include "core/database/app_database.h"
#include "features/reports/data/report_models.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kesto {

// A finished document and the name it is saved under.
struct ReportPdf {
    QByteArray bytes;
    QString fileName;
};

class ReportsPdfService {
public:
    static std::optional<QString> generateTrialBalance(const Company& company, const TrialBalanceReport& report,
                                                       const QString& currency);
    static std::optional<QString> generateProfitLoss(const Company& company, const ProfitLossReport& report,
                                                     const QString& currency);
    static std::optional<QString> generateBalanceSheet(const Company& company, const BalanceSheetReport& report,
                                                       const QString& currency);
    static std::optional<QString> generateCashFlow(const Company& company, const CashFlowReport& report,
                                                   const QString& currency);
    static std::optional<QString> generateInventoryReport(const Company& company, const InventoryReport& report,
                                                          const QString& currency);
    static std::optional<QString> generateSingleProductReport(const Company& company,
                                                              const ProductSalesReport& product,
                                                              const QString& currency, const QString& fromDate,
                                                              const QString& toDate);

    // The documents alone, built from plain values: safe to run on a worker thread.
    static ReportPdf trialBalanceDocument(const Company& company, const TrialBalanceReport& report,
                                          const QString& currency);
    static ReportPdf profitLossDocument(const Company& company, const ProfitLossReport& report, const QString& currency);
    static ReportPdf balanceSheetDocument(const Company& company, const BalanceSheetReport& report,
                                          const QString& currency);
    static ReportPdf cashFlowDocument(const Company& company, const CashFlowReport& report, const QString& currency);
    static ReportPdf inventoryReportDocument(const Company& company, const InventoryReport& report,
                                             const QString& currency);
    static ReportPdf singleProductDocument(const Company& company, const ProductSalesReport& product,
                                           const QString& currency, const QString& fromDate, const QString& toDate);

    // Saving in two steps, so the writing can leave the UI thread and the opening need not:
    // writeFile saves the bytes where the user finds them and answers the path; open hands that
    // file to its default application and answers the path again.
    static QString writeFile(const ReportPdf& pdf);
    static std::optional<QString> open(const QString& path);

    // "product_report_<name with every char but [A-Za-z0-9_] as _>_<from>.pdf"
    static QString productFileName(const QString& productName, const QString& fromDate);

private:
    static std::optional<QString> saveAndShare(const ReportPdf& pdf);
};

}  // namespace kesto
