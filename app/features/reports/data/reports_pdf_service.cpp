/*
 * Turns report values into finished PDF bytes plus a file name, then optionally saves and opens
 * them. Each *Document function creates a ReportDocument, adds blocks from top to bottom and calls
 * pdf() last, which renders the collected flow. A block states its space in height() and draws in
 * paint(), so the paddings in the two have to be changed together. The generate* functions pass
 * the result through saveAndShare, while writeFile and open offer the same two steps separately.
 * Blocks copy the text they need, and the only state shared between functions is the constant
 * palette.
 */
#include "features/reports/data/reports_pdf_service.h"

#include "core/pdf/block_flow.h"
#include "core/platform/platform.h"
#include "core/services/document_files.h"
#include "core/services/document_paint.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/quantity_text.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kesto {

namespace {

const QColor primary(0x00, 0x47, 0xAB);
const QColor light(0xF5, 0xF7, 0xFA);
const QColor green(0x2E, 0x7D, 0x32);
const QColor red(0xC6, 0x28, 0x28);
const QColor teal(0x00, 0x69, 0x5C);
const QColor purple(0x6A, 0x1B, 0x9A);
const QColor darkBlue(0x0D, 0x47, 0xA1);
const QColor grey(0x61, 0x61, 0x61);
const QColor lightGrey(0x9E, 0x9E, 0x9E);
const QColor blueGrey(0xEC, 0xEF, 0xF1);
// Rules between rows and above the footer: printed on white in either theme.
const QColor footerRule(224, 224, 224);
const QColor rowRule(238, 238, 238);
const QColor lightBlue(0xE3, 0xF2, 0xFD);

// An en dash with two spaces on each side, used for periods in subtitles. File names join their
// dates with an underscore instead.
const QString rangeSeparator = QStringLiteral("  \u2013  ");

// The sign is passed on as it is, so a caller that prints a loss or deficit under its own label
// negates the amount first.
QString money(const QString& currency, double amount) { return CurrencyUtils::format(currency, amount); }

// As entered: 2.5 kg sold reads 2.5, beside exact money.
QString quantity(double q) { return quantityText(q); }

// Keeps hue and saturation and cuts the HSL lightness to 65 %. For primary the lightness is about
// 0.335 (half of 171/255), which becomes about 0.218.
QColor darker(const QColor& c) {
    const QColor hsl = c.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), hsl.lightnessF() * 0.65);
}

// Height of a single line. It knows nothing of wrapping, so text that may run over several lines
// has to be measured against its width, as HeaderBlock::wrapped and RowBlock::labelHeight do.
double textHeight(const QFont& f) { return pdfMetrics(f).height(); }

// Sets font and pen on each call, so no block depends on what an earlier one left in the painter.
// The text wraps at the width of r and starts at its top; r must therefore be as high as the
// wrapped text.
void drawLine(QPainter& p, const QRectF& r, const QString& text, const QFont& f, const QColor& c, Qt::Alignment a) {
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, int(a | Qt::AlignTop) | Qt::TextWordWrap, text);
}

