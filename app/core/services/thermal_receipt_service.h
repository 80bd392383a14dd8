// Point-of-sale receipts for 58 mm and 80 mm thermal rolls: one page as wide as the roll and as
// tall as its content, black on white, ending in a Code 128 barcode of the invoice number.
// One layout paints the PDF, the printer and the preview.
#pragma once

#include "core/database/app_database.h"
#include "core/pdf/block_flow.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace kesto {

enum class ThermalRollSize { mm58, mm80 };

struct ThermalRollMetrics {
    double pageWidth, margin;
    double titleSize, totalSize, bodySize, itemSize, smallSize, tinySize;
    double logoBox, barcodeHeight, barcodeWidth;
    QString label;  // "58mm" / "80mm"

    static ThermalRollMetrics of(ThermalRollSize size);
};

// A laid-out receipt, not yet written anywhere.
class ThermalReceipt {
public:
    ThermalReceipt(ThermalRollMetrics metrics, std::vector<std::unique_ptr<PdfBlock>> blocks);
    ThermalReceipt(const ThermalReceipt&) = delete;
    ThermalReceipt& operator=(const ThermalReceipt&) = delete;

    const ThermalRollMetrics& metrics() const { return m_metrics; }
    // Points: the roll width and the content's height with both margins.
    QSizeF pageSize() const { return {m_metrics.pageWidth, m_height}; }
    // Paints at the painter's origin in points.
    void paint(QPainter& p) const;
    // Onto a PDF writer or printer at 72 dots per inch; sets the page to pageSize(), no margins.
    void paint(QPagedPaintDevice& device) const;
    QByteArray toPdf(const QString& title) const;

private:
    ThermalRollMetrics m_metrics;
    std::vector<std::unique_ptr<PdfBlock>> m_blocks;
    std::vector<double> m_heights;
    double m_height = 0;
};

class ThermalReceiptService {
public:
    static QFuture<std::shared_ptr<ThermalReceipt>> generateThermalDocument(
        const std::optional<BankAccount>& bankAccount, const Company& company, const Customer& customer,
        const Invoice& invoice, const QList<InvoiceLine>& lines, ThermalRollSize size);
    // The print dialog, with the receipt as its document; finishes when the dialog does
    // (cancelling is not a failure).
    static QFuture<void> printReceipt(const std::optional<BankAccount>& bankAccount, const Company& company,
                                      const Customer& customer, const Invoice& invoice,
                                      const QList<InvoiceLine>& lines, ThermalRollSize size);
    // The PDF saved as fileName() where its user finds it and opened; answers its path.
    static QFuture<QString> shareReceipt(const std::optional<BankAccount>& bankAccount, const Company& company,
                                         const Customer& customer, const Invoice& invoice,
                                         const QList<InvoiceLine>& lines, ThermalRollSize size);

    static std::shared_ptr<ThermalReceipt> build(const std::optional<BankAccount>& bankAccount, const Company& company,
                                                 const Customer& customer, const Invoice& invoice,
                                                 const QList<InvoiceLine>& lines, ThermalRollSize size);
    // "Receipt_" + number + "_" + "58mm"/"80mm"; the file name adds ".pdf".
    static QString jobName(const QString& invoiceNumber, ThermalRollSize size);
    static QString fileName(const QString& invoiceNumber, ThermalRollSize size);
};

}  // namespace kesto
