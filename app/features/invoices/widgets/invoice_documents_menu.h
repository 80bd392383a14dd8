// The invoice's documents: the share sheet (A4 PDF, 58 mm or 80 mm slip) and the print sheet
// (58 mm or 80 mm receipt), and the three operations they start. Sharing is one at a time:
// a second request while one runs is ignored; printing does not wait for it.
#pragma once

#include "core/services/thermal_receipt_service.h"
#include "shared/widgets/tap_surface.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kesto {

class BottomSheet;
class CellContainer;
struct InvoiceDocumentData;

class InvoiceDocumentsMenu : public QObject {
    Q_OBJECT
public:
    // Reads the invoice's rows afresh for each operation (the company id is the current one's).
    using Loader = std::function<QFuture<InvoiceDocumentData>(const QString& companyId)>;

    // `screen` shows the messages and owns this object; the default loader reads the stored rows.
    InvoiceDocumentsMenu(CellContainer& cells, QWidget* screen, QString invoiceId, Loader loader = {});

    bool isSharing() const { return m_sharing; }

    BottomSheet* showShareFormatSheet();
    BottomSheet* showPrintOptionsSheet();

    QCoro::Task<> shareInvoiceA4();
    QCoro::Task<> shareThermalReceipt(ThermalRollSize size);
    QCoro::Task<> printReceipt(ThermalRollSize size);

signals:
    void sharingChanged(bool sharing);

private:
    void setSharing(bool sharing);
    struct Rows;
    QCoro::Task<Rows> read();

    CellContainer& m_cells;
    QPointer<QWidget> m_screen;
    QString m_invoiceId;
    Loader m_loader;
    bool m_sharing = false;
};

// One tappable row of a documents sheet: tinted glyph, bold title, small subtitle, chevron.
class DocumentSheetTile : public TapSurface {
    Q_OBJECT
public:
    DocumentSheetTile(int glyph, QColor color, QString title, QString subtitle, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QSize sizeHint() const override { return {420, 72}; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_glyph;
    QColor m_color;
    QString m_title, m_subtitle;
};

}  // namespace kesto