// Logo, name and contact lines on the left; title, subtitle and generation date on the right.
class HeaderBlock : public PdfBlock {
public:
    // Copies everything it prints, so the block does not refer to the company afterwards. Contact
    // fields that are absent and those that are empty are treated alike and take no line. The
    // generation date is fixed here, not at painting, and the explicit US English locale keeps the
    // month name independent of the system's language.
    HeaderBlock(const Company& company, QString title, QString subtitle, QImage logo)
        : m_name(company.name()), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_logo(std::move(logo)) {
        const QString address = company.address().value_or(QString());
        const QString phone = company.phone().value_or(QString());
        const QString email = company.email().value_or(QString());
        if (!address.isEmpty()) m_contact << address;
        if (!phone.isEmpty()) m_contact << QStringLiteral("Phone: ") + phone;
        if (!email.isEmpty()) m_contact << QStringLiteral("Email: ") + email;
        m_generated = QStringLiteral("Generated: ") +
                      QLocale(QLocale::English, QLocale::UnitedStates)
                          .toString(Platform::clock().now().date(), QStringLiteral("dd MMM yyyy"));
    }
    // The taller column decides. With a logo (54), a name of 24 and two contact lines of 11 the
    // left side is 100; a right side of 52 then changes nothing, and the block takes 100 + 8 + 2 +
    // 12 = 122: space above the rule, the rule itself, and space below it.
    double height(double width) const override {
        const double half = width / 2;
        double left = m_logo.isNull() ? 0 : 54;
        left += wrapped(pdfFont(20, true), half, m_name);
        for (const QString& l : m_contact) left += wrapped(pdfFont(9), half, l);
        const double right = wrapped(pdfFont(22, true), half, m_title) + textHeight(pdfFont(10)) + 2 +
                             textHeight(pdfFont(9));
        return std::max(left, right) + 8 + 2 + 12;
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        const double half = rect.width() / 2;
        double y = rect.top();
        if (!m_logo.isNull()) {
            // Fits the logo into 50 by 50 without distorting it: 200 x 100 pixels become 50 x 25.
            // The name still starts 54 below the top whatever the logo's shape, because height()
            // reserves that fixed amount.
            const QSizeF s = QSizeF(m_logo.size()).scaled(50, 50, Qt::KeepAspectRatio);
            p.drawImage(QRectF(rect.left(), y, s.width(), s.height()), m_logo);
            y += 54;
        }
        // Both column helpers advance the shared y by the height of the text they drew, so the
        // order of the calls is the order on the page.
        auto left = [&](const QString& t, const QFont& f, const QColor& c) {
            const double h = wrapped(f, half, t);
            drawLine(p, QRectF(rect.left(), y, half, h), t, f, c, Qt::AlignLeft);
            y += h;
        };
        left(m_name, pdfFont(20, true), primary);
        for (const QString& l : m_contact) left(l, pdfFont(9), grey);
        // The end of the left column has to be kept before y goes back to the top for the right
        // one; the rule below is placed under whichever column ends lower.
        double bottom = y;
        y = rect.top();
        auto right = [&](const QString& t, const QFont& f, const QColor& c, double pad) {
            const double h = wrapped(f, half, t);
            drawLine(p, QRectF(rect.left() + half, y, half, h), t, f, c, Qt::AlignRight);
            y += h + pad;
        };
        right(m_title, pdfFont(22, true), primary, 0);
        right(m_subtitle, pdfFont(10), grey, 2);
        right(m_generated, pdfFont(9), lightGrey, 0);
        bottom = std::max(bottom, y) + 8;
        p.fillRect(QRectF(rect.left(), bottom, rect.width(), 2), primary);
    }

private:
    // The height limit of 1e6 is there to be out of reach, so only the width shapes the result and
    // the full wrapped height comes back.
    static double wrapped(const QFont& f, double w, const QString& t) {
        return pdfMetrics(f).boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, t).height();
    }
    QString m_name, m_title, m_subtitle, m_generated;
    QStringList m_contact;
    QImage m_logo;
};

class FooterBlock : public PdfBlock {
public:
    // The 8 is the distance from the thin rule at the top edge to the text, and paint() uses the
    // same offset.
    double height(double) const override { return 8 + textHeight(pdfFont(8)); }
    void paint(QPainter& p, const QRectF& rect) const override {
        p.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 0.5), footerRule);
        drawLine(p, QRectF(rect.left(), rect.top() + 8, rect.width(), textHeight(pdfFont(8))),
                 QStringLiteral("This is a computer-generated report. No signature required."), pdfFont(8), lightGrey,
                 Qt::AlignHCenter);
    }
};

// Filling a path draws no outline, so the pen left by earlier text has no effect on the shape.
void roundedFill(QPainter& p, const QRectF& r, const QColor& c, double radius = 4) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, c);
}

// A coloured bar with white text. Its height is made of 10 free above the bar, the text line with
// 6 of padding above and below, and 4 free beneath; paint() leaves those last 4 untouched.
class SectionTitleBlock : public PdfBlock {
public:
    SectionTitleBlock(QString text, QColor color) : m_text(std::move(text)), m_color(color) {}
    double height(double) const override { return 10 + textHeight(pdfFont(11, true)) + 12 + 4; }
    void paint(QPainter& p, const QRectF& rect) const override {
        const QRectF bar(rect.left(), rect.top() + 10, rect.width(), textHeight(pdfFont(11, true)) + 12);
        roundedFill(p, bar, m_color);
        drawLine(p, bar.adjusted(10, 6, -10, -6), m_text, pdfFont(11, true), Qt::white, Qt::AlignLeft);
    }

private:
    QString m_text;
    QColor m_color;
};

