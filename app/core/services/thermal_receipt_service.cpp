/*
 * Lays out a till receipt as a stack of blocks on a page as tall as its content. build() takes the
 * sizes for the roll and turns the invoice into blocks from top to bottom; the ThermalReceipt
 * constructor measures each block at the printable width, and paint() sets them one below the
 * other using those stored heights. A block's height() and paint() must therefore agree on how its
 * text wraps, or neighbours would overlap. The same painting serves PDF and printer. The service
 * functions around build() do their work before they return and hand back finished futures, with
 * any exception stored inside.
 */
#include "core/services/thermal_receipt_service.h"

#include "core/pdf/pdf_bytes.h"
#include "core/platform/platform.h"
#include "core/services/code128.h"
#include "core/services/document_files.h"
#include "core/services/document_paint.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/document_amounts.h"
#include "core/utils/quantity_text.h"

#include <algorithm>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>

namespace kesto {

using docpaint::TextStyle;

namespace {

// Points are 1/72 inch and an inch is 25.4 mm, so 58 mm is about 164.4 points and 80 mm about
// 226.8.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Makes an absent text and an empty one the same, so callers need a single isEmpty() test.
QString nonEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// Draws nothing; its height alone moves the next block down.
class Gap : public PdfBlock {
public:
    explicit Gap(double h) : m_h(h) {}
    double height(double) const override { return m_h; }
    void paint(QPainter&, const QRectF&) const override {}

private:
    double m_h;
};

// Centred text, wrapped to the width.
class Centred : public PdfBlock {
public:
    Centred(QString text, TextStyle style) : m_text(std::move(text)), m_style(style) {}
    // Measures with the style and text that paint() uses, so the block takes exactly the room its
    // wrapped lines need.
    double height(double width) const override { return docpaint::wrappedHeight(m_style, m_text, width); }
    void paint(QPainter& p, const QRectF& rect) const override {
        docpaint::drawText(p, rect, m_style, m_text, Qt::AlignHCenter | Qt::AlignTop);
    }

private:
    QString m_text;
    TextStyle m_style;
};

// The separator: 40 hyphens at 6 pt on one line, cut where the width ends.
class DashedText : public PdfBlock {
public:
    double height(double) const override { return docpaint::lineHeight(style()); }
    void paint(QPainter& p, const QRectF& rect) const override {
        QString dashes;
        // The hyphens are joined by spaces, so 40 of them make 79 characters. The height stays one
        // line, however narrow the roll.
        for (int i = 0; i < 40; ++i) dashes += i ? QStringLiteral(" -") : QStringLiteral("-");
        docpaint::drawText(p, rect, style(), dashes, Qt::AlignLeft | Qt::AlignTop, true);
    }

private:
    static TextStyle style() { return {6}; }
};

// A 1-thick rule of 3-on 3-off dashes across a 16-high strip.
class DashedRule : public PdfBlock {
public:
    // Fixed, with the rule drawn half a point to either side of the middle, which leaves about 7.5
    // points of air above and below.
    double height(double) const override { return 16; }
    void paint(QPainter& p, const QRectF& rect) const override {
        // The pen and brush are restored afterwards, since the following blocks share this
        // painter.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The last dash is shortened to stay inside the strip: in a width of 98 it starts at 96
        // and is 2 long instead of 3.
        for (double x = rect.left(); x < rect.right(); x += 6)
            p.drawRect(QRectF(x, rect.center().y() - 0.5, std::min(3.0, rect.right() - x), 1));
        p.restore();
    }
};

// Two texts pushed to the ends of one row, with vertical padding.
class EndsRow : public PdfBlock {
public:
    EndsRow(QString left, TextStyle leftStyle, QString right, TextStyle rightStyle, double pad = 0)
        : m_left(std::move(left)), m_right(std::move(right)), m_ls(leftStyle), m_rs(rightStyle), m_pad(pad) {}
    // Uses the same split as paint(). An empty right text counts as 0, so it cannot make the row
    // taller than its left text.
    double height(double width) const override {
        const auto [lw, rw] = widths(width);
        return 2 * m_pad + std::max(docpaint::wrappedHeight(m_ls, m_left, lw),
                                    m_right.isEmpty() ? 0.0 : docpaint::wrappedHeight(m_rs, m_right, rw));
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        const auto [lw, rw] = widths(rect.width());
        // The padding is taken off both top and bottom, matching the 2 * m_pad in height().
        const QRectF inner = rect.adjusted(0, m_pad, 0, -m_pad);
        docpaint::drawText(p, QRectF(inner.left(), inner.top(), lw, inner.height()), m_ls, m_left);
        docpaint::drawText(p, QRectF(inner.right() - rw, inner.top(), rw, inner.height()), m_rs, m_right,
                           Qt::AlignRight | Qt::AlignTop);
    }

private:
    // Each end keeps its natural width while both fit; otherwise the left gives way down to half.
    std::pair<double, double> widths(double width) const {
        // A lone left text gets the whole width, without the 4 points that otherwise separate the
        // two.
        if (m_right.isEmpty()) return {width, 0};
        // The share the left text can insist on: its natural width, but no more than half the row.
        // In a row of 200 with a left text needing 151 it is 100; a right text needing 61 then
        // gets all 61 and the left is given 135. If the right needs 121, it is held to 96 and the
        // left keeps 100.
        const double leftNeed = std::min(docpaint::textWidth(m_ls, m_left) + 1, width / 2);
        const double rw = std::min(docpaint::textWidth(m_rs, m_right) + 1, width - leftNeed - 4);
        return {width - rw - 4, rw};
    }
    QString m_left, m_right;
    TextStyle m_ls, m_rs;
    double m_pad;
};

// The logo and the name side by side, centred together as one group. Without a logo neither its
// box nor the 8 points beside it are reserved.
class Header : public PdfBlock {
public:
    Header(QString name, std::optional<QImage> logo, const ThermalRollMetrics& m)
        : m_name(std::move(name)), m_logo(std::move(logo)), m_box(m.logoBox), m_style{m.titleSize, true} {}
    // Wraps at the full width left for the name, while paint() may use a narrower box. The lines
    // come out alike, because the box shrinks only when the name fits on one line.
    double height(double width) const override {
        return std::max(m_logo ? m_box : 0.0, docpaint::wrappedHeight(m_style, m_name, nameWidth(width)));
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        // Shrinking the box to the text is what lets the pair be centred. In a width of 200 with a
        // box of 34 and a name 80 wide, nameW is 81 and the total 123, so the logo starts at 38.5
        // and the name at 80.5.
        const double nameW = std::min(nameWidth(rect.width()), docpaint::textWidth(m_style, m_name) + 1);
        const double total = (m_logo ? m_box + 8 : 0) + nameW;
        double x = rect.left() + (rect.width() - total) / 2;
        if (m_logo) {
            // The logo and the name are each centred in height, so a tall name leaves the logo at
            // its middle and a short one sits at the middle of the logo.
            docpaint::drawImageFitted(p, *m_logo, QRectF(x, rect.top() + (rect.height() - m_box) / 2, m_box, m_box));
            x += m_box + 8;
        }
        const double nameH = docpaint::wrappedHeight(m_style, m_name, nameW);
        docpaint::drawText(p, QRectF(x, rect.top() + (rect.height() - nameH) / 2, nameW, nameH), m_style, m_name,
                           Qt::AlignHCenter | Qt::AlignTop);
    }

private:
    double nameWidth(double width) const { return width - (m_logo ? m_box + 8 : 0); }
    QString m_name;
    std::optional<QImage> m_logo;
    double m_box;
    TextStyle m_style;
};

// One row of the item table: column widths either fixed (58 mm) or by flex (80 mm).
class ItemTableRow : public PdfBlock {
public:
    struct Column {
        QString text;
        Qt::Alignment align;
    };
    // `wide` fixes the number of cells, and the texts are matched to them by position: four
    // columns when it is true, three when it is false. More columns than cells would index past
    // the end in height() and paint().
    ItemTableRow(QList<Column> cols, TextStyle style, bool wide, double pad, bool vcentre)
        : m_cols(std::move(cols)), m_style(style), m_wide(wide), m_pad(pad), m_vcentre(vcentre) {}
    // The tallest cell sets the height, so a long description that wraps pushes the next row down.
    // A row of empty texts still takes one line.
    double height(double width) const override {
        // Only the widths matter here, so the rectangle has no height.
        const auto rects = cells(QRectF(0, 0, width, 0));
        double h = docpaint::lineHeight(m_style);
        for (int i = 0; i < m_cols.size(); ++i)
            h = std::max(h, docpaint::wrappedHeight(m_style, m_cols[i].text, rects[i].width()));
        return h + 2 * m_pad;
    }
    // The last argument is the one-line flag DashedText also sets: it is on for every column after
    // the first, so just the description wraps.
    void paint(QPainter& p, const QRectF& rect) const override {
        const auto rects = cells(rect.adjusted(0, m_pad, 0, -m_pad));
        for (int i = 0; i < m_cols.size(); ++i)
            docpaint::drawText(p, rects[i], m_style, m_cols[i].text,
                               m_cols[i].align | (m_vcentre ? Qt::AlignVCenter : Qt::AlignTop), i > 0);
    }

private:
    QList<QRectF> cells(const QRectF& r) const {
        if (m_wide) {
            // On the 80 mm roll about 206.9 points are printable, so a unit is about 25.9 and the
            // columns are about 77.6, 25.9, 51.7 and 51.7 wide.
            const double unit = r.width() / 8;  // 3 : 1 : 2 : 2
            return {QRectF(r.left(), r.top(), unit * 3, r.height()), QRectF(r.left() + unit * 3, r.top(), unit, r.height()),
                    QRectF(r.left() + unit * 4, r.top(), unit * 2, r.height()),
                    QRectF(r.left() + unit * 6, r.top(), unit * 2, r.height())};
        }
        // Quantity and total keep 30 and 45 points and the description takes the rest, about 78 of
        // the 153 printable points on a 58 mm roll.
        const double free = r.width() - 30 - 45;
        return {QRectF(r.left(), r.top(), free, r.height()), QRectF(r.left() + free, r.top(), 30, r.height()),
                QRectF(r.left() + free + 30, r.top(), 45, r.height())};
    }
    QList<Column> m_cols;
    TextStyle m_style;
    bool m_wide;
    double m_pad;
    bool m_vcentre;
};

// Bars of the invoice number with the number beneath; a number the bars cannot carry prints
// as text alone instead of failing the receipt.
class Barcode : public PdfBlock {
public:
    // The bars are worked out once here, so height() and paint() agree on whether there are any.
    Barcode(const QString& number, const ThermalRollMetrics& m)
        : m_number(number), m_bars(Code128::bars(number)), m_w(m.barcodeWidth), m_h(m.barcodeHeight),
          m_text{m.smallSize} {}
    double height(double width) const override {
        // Without bars their height is not reserved, and the number moves up into their place.
        return (m_bars ? m_h : 0) + docpaint::wrappedHeight(m_text, m_number, width);
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        double y = rect.top();
        if (m_bars) {
            // Centred on the paper at the roll's own barcode width; the number below is centred
            // across the whole row.
            Code128::paint(p, *m_bars, QRectF(rect.center().x() - m_w / 2, y, m_w, m_h), Qt::black);
            y += m_h;
        }
        docpaint::drawText(p, QRectF(rect.left(), y, rect.width(), rect.bottom() - y), m_text, m_number,
                           Qt::AlignHCenter | Qt::AlignTop);
    }

private:
    QString m_number;
    std::optional<QList<QRectF>> m_bars;
    double m_w, m_h;
    TextStyle m_text;
};

}  // namespace

// The values are filled in by position, so they must follow the member order of the struct. Any
// size other than mm58 gets the 80 mm set. Lengths are in points, with the barcode three quarters
// of the paper width.
ThermalRollMetrics ThermalRollMetrics::of(ThermalRollSize size) {
    if (size == ThermalRollSize::mm58) {
        const double w = 58 * kPointsPerMm;
        return {w, 2 * kPointsPerMm, 12, 11, 7.5, 7, 6, 5, 26, 24, 0.75 * w, QStringLiteral("58mm")};
    }
    const double w = 80 * kPointsPerMm;
    return {w, 3.5 * kPointsPerMm, 15, 14, 9, 8.5, 7.5, 6.5, 34, 30, 0.75 * w, QStringLiteral("80mm")};
}

// Measures every block once, at the paper width less both margins. The page height is the two
// margins plus the blocks: margins of 10 and blocks of 30 and 50 give 100. The body reads
// m_metrics, because the parameter has already been moved from.
ThermalReceipt::ThermalReceipt(ThermalRollMetrics metrics, std::vector<std::unique_ptr<PdfBlock>> blocks)
    : m_metrics(std::move(metrics)), m_blocks(std::move(blocks)) {
    const double width = m_metrics.pageWidth - 2 * m_metrics.margin;
    m_height = 2 * m_metrics.margin;
    for (const auto& b : m_blocks) {
        m_heights.push_back(b->height(width));
        m_height += m_heights.back();
    }
}

// Must use the same width as the constructor, since the stored heights hold for that width alone.
// m_heights runs parallel to m_blocks.
void ThermalReceipt::paint(QPainter& p) const {
    const double width = m_metrics.pageWidth - 2 * m_metrics.margin;
    double y = m_metrics.margin;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        m_blocks[i]->paint(p, QRectF(m_metrics.margin, y, width, m_heights[i]));
        y += m_heights[i];
    }
}

