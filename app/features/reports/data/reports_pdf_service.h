// The report documents: each statement as an A4 PDF with the business's header on page 1 and
// the closing line at the foot of the last page. Nothing is computed here; records print as
// they come.
//
// Each call writes "<Downloads>/<file name>" and returns that path; without a Downloads folder
// the file goes to the temporary folder and the share sheet, and the result is none. A logo
// that cannot be decoded, or a file that cannot be written, throws AppException.
#pragma once

#include "core/database/app_database.h"
#include "features/reports/data/report_models.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kesto {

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

    // "product_report_<name with every char but [A-Za-z0-9_] as _>_<from>.pdf"
    static QString productFileName(const QString& productName, const QString& fromDate);

private:
    static std::optional<QString> saveAndShare(const QByteArray& pdf, const QString& fileName);
};

}  // namespace kesto