// Label left taking the spare width, value right; a faint rule underneath.
class RowBlock : public PdfBlock {
public:
    RowBlock(QString label, QString value, bool bold = false, std::optional<QColor> valueColor = std::nullopt)
        : m_label(std::move(label)), m_value(std::move(value)), m_bold(bold), m_valueColor(valueColor) {}
    // Only the label can wrap and make the row higher. The 12 is 6 above and 6 below the text, and
    // the 1 is the rule.
    double height(double width) const override {
        return labelHeight(width) + 12 + 1;
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        const QFont f = pdfFont(10, m_bold);
        // A given value colour affects the figure alone; the label stays black in a bold row and
        // grey in a plain one, and the value follows it when no colour was given.
        const QColor textColor = m_bold ? QColor(Qt::black) : grey;
        // The value is measured first because the label gets what remains. The 18 taken off is 6
        // at the left edge, 6 between the texts and 6 at the right edge: in a row 500 wide with a
        // value width of 80, the label runs from 6 to 408 and the value from 414 to 494.
        const double valueWidth = pdfMetrics(f).horizontalAdvance(m_value) + 1;
        drawLine(p, QRectF(rect.left() + 6, rect.top() + 6, rect.width() - valueWidth - 18, labelHeight(rect.width())),
                 m_label, f, textColor, Qt::AlignLeft);
        drawLine(p, QRectF(rect.right() - valueWidth - 6, rect.top() + 6, valueWidth, textHeight(f)), m_value, f,
                 m_valueColor.value_or(textColor), Qt::AlignRight);
        p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), rowRule);
    }

private:
    // Has to use the same font and the same deductions as paint(), or the label would wrap
    // differently from what was measured. The floor of 40 keeps the measuring width from reaching
    // zero or below when the value is very wide.
    double labelHeight(double width) const {
        const QFont f = pdfFont(10, m_bold);
        const double valueWidth = pdfMetrics(f).horizontalAdvance(m_value) + 1;
        return pdfMetrics(f)
            .boundingRect(QRectF(0, 0, std::max(width - valueWidth - 18, 40.0), 1e6), Qt::TextWordWrap, m_label)
            .height();
    }
    QString m_label, m_value;
    bool m_bold;
    std::optional<QColor> m_valueColor;
};

struct TotalBox {
    QString label, value;
    QColor color = primary;
};

// One total box, or several side by side sharing the width.
class TotalBoxBlock : public PdfBlock {
public:
    explicit TotalBoxBlock(QList<TotalBox> boxes) : m_boxes(std::move(boxes)) {}
    // 8 free above, the box with 10 of padding at top and bottom, 4 free below. The larger value
    // font sets the height, since the label is smaller.
    double height(double) const override { return 8 + textHeight(pdfFont(14, true)) + 20 + 4; }
    void paint(QPainter& p, const QRectF& rect) const override {
        const double gap = 10;
        // There is one gap fewer than there are boxes. Two boxes on a width of 500 get (500 - 10)
        // / 2 = 245 each and start at 0 and 255; a single box takes the full width.
        const double w = (rect.width() - gap * (m_boxes.size() - 1)) / m_boxes.size();
        double x = rect.left();
        for (const TotalBox& b : m_boxes) {
            const QRectF box(x, rect.top() + 8, w, textHeight(pdfFont(14, true)) + 20);
            const QColor fill = darker(b.color);
            roundedFill(p, box, fill, 6);
            // The colour itself on its darker shade does not read (nor prints apart in grey):
            // the figures are written in white or ink, whichever reads on the fill.
            const QColor text = docpaint::textColorOn(fill);
            const QRectF inner = box.adjusted(12, 10, -12, -10);
            // The label is moved down by 2 because its font is smaller than the value's and both
            // are aligned to the top.
            drawLine(p, inner.adjusted(0, 2, 0, 0), b.label, pdfFont(12, true), text, Qt::AlignLeft);
            drawLine(p, inner, b.value, pdfFont(14, true), text, Qt::AlignRight);
            x += w + gap;
        }
    }

private:
    QList<TotalBox> m_boxes;
};

