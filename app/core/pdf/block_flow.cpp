/*
 * Lays blocks out down A4 pages and paints them onto a paged device. paginate() measures each
 * block and fixes its page and top edge, paintPage() draws one such page, and paint() runs both
 * for the whole document; render() wraps that to return PDF bytes. Placed entries point at blocks
 * the flow owns, so pages must not be used after the flow is gone. Each block's height() and
 * paint() have to agree on fonts, padding and widths, or text would run into the next block.
 */
#include "core/pdf/block_flow.h"

#include "core/pdf/pdf_bytes.h"
#include "core/utils/app_exception.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

namespace kesto {

namespace {
constexpr double cellPadX = 6, cellPadY = 4;

// An empty text still takes one line, so blank cells and paragraphs keep their height. The 1e6
// leaves the wrapped text room to grow downwards.
double wrappedHeight(const QFont& font, double width, const QString& text) {
    if (text.isEmpty()) return pdfMetrics(font).height();
    return pdfMetrics(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}
}  // namespace

std::vector<BlockFlow::Page> BlockFlow::paginate() const {
    std::vector<Page> pages(1);
    double y = 0;
    for (const auto& block : m_blocks) {
        const double h = block->height(contentWidth);
        // With 761.89 points available, a block of 20 at y = 750 would end at 770 and moves to a
        // new page. The y > 0 test keeps an oversized block from leaving an empty page before it.
        if (y > 0 && y + h > contentHeight) {
            pages.emplace_back();
            y = 0;
        }
        pages.back().push_back({block.get(), y, h});
        y += h;
    }
    if (m_footer) {
        // The space left on the last page goes above the footer.
        const double h = m_footer->height(contentWidth);
        if (y > 0 && y + h > contentHeight) pages.emplace_back();
        // Placed from the bottom up: a footer 30 high starts at 731.89, wherever the last block
        // ended.
        pages.back().push_back({m_footer.get(), contentHeight - h, h});
    }
    return pages;
}

void BlockFlow::paintPage(QPainter& p, const Page& page) {
    p.save();
    p.translate(margin, margin);
    for (const Placed& placed : page) placed.block->paint(p, QRectF(0, placed.top, contentWidth, placed.height));
    p.restore();
}

void BlockFlow::paint(QPagedPaintDevice& device) const {
    // Blocks place themselves on the whole sheet; the margins are theirs, not the device's.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&device)) throw AppException(QStringLiteral("Could not create the PDF document."));
    painter.setRenderHint(QPainter::Antialiasing);
    const auto pages = paginate();
    for (size_t i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is needed only from the second
        // on.
        if (i > 0) device.newPage();
        paintPage(painter, pages[i]);
    }
    painter.end();
}

QByteArray BlockFlow::render(const QString& title) const {
    return pdfBytes(title, [this](QPagedPaintDevice& writer) { paint(writer); });
}

double TextBlock::height(double width) const {
    return wrappedHeight(pdfFont(m_size, m_bold), width, m_text) + m_pad;
}

void TextBlock::paint(QPainter& p, const QRectF& rect) const {
    p.setFont(pdfFont(m_size, m_bold));
    p.setPen(m_color);
    p.drawText(rect, int(m_align | Qt::AlignTop) | Qt::TextWordWrap, m_text);
}

void RuleBlock::paint(QPainter& p, const QRectF& rect) const {
    p.fillRect(QRectF(rect.left(), rect.top() + m_above, rect.width(), m_t), m_color);
}

// Shares the width by weight: weights 2, 1, 1 over 515.28 points give 257.64, 128.82 and 128.82.
// The divisor is at least 1, so weights adding up to 0 do not divide by zero.
QList<QRectF> TableRowBlock::cellRects(const QRectF& rect) const {
    int total = 0;
    for (const TableCell& c : m_cells) total += c.weight;
    QList<QRectF> out;
    double x = rect.left();
    for (const TableCell& c : m_cells) {
        const double w = rect.width() * c.weight / std::max(total, 1);
        out.append(QRectF(x, rect.top(), w, rect.height()));
        x += w;
    }
    return out;
}

// The tallest cell sets the row height. Text is measured inside the side padding, as paint() draws
// it; a tallest text of 13 gives 13 + 8 + 1 = 22 with the bottom rule.
double TableRowBlock::height(double width) const {
    const QFont font = pdfFont(m_style.size, m_style.bold);
    double h = 0;
    const QList<QRectF> rects = cellRects(QRectF(0, 0, width, 0));
    for (int i = 0; i < m_cells.size(); ++i)
        h = std::max(h, wrappedHeight(font, rects[i].width() - 2 * cellPadX, m_cells[i].text));
    return h + 2 * cellPadY + (m_style.bottomRule ? 1 : 0);
}

void TableRowBlock::paint(QPainter& p, const QRectF& rect) const {
    if (m_style.fill.alpha() > 0) p.fillRect(rect, m_style.fill);
    p.setFont(pdfFont(m_style.size, m_style.bold));
    p.setPen(m_style.text);
    const QList<QRectF> rects = cellRects(rect);
    for (int i = 0; i < m_cells.size(); ++i) {
        const QRectF r = rects[i].adjusted(cellPadX, cellPadY, -cellPadX, -cellPadY);
        p.drawText(r, int(m_cells[i].alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap,
                   m_cells[i].text);
    }
    // Drawn last, over the fill, in the one point that height() adds for it.
    if (m_style.bottomRule) p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), QColor(0xEE, 0xEE, 0xEE));
}

}  // namespace kesto