void ThermalReceipt::paint(QPagedPaintDevice& device) const {
    // Set before the painter begins, because the first page takes its size at that moment.
    // ExactMatch keeps Qt from swapping the odd receipt size for a standard one close to it, and
    // the page margins are zero because the blocks are already set in by the roll's margin.
    device.setPageLayout(QPageLayout(QPageSize(pageSize(), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter painter;
    // Begin fails when the device cannot be opened, for example for a file that cannot be written;
    // the exception then ends up in the caller's future.
    if (!painter.begin(&device)) throw AppException(QStringLiteral("Could not create the receipt document."));
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
}

QByteArray ThermalReceipt::toPdf(const QString& title) const {
    // The writer goes through the same overload as a printer, so the shared file and the printed
    // slip have the same layout.
    return pdfBytes(title, [this](QPagedPaintDevice& writer) { paint(writer); });
}

// The order of the add() calls is the order on paper. Optional parts are left out together with
// their gap, so missing data leaves no hole.
std::shared_ptr<ThermalReceipt> ThermalReceiptService::build(const std::optional<BankAccount>& bankAccount,
                                                             const Company& company, const Customer& customer,
                                                             const Invoice& invoice, const QList<InvoiceLine>& lines,
                                                             ThermalRollSize size) {
    const ThermalRollMetrics m = ThermalRollMetrics::of(size);
    // Decides the status text alone; the amounts further down go by AmountOwed.
    const bool paid = invoice.status() == QLatin1String("paid");
    const QString cur = invoice.currency();
    const TextStyle body{m.bodySize}, item{m.itemSize}, itemBold{m.itemSize, true}, small{m.smallSize};
    std::vector<std::unique_ptr<PdfBlock>> b;
    // Blocks are owned by the list through unique_ptr, hence the move.
    auto add = [&b](auto block) { b.push_back(std::move(block)); };
    auto gap = [&add](double h) { add(std::make_unique<Gap>(h)); };
    // A separator with its own space above and below, so sections do not add a gap of their own
    // around it.
    auto dashed = [&](double above, double below) {
        gap(above);
        add(std::make_unique<DashedText>());
        gap(below);
    };
    auto summary = [&](const QString& label, const QString& value, TextStyle style) {
        add(std::make_unique<EndsRow>(label, style, value, style, 1));
    };

    // Only the printed name is put in capitals.
    add(std::make_unique<Header>(company.name().toUpper(), docpaint::loadLogo(company.logoPath()), m));
    if (const QString a = nonEmpty(company.address()); !a.isEmpty()) {
        gap(2);
        add(std::make_unique<Centred>(a, body));
    }
    if (const QString ph = nonEmpty(company.phone()); !ph.isEmpty()) {
        gap(1);
        add(std::make_unique<Centred>("Tel: " + ph, body));
    }
    if (const QString tax = nonEmpty(company.taxNumber()); !tax.isEmpty()) {
        gap(1);
        add(std::make_unique<Centred>("Tax Reg/TRN: " + tax, body));
    }
    dashed(3, 3);
    add(std::make_unique<EndsRow>("RECEIPT: " + invoice.invoiceNumber(), TextStyle{m.bodySize, true},
                                  invoice.invoiceDate(), body));
    gap(2);
    add(std::make_unique<EndsRow>("CUSTOMER: " + customer.name(), body, nonEmpty(customer.phone()), body));
    dashed(3, 3);

    // Header and item rows must be built with the same choice, or their columns would not line up.
    const bool wide = size == ThermalRollSize::mm80;
    using Col = ItemTableRow::Column;
    if (wide) {
        add(std::make_unique<ItemTableRow>(QList<Col>{{"ITEM / DESC", Qt::AlignLeft}, {"QTY", Qt::AlignHCenter},
                                                      {"PRICE", Qt::AlignRight}, {"TOTAL", Qt::AlignRight}},
                                           itemBold, true, 0, true));
    } else {
        // The narrow roll has no room for a unit price column, so price is dropped and the
        // quantity is marked with an x in the rows, as in "x2".
        add(std::make_unique<ItemTableRow>(
            QList<Col>{{"ITEM", Qt::AlignLeft}, {"QTY", Qt::AlignRight}, {"TOTAL", Qt::AlignRight}}, itemBold, false, 0,
            true));
    }
    gap(2);
    // An invoice without lines prints the column titles and nothing under them.
    for (const InvoiceLine& line : lines) {
        if (wide) {
            add(std::make_unique<ItemTableRow>(
                QList<Col>{{line.description(), Qt::AlignLeft}, {quantityText(line.quantity()), Qt::AlignHCenter},
                           {CurrencyUtils::formatPlainAmount(line.unitPrice()), Qt::AlignRight},
                           {CurrencyUtils::formatPlainAmount(line.lineTotal()), Qt::AlignRight}},
                item, true, 1.5, false));
        } else {
            add(std::make_unique<ItemTableRow>(
                QList<Col>{{line.description(), Qt::AlignLeft}, {"x" + quantityText(line.quantity()), Qt::AlignRight},
                           {CurrencyUtils::formatPlainAmount(line.lineTotal()), Qt::AlignRight}},
                item, false, 1.5, false));
        }
    }
    dashed(3, 3);

    // The stored subtotal is already net of the line discounts: show the amount before them,
    // the discount against it and the delivery charges, so the rows add up to the total.
    const DocumentAmounts amounts = DocumentAmounts::of(invoice, lines);
    const bool discounted = amounts.discount > 0;
    // With a gross of 100, a discount of 10, delivery of 5 and tax of 9, the rows read 100, -10, 5
    // and 9 and lead to 104. Without a discount the plain subtotal is shown, and the discount,
    // delivery and tax rows appear only for amounts above zero.
    summary(QStringLiteral("Subtotal:"), CurrencyUtils::formatPlain(cur, discounted ? amounts.gross : amounts.subtotal), item);
    if (discounted) summary(QStringLiteral("Discount:"), "-" + CurrencyUtils::formatPlain(cur, amounts.discount), item);
    if (amounts.delivery > 0) summary(QStringLiteral("Delivery:"), CurrencyUtils::formatPlain(cur, amounts.delivery), item);
    if (amounts.tax > 0) summary(QStringLiteral("Tax/VAT:"), CurrencyUtils::formatPlain(cur, amounts.tax), item);
    gap(2);
    add(std::make_unique<DashedRule>());
    gap(2);
    const TextStyle totalStyle{m.totalSize, true};
    // Partly paid: the total and what was paid, then the rest as what is due.
    const AmountOwed owed = AmountOwed::of(invoice);
    // With a total of 100 and 40 paid, this prints Total 100 and Amount Paid 40, and the large
    // line below reads BALANCE DUE 60. In every other case the large line is TOTAL DUE with the
    // full total, even when the invoice is paid.
    if (owed.partlyPaid) {
        summary(QStringLiteral("Total:"), CurrencyUtils::formatPlain(cur, amounts.total), itemBold);
        summary(QStringLiteral("Amount Paid:"), CurrencyUtils::formatPlain(cur, owed.paid), item);
        gap(2);
    }
    add(std::make_unique<EndsRow>(owed.partlyPaid ? QStringLiteral("BALANCE DUE:") : QStringLiteral("TOTAL DUE:"), totalStyle,
                                  CurrencyUtils::formatPlain(cur, owed.partlyPaid ? owed.due : amounts.total), totalStyle));
    gap(2);
    // Every status but "paid" reads PENDING DUE, so a part payment does too.
    summary(QStringLiteral("Payment Status:"), paid ? QStringLiteral("PAID") : QStringLiteral("PENDING DUE"), itemBold);
    // The row needs a bank account; the number is put in brackets only if there is one.
    if (bankAccount) {
        gap(2);
        const QString number = nonEmpty(bankAccount->accountNumber());
        summary(QStringLiteral("Bank:"),
                number.isEmpty() ? bankAccount->bankName() : bankAccount->bankName() + " (" + number + ")", small);
    }
    dashed(4, 6);
    add(std::make_unique<Barcode>(invoice.invoiceNumber(), m));
    gap(6);
    // A company without a footer note, or with an empty one, gets the standard thanks.
    const QString note = nonEmpty(company.invoiceFooterNote());
    add(std::make_unique<Centred>(note.isEmpty() ? QStringLiteral("Thank you for your business!") : note,
                                  TextStyle{m.smallSize, false, Qt::black, 0, true}));
    gap(2);
    add(std::make_unique<Centred>(QStringLiteral("Powered by Kesto Vudevov POS"),
                                  TextStyle{m.tinySize, false, QColor::fromRgb(0x616161)}));
    gap(6);
    add(std::make_unique<Centred>(QStringLiteral("* * * RECEIPT END * * *"), TextStyle{m.tinySize, false, Qt::black, 2}));
    // The receipt takes over the blocks and is measured here. It is shared so that a print
    // callback can keep it alive.
    return std::make_shared<ThermalReceipt>(m, std::move(b));
}

// The receipt is built on the calling thread before this returns. A failure is never thrown at the
// caller but waits in the future.
QFuture<std::shared_ptr<ThermalReceipt>> ThermalReceiptService::generateThermalDocument(
    const std::optional<BankAccount>& bankAccount, const Company& company, const Customer& customer,
    const Invoice& invoice, const QList<InvoiceLine>& lines, ThermalRollSize size) {
    try {
        return QtFuture::makeReadyFuture(build(bankAccount, company, customer, invoice, lines, size));
    } catch (...) {
        return QtFuture::makeExceptionalFuture<std::shared_ptr<ThermalReceipt>>(std::current_exception());
    }
}

// A title for people to read, such as Receipt_INV-7_58mm, so the number is used unchanged.
QString ThermalReceiptService::jobName(const QString& invoiceNumber, ThermalRollSize size) {
    return QStringLiteral("Receipt_") + invoiceNumber + QLatin1Char('_') + ThermalRollMetrics::of(size).label;
}

// The number goes through safeFileNamePart first, because a file name, unlike a job title, cannot
// hold a character such as a slash.
QString ThermalReceiptService::fileName(const QString& invoiceNumber, ThermalRollSize size) {
    return QStringLiteral("Receipt_") + docpaint::safeFileNamePart(invoiceNumber) + QLatin1Char('_') +
           ThermalRollMetrics::of(size).label + QStringLiteral(".pdf");
}

QFuture<void> ThermalReceiptService::printReceipt(const std::optional<BankAccount>& bankAccount, const Company& company,
                                                  const Customer& customer, const Invoice& invoice,
                                                  const QList<InvoiceLine>& lines, ThermalRollSize size) {
    try {
        const auto receipt = build(bankAccount, company, customer, invoice, lines, size);
        // The page offered to the printer is the receipt's own size, which is known only after
        // build() has measured the blocks.
        const QPageSize page(QSizeF(receipt->pageSize()), QPageSize::Point, QString(), QPageSize::ExactMatch);
        // Whatever page the dialog settles on, the receipt paints its own.
        Platform::printing().print(jobName(invoice.invoiceNumber(), size), page,
                                   [receipt](QPagedPaintDevice& device) { receipt->paint(device); });
        return QtFuture::makeReadyFuture();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
}

QFuture<QString> ThermalReceiptService::shareReceipt(const std::optional<BankAccount>& bankAccount, const Company& company,
                                                     const Customer& customer, const Invoice& invoice,
                                                     const QList<InvoiceLine>& lines, ThermalRollSize size) {
    try {
        const auto receipt = build(bankAccount, company, customer, invoice, lines, size);
        const QString job = jobName(invoice.invoiceNumber(), size);
        // Saved before it is opened, since opening needs the path. The job name also serves as the
        // PDF's title.
        const QString path = saveDocument(fileName(invoice.invoiceNumber(), size), receipt->toPdf(job));
        openDocument(path, job);
        return QtFuture::makeReadyFuture(path);
    } catch (...) {
        // A failure while opening also ends here, and the saved path is then not returned.
        return QtFuture::makeExceptionalFuture<QString>(std::current_exception());
    }
}

}  // namespace kesto