// A product's name and codes on the left, quantity and revenue on the right, on a pale box
// with an accent bar down its left edge.
class ProductSummaryBlock : public PdfBlock {
public:
    // Takes what it prints out of the product and keeps no reference to it. The revenue comes
    // ready formatted, so the caller chooses whether a word stands before the amount. The large
    // flag switches fonts and accent bar together: large for the report on one product, small for
    // the list of products.
    ProductSummaryBlock(const ProductSalesReport& product, QString revenue, bool large)
        : m_name(product.name),
          m_codes(QStringLiteral("Code: ") + product.code + QStringLiteral("  |  Unit: ") + product.unit +
                  QStringLiteral("  |  Type: ") + product.type.toUpper()),
          m_qty(QStringLiteral("Qty Sold: ") + quantity(product.totalQuantity) + u' ' + product.unit),
          m_revenue(std::move(revenue)),
          m_large(large) {}
    // 6 free above the box, then the taller of the two text columns, each two lines high, with 8
    // of padding above and below.
    double height(double) const override {
        const double left = textHeight(nameFont()) + textHeight(pdfFont(m_large ? 9 : 8));
        const double right = textHeight(pdfFont(m_large ? 10 : 9)) + textHeight(revenueFont());
        return 6 + std::max(left, right) + 16;
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        const QRectF box = rect.adjusted(0, 6, 0, 0);
        p.fillRect(box, light);
        p.fillRect(QRectF(box.left(), box.top(), m_large ? 4 : 3, box.height()), primary);
        const QRectF inner = box.adjusted(12, 8, -10, -8);
        // Despite its name this is 60 % of the inner width: the name and codes need more room than
        // quantity and revenue, which get the other 40 %.
        const double half = inner.width() * 0.6;
        drawLine(p, QRectF(inner.left(), inner.top(), half, textHeight(nameFont())), m_name, nameFont(), primary,
                 Qt::AlignLeft);
        drawLine(p, QRectF(inner.left(), inner.top() + textHeight(nameFont()), half, 40), m_codes,
                 pdfFont(m_large ? 9 : 8), grey, Qt::AlignLeft);
        const QFont qf = pdfFont(m_large ? 10 : 9);
        drawLine(p, QRectF(inner.left() + half, inner.top(), inner.width() - half, textHeight(qf)), m_qty, qf, grey,
                 Qt::AlignRight);
        drawLine(p, QRectF(inner.left() + half, inner.top() + textHeight(qf), inner.width() - half, 40), m_revenue,
                 revenueFont(), primary, Qt::AlignRight);
    }

private:
    QFont nameFont() const { return pdfFont(m_large ? 16 : 11, true); }
    QFont revenueFont() const { return pdfFont(m_large ? 14 : 10, true); }
    QString m_name, m_codes, m_qty, m_revenue;
    bool m_large;
};

// A document under construction: header first, footer last.
class ReportDocument {
public:
    // The header is added on construction, so it comes before whatever the caller adds. The logo
    // is loaded here as well, which means a logo that fails to load throws before any figures are
    // laid out.
    ReportDocument(const Company& company, const QString& title, const QString& subtitle) : m_title(title) {
        m_flow.add(std::make_unique<HeaderBlock>(company, title, subtitle, loadLogo(company)));
        m_flow.setFooter(std::make_unique<FooterBlock>());
    }
    // Constructs the block in place. The block type is named by the caller and the arguments are
    // deduced, which does not work for bare braced lists; that is why tableRow and totalBox build
    // their QList first.
    template <typename B, typename... Args>
    void add(Args&&... args) {
        m_flow.add(std::make_unique<B>(std::forward<Args>(args)...));
    }
    void section(const QString& text, const QColor& color = primary) { add<SectionTitleBlock>(text, color); }
    void row(const QString& label, const QString& value, bool bold = false,
             std::optional<QColor> valueColor = std::nullopt) {
        add<RowBlock>(label, value, bold, valueColor);
    }
    // A row per account: "code  name" and its amount.
    void accounts(const QList<AccountBalance>& lines, const QString& currency) {
        for (const AccountBalance& a : lines) row(a.code + QStringLiteral("  ") + a.name, money(currency, a.amount));
    }
    void totalBox(const QString& label, const QString& value, const QColor& color = primary) {
        add<TotalBoxBlock>(QList<TotalBox>{{label, value, color}});
    }
    void tableRow(QList<TableCell> cells, TableRowBlock::Style style) { add<TableRowBlock>(std::move(cells), style); }
    // To be called after the last block has been added, since blocks added later would not be in
    // the bytes it returned.
    QByteArray pdf() const { return m_flow.render(m_title); }

private:
    // No path or no file: no logo. A file that is no image fails the document.
    static QImage loadLogo(const Company& company) {
        const QString path = company.logoPath().value_or(QString());
        if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
        // A file that exists but cannot be opened is an error, unlike a missing one. The image is
        // decoded from the bytes, so the format is recognised by content rather than by the file's
        // extension.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(QStringLiteral("Could not read the logo: ") + file.errorString());
        QImage image;
        if (!image.loadFromData(file.readAll()))
            throw AppException(QStringLiteral("The logo file is not an image the PDF writer can use: ") + path);
        return image;
    }
    QString m_title;
    BlockFlow m_flow;
};

