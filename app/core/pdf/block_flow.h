// A document as a flow of blocks down A4 pages: each block is measured for the content width
// and moved whole to a new page when it no longer fits, so long lists break between rows.
// The optional footer stands once, at the foot of the last page.
//
//   BlockFlow flow;
//   flow.add(std::make_unique<TextBlock>(...));
//   flow.setFooter(...);
//   QByteArray pdf = flow.render("Trial Balance");
//
// Units are points (1/72 inch); the page is A4 portrait with a 40-point margin, and a block's
// rectangle is in content coordinates (0, 0 is the top left inside the margins). A block's
// height() must be what its paint() uses, measured with pdfMetrics() (core/pdf/pdf_fonts.h)
// and the fonts of pdfFont(); a block taller than a whole page starts a page and is cut at
// its foot. render() throws AppException when the writer cannot be opened.
#pragma once

#include "core/pdf/pdf_fonts.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace kesto {

// One unit of the flow: never split across pages.
class PdfBlock {
public:
    virtual ~PdfBlock() = default;
    virtual double height(double width) const = 0;
    virtual void paint(QPainter& p, const QRectF& rect) const = 0;
};

class BlockFlow {
public:
    static constexpr double pageWidth = 595.28;
    static constexpr double pageHeight = 841.89;
    static constexpr double margin = 40.0;
    static constexpr double contentWidth = pageWidth - 2 * margin;
    static constexpr double contentHeight = pageHeight - 2 * margin;

    void add(std::unique_ptr<PdfBlock> block) { m_blocks.push_back(std::move(block)); }
    void setFooter(std::unique_ptr<PdfBlock> footer) { m_footer = std::move(footer); }
    // The whole PDF in memory.
    QByteArray render(const QString& title) const;
    // Paints every page onto a PDF writer or a printer; the device must be at 72 dots per inch
    // (one unit is one point), as the PDF writer here and the printing plugin set it.
    void paint(QPagedPaintDevice& device) const;

    // Where each block lands, page by page, so one page can be painted alone (a preview).
    struct Placed {
        const PdfBlock* block;
        double top, height;
    };
    using Page = std::vector<Placed>;
    std::vector<Page> paginate() const;
    // One page at the painter's origin, in points, margins included.
    static void paintPage(QPainter& p, const Page& page);

private:
    std::vector<std::unique_ptr<PdfBlock>> m_blocks;
    std::unique_ptr<PdfBlock> m_footer;
};

// ---- blocks shared by the documents ---------------------------------------------------------

// Empty vertical space.
class GapBlock : public PdfBlock {
public:
    explicit GapBlock(double h) : m_h(h) {}
    double height(double) const override { return m_h; }
    void paint(QPainter&, const QRectF&) const override {}

private:
    double m_h;
};

// One run of text, wrapped to the width.
class TextBlock : public PdfBlock {
public:
    TextBlock(QString text, double size, QColor color, bool bold = false, Qt::Alignment align = Qt::AlignLeft,
              double padBelow = 2)
        : m_text(std::move(text)), m_size(size), m_color(color), m_bold(bold), m_align(align), m_pad(padBelow) {}
    double height(double width) const override;
    void paint(QPainter& p, const QRectF& rect) const override;

private:
    QString m_text;
    double m_size;
    QColor m_color;
    bool m_bold;
    Qt::Alignment m_align;
    double m_pad;
};

// A full-width line.
class RuleBlock : public PdfBlock {
public:
    RuleBlock(double thickness, QColor color, double gapAbove = 6, double gapBelow = 6)
        : m_t(thickness), m_color(color), m_above(gapAbove), m_below(gapBelow) {}
    double height(double) const override { return m_above + m_t + m_below; }
    void paint(QPainter& p, const QRectF& rect) const override;

private:
    double m_t;
    QColor m_color;
    double m_above, m_below;
};

// One row of a table: cells sharing the width by weight, an optional fill and bottom rule.
struct TableCell {
    QString text;
    int weight = 1;
    bool alignRight = false;
};
class TableRowBlock : public PdfBlock {
public:
    struct Style {
        double size = 9;
        bool bold = false;
        QColor text = QColor(0x42, 0x42, 0x42);
        QColor fill = Qt::transparent;
        bool bottomRule = true;
    };
    TableRowBlock(QList<TableCell> cells, Style style) : m_cells(std::move(cells)), m_style(style) {}
    double height(double width) const override;
    void paint(QPainter& p, const QRectF& rect) const override;

private:
    QList<QRectF> cellRects(const QRectF& rect) const;
    QList<TableCell> m_cells;
    Style m_style;
};

}  // namespace kesto
