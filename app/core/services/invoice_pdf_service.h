// The A4 invoice in one of the ten colour templates. One layout paints the PDF file, the
// printer and the on-screen preview; the service then saves the file where its user finds it
// (Downloads, else Documents), opens it and answers its path.
#pragma once

#include "core/database/app_database.h"
#include "core/pdf/block_flow.h"
#include "core/services/invoice_template.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <memory>
#include <optional>

namespace kesto {

class InvoicePdfService {
public:
    static QFuture<std::optional<QString>> generateAndSendInvoice(const Company& company, const Customer& customer,
                                                                  const Invoice& invoice,
                                                                  const QList<InvoiceLine>& lines,
                                                                  const std::optional<BankAccount>& bankAccount,
                                                                  InvoiceTemplate invoiceTemplate);

    // The laid-out document: paint() it onto a PDF writer or printer, or paintPage() one page.
    static std::unique_ptr<BlockFlow> layout(const Company& company, const Customer& customer, const Invoice& invoice,
                                             const QList<InvoiceLine>& lines,
                                             const std::optional<BankAccount>& bankAccount,
                                             InvoiceTemplate invoiceTemplate);
    static QByteArray renderPdf(const Company& company, const Customer& customer, const Invoice& invoice,
                                const QList<InvoiceLine>& lines, const std::optional<BankAccount>& bankAccount,
                                InvoiceTemplate invoiceTemplate);

    // "invoice_" + number + ".pdf", the number reduced to safe characters.
    static QString fileName(const QString& invoiceNumber);

    // The fill of the "TOTAL DUE:" box and the text colour that reads on it.
    static QColor totalBoxFill(const TemplateStyle& style);
    static QColor totalBoxText(const TemplateStyle& style);
};

}  // namespace kesto