// Header rows have a fill to set them apart, so they go without the rule that separates data rows.
TableRowBlock::Style headerStyle(QColor fill, QColor text, double size) {
    return {.size = size, .bold = true, .text = text, .fill = fill, .bottomRule = false};
}
TableRowBlock::Style dataStyle(double size) { return {.size = size}; }

// The numbers in the header cells and the data cells must agree column by column (2, 2, 3, 1, 2,
// 2), or the figures would not stand under their headings. A product without sales gets the header
// row alone.
void salesTable(ReportDocument& doc, const ProductSalesReport& product, const QString& currency,
                TableRowBlock::Style header, double size) {
    doc.tableRow({{"Date", 2}, {"Invoice#", 2}, {"Customer", 3}, {"Qty", 1, true}, {"Price", 2, true},
                  {"Total", 2, true}},
                 header);
    for (const InventorySaleLine& s : product.sales)
        doc.tableRow({{s.invoiceDate, 2}, {s.invoiceNumber, 2}, {s.customerName, 3}, {quantity(s.quantity), 1, true},
                      {money(currency, s.unitPrice), 2, true}, {money(currency, s.lineTotal), 2, true}},
                     dataStyle(size));
}

// Floating-point dust of a net that is really zero (0.3 - 0.1 - 0.2) counts as zero, so it is
// not announced as a loss or deficit of 0.00.
bool notNegative(double amount) { return amount > 0 || isZeroAmount(amount); }

QString range(const QString& from, const QString& to) { return from + rangeSeparator + to; }

}  // namespace

ReportPdf ReportsPdfService::trialBalanceDocument(const Company& company, const TrialBalanceReport& r,
                                                               const QString& currency) {
    ReportDocument doc(company, QStringLiteral("Trial Balance"), QStringLiteral("As of ") + r.asOfDate);
    doc.tableRow({{"Code", 1}, {"Account", 4}, {"Debit", 2, true}, {"Credit", 2, true}},
                 headerStyle(primary, Qt::white, 9));
    // A side without an amount is left blank instead of showing a zero: a line with debit 1200 and
    // credit 0 prints the debit only. Anything below 0.005 counts as no amount.
    auto side = [&](double v) { return isPositiveAmount(v) ? money(currency, v) : QString(); };
    for (const TrialBalanceLine& l : r.lines)
        doc.tableRow({{l.code, 1}, {l.name, 4}, {side(l.debit), 2, true}, {side(l.credit), 2, true}}, dataStyle(9));
    // The empty cell's 5 covers Code and Account together (1 + 4), which puts the totals under
    // Debit and Credit. They are printed as the report holds them, not added up from the lines
    // above.
    doc.tableRow({{QString(), 5}, {money(currency, r.totalDebit), 2, true}, {money(currency, r.totalCredit), 2, true}},
                 {.size = 10, .bold = true, .text = primary, .fill = light, .bottomRule = false});
    return ReportPdf{doc.pdf(), QStringLiteral("trial_balance_") + r.asOfDate + QStringLiteral(".pdf")};
}

ReportPdf ReportsPdfService::profitLossDocument(const Company& company, const ProfitLossReport& r,
                                                             const QString& currency) {
    ReportDocument doc(company, QStringLiteral("Profit & Loss"), range(r.fromDate, r.toDate));
    doc.section(QStringLiteral("INCOME"));
    doc.accounts(r.income, currency);
    doc.row(QStringLiteral("Total Income"), money(currency, r.totalIncome), true, green);
    doc.section(QStringLiteral("EXPENSES"), red);
    doc.accounts(r.expenses, currency);
    doc.row(QStringLiteral("Total Expenses"), money(currency, r.totalExpenses), true, red);
    // The label carries the sign, so the loss is negated for printing: -250 appears as NET LOSS
    // with 250. A net of exactly zero is shown as a profit.
    if (notNegative(r.netProfit))
        doc.totalBox(QStringLiteral("NET PROFIT"), money(currency, r.netProfit), green);
    else
        doc.totalBox(QStringLiteral("NET LOSS"), money(currency, -r.netProfit), red);
    return ReportPdf{doc.pdf(), QStringLiteral("profit_loss_") + r.fromDate + u'_' + r.toDate + QStringLiteral(".pdf")};
}

ReportPdf ReportsPdfService::balanceSheetDocument(const Company& company, const BalanceSheetReport& r,
                                                               const QString& currency) {
    ReportDocument doc(company, QStringLiteral("Balance Sheet"), QStringLiteral("As of ") + r.asOfDate);
    doc.section(QStringLiteral("ASSETS"));
    doc.accounts(r.assets, currency);
    doc.row(QStringLiteral("Total Assets"), money(currency, r.totalAssets), true, darkBlue);
    doc.section(QStringLiteral("LIABILITIES"), purple);
    doc.accounts(r.liabilities, currency);
    doc.section(QStringLiteral("EQUITY"), teal);
    doc.accounts(r.equity, currency);
    // Equity in the report is total assets less total liabilities, so this sum comes back to total
    // assets: with assets of 1000 and liabilities of 400, equity is 600 and the row reads 1000. It
    // is the check figure against the Total Assets row.
    doc.row(QStringLiteral("Total Liabilities + Equity"), money(currency, r.totalLiabilities + r.totalEquity), true);
    doc.totalBox(QStringLiteral("TOTAL ASSETS"), money(currency, r.totalAssets));
    return ReportPdf{doc.pdf(), QStringLiteral("balance_sheet_") + r.asOfDate + QStringLiteral(".pdf")};
}

ReportPdf ReportsPdfService::cashFlowDocument(const Company& company, const CashFlowReport& r,
                                                           const QString& currency) {
    ReportDocument doc(company, QStringLiteral("Cash Flow"), range(r.fromDate, r.toDate));
    // Both totals go into one block so that they stand side by side; two totalBox calls would put
    // them one under the other.
    doc.add<TotalBoxBlock>(QList<TotalBox>{{QStringLiteral("CASH IN"), money(currency, r.totalInflows), green},
                                           {QStringLiteral("CASH OUT"), money(currency, r.totalOutflows), red}});
    // As in the profit and loss, the label tells the direction and a deficit is printed as a
    // positive figure.
    if (notNegative(r.netCashFlow))
        doc.totalBox(QStringLiteral("NET SURPLUS"), money(currency, r.netCashFlow), teal);
    else
        doc.totalBox(QStringLiteral("NET DEFICIT"), money(currency, -r.netCashFlow), red);
    // Shared by both directions so that their tables look alike. An empty list gives a sentence in
    // place of a table header with nothing under it.
    auto lines = [&](const QList<CashFlowLine>& list, const QString& empty) {
        if (list.isEmpty()) {
            doc.add<TextBlock>(empty, 9, grey, false, Qt::AlignLeft, 6);
            return;
        }
        doc.tableRow({{"Date", 2}, {"Description", 5}, {"Amount", 2, true}}, headerStyle(blueGrey, grey, 9));
        for (const CashFlowLine& l : list)
            doc.tableRow({{l.date, 2}, {l.description, 5}, {money(currency, l.amount), 2, true}}, dataStyle(9));
    };
    doc.section(QStringLiteral("CASH IN"), green);
    lines(r.inflows, QStringLiteral("No inflows in this period."));
    doc.section(QStringLiteral("CASH OUT"), red);
    lines(r.outflows, QStringLiteral("No outflows in this period."));
    return ReportPdf{doc.pdf(), QStringLiteral("cash_flow_") + r.fromDate + u'_' + r.toDate + QStringLiteral(".pdf")};
}

ReportPdf ReportsPdfService::inventoryReportDocument(const Company& company, const InventoryReport& r,
                                                                  const QString& currency) {
    ReportDocument doc(company, QStringLiteral("Inventory Sales Report"), range(r.fromDate, r.toDate));
    // The overall revenue comes first, ahead of the products, and is the report's own total. With
    // no products it is the only block after the header.
    doc.totalBox(QStringLiteral("TOTAL REVENUE"), money(currency, r.totalSales));
    for (const ProductSalesReport& p : r.products) {
        doc.add<ProductSummaryBlock>(p, QStringLiteral("Revenue: ") + money(currency, p.totalAmount), false);
        salesTable(doc, p, currency, headerStyle(lightBlue, grey, 8), 8);
        // Separates one product's table from the next product's summary; it also follows the last
        // product.
        doc.add<GapBlock>(12);
    }
    return ReportPdf{doc.pdf(), QStringLiteral("inventory_report_") + r.fromDate + u'_' + r.toDate + QStringLiteral(".pdf")};
}

ReportPdf ReportsPdfService::singleProductDocument(const Company& company,
                                                                      const ProductSalesReport& product,
                                                                      const QString& currency,
                                                                      const QString& fromDate, const QString& toDate) {
    // The period is passed in separately because ProductSalesReport has no dates of its own.
    ReportDocument doc(company, QStringLiteral("Product Sales Report"), range(fromDate, toDate));
    doc.add<ProductSummaryBlock>(product, money(currency, product.totalAmount), true);
    // Counts the entries of the sales list, which is also the number of data rows in the table
    // that follows.
    doc.section(QStringLiteral("SALES HISTORY (%1 transactions)").arg(product.sales.size()));
    salesTable(doc, product, currency, headerStyle(primary, Qt::white, 9), 9);
    doc.totalBox(QStringLiteral("TOTAL REVENUE"), money(currency, product.totalAmount));
    return ReportPdf{doc.pdf(), productFileName(product.name, fromDate)};
}

// Works on a copy, one UTF-16 unit at a time, and keeps the length: "Tea 2.5kg/box" becomes
// "Tea_2_5kg_box". Accented letters are replaced too, and a character stored as a surrogate pair
// turns into two underscores. An empty name leaves two underscores in a row before the date.
QString ReportsPdfService::productFileName(const QString& productName, const QString& fromDate) {
    QString safe = productName;
    for (QChar& ch : safe) {
        const char16_t u = ch.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        if (!keep) ch = u'_';
    }
    return QStringLiteral("product_report_") + safe + u'_' + fromDate + QStringLiteral(".pdf");
}

// Like the other generate functions, this builds, saves and opens on the calling thread and
// returns when all of it is done. exportReportPdf takes a *Document call instead and does the
// building and writing on a worker.
std::optional<QString> ReportsPdfService::generateTrialBalance(const Company& company, const TrialBalanceReport& report,
                                                               const QString& currency) {
    return saveAndShare(trialBalanceDocument(company, report, currency));
}

std::optional<QString> ReportsPdfService::generateProfitLoss(const Company& company, const ProfitLossReport& report,
                                                             const QString& currency) {
    return saveAndShare(profitLossDocument(company, report, currency));
}

std::optional<QString> ReportsPdfService::generateBalanceSheet(const Company& company, const BalanceSheetReport& report,
                                                               const QString& currency) {
    return saveAndShare(balanceSheetDocument(company, report, currency));
}

std::optional<QString> ReportsPdfService::generateCashFlow(const Company& company, const CashFlowReport& report,
                                                           const QString& currency) {
    return saveAndShare(cashFlowDocument(company, report, currency));
}

std::optional<QString> ReportsPdfService::generateInventoryReport(const Company& company, const InventoryReport& report,
                                                                  const QString& currency) {
    return saveAndShare(inventoryReportDocument(company, report, currency));
}

std::optional<QString> ReportsPdfService::generateSingleProductReport(const Company& company,
                                                                      const ProductSalesReport& product,
                                                                      const QString& currency, const QString& fromDate,
                                                                      const QString& toDate) {
    return saveAndShare(singleProductDocument(company, product, currency, fromDate, toDate));
}

QString ReportsPdfService::writeFile(const ReportPdf& pdf) { return saveDocument(pdf.fileName, pdf.bytes); }

std::optional<QString> ReportsPdfService::open(const QString& path) {
    // The subject is the file name made readable: "trial_balance_X.pdf" becomes "trial balance X".
    // The path itself is not altered and is returned as it came in.
    QString subject = QFileInfo(path).fileName();
    subject.replace(u'_', u' ').remove(QStringLiteral(".pdf"));
    openDocument(path, subject);
    return path;
}

// The file is written completely before it is opened; if writing throws, nothing is opened and the
// exception reaches the caller of the generate function.
std::optional<QString> ReportsPdfService::saveAndShare(const ReportPdf& pdf) { return open(writeFile(pdf)); }

}  // namespace kesto
