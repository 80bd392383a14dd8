/*
 * Builds an invoice as a flow of blocks and turns it into PDF bytes or a saved and opened file.
 * layout() adds the header, customer box, table, totals and payment details in page order, and
 * renderPdf() and generateAndSendInvoice() build on it. The blocks get their data in the
 * constructor, report a height for a given width and later paint into a rectangle. Since height()
 * and paint() repeat the same paddings and gaps, a change to one has to be made in the other, or
 * text is clipped or a hole is left.
 */
#include "core/services/invoice_pdf_service.h"

#include "core/services/document_files.h"
#include "core/services/document_paint.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/document_amounts.h"
#include "core/utils/quantity_text.h"

#include <algorithm>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace kesto {

using docpaint::TextStyle;

namespace {

const QColor kPaidGreen = QColor::fromRgb(0x4CAF50);
const QColor kUnpaidRed = QColor::fromRgb(0xF44336);
const QColor kLabelGrey = QColor::fromRgb(0x616161);
const QColor kRuleGrey = QColor::fromRgb(0xE0E0E0);
const QColor kFooterGrey = QColor::fromRgb(0x757575);
const QColor kBandedGrey = QColor::fromRgbF(0.96f, 0.96f, 0.96f);

// Folds an unset field into an empty one, so the blocks need a single isEmpty() test to leave out
// a line.
QString nonEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// Colours the blocks share, derived once from the template.
struct Palette {
    TemplateStyle style;
    QColor band, title, secondary, emphasis;

    // A dark style fills the header band with its primary colour and sets white and light grey
    // text on it. Any other style uses its light tint as the band, with the emphasis colour for
    // the title and grey for the details.
    explicit Palette(InvoiceTemplate t) : style(TemplateStyle::of(t)) {
        band = style.dark ? style.primary : style.light;
        emphasis = style.emphasis();
        title = style.dark ? QColor(Qt::white) : emphasis;
        secondary = style.dark ? QColor::fromRgbF(0.85f, 0.85f, 0.85f) : kLabelGrey;
    }
};

// A column of text lines with gaps, measured and painted the same way.
class TextColumn {
public:
    void text(const QString& t, TextStyle s) { m_items.push_back({t, s, 0}); }
    // h has to be above zero: an item whose gap is 0 counts as text, and its empty text would take
    // a whole line.
    void gap(double h) { m_items.push_back({{}, {}, h}); }
    // The result holds only for this width, so paint() needs the same one; a narrower column wraps
    // into more lines than were reserved.
    double height(double width) const {
        double h = 0;
        for (const Item& i : m_items) h += i.gap > 0 ? i.gap : docpaint::wrappedHeight(i.style, i.text, width);
        return h;
    }
    // The widest line as it would be without wrapping. Gaps are skipped because they have no
    // width.
    double naturalWidth() const {
        double w = 0;
        for (const Item& i : m_items)
            if (i.gap == 0) w = std::max(w, docpaint::textWidth(i.style, i.text));
        return w;
    }
    // y is a local copy that moves down by each gap or wrapped height, the same steps that
    // height() adds up.
    void paint(QPainter& p, double x, double y, double width, Qt::Alignment horizontal) const {
        for (const Item& i : m_items) {
            if (i.gap > 0) {
                y += i.gap;
                continue;
            }
            const double h = docpaint::wrappedHeight(i.style, i.text, width);
            docpaint::drawText(p, QRectF(x, y, width, h), i.style, i.text, horizontal | Qt::AlignTop);
            y += h;
        }
    }

private:
    struct Item {
        QString text;
        TextStyle style;
        double gap;
    };
    std::vector<Item> m_items;
};

// The strip is painted over the left 4 units of the fill, so content has to start further in than
// that.
void fillLeftBorderBox(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border) {
    p.fillRect(r, fill);
    p.fillRect(QRectF(r.left(), r.top(), 4, r.height()), border);
}

// Two columns on a coloured band: logo, name and contact details on the left, and the invoice
// number and dates aligned to the right edge. The right column takes the width it needs first and
// the left one gets the rest.
class HeaderBand : public PdfBlock {
public:
    HeaderBand(const Palette& pal, const Company& company, const Invoice& invoice, std::optional<QImage> logo)
        : m_pal(pal), m_name(company.name()), m_logo(std::move(logo)) {
        const TextStyle detail{9, false, pal.secondary};
        if (const QString a = nonEmpty(company.address()); !a.isEmpty()) m_details.text(a, detail);
        if (const QString ph = nonEmpty(company.phone()); !ph.isEmpty()) m_details.text("Phone: " + ph, detail);
        if (const QString e = nonEmpty(company.email()); !e.isEmpty()) m_details.text("Email: " + e, detail);
        m_right.text(QStringLiteral("INVOICE"), {28, true, pal.title, 2});
        m_right.gap(6);
        m_right.text("# " + invoice.invoiceNumber(), {12, true, pal.title});
        m_right.gap(3);
        m_right.text("Date: " + invoice.invoiceDate(), detail);
        m_right.text("Due:  " + invoice.dueDate(), detail);
    }
    // 32 is the padding of 16 above and below. leftHeight() takes the full block width and removes
    // the side padding itself.
    double height(double width) const override { return 32 + std::max(leftHeight(width), m_right.height(width)); }
    void paint(QPainter& p, const QRectF& rect) const override {
        p.fillRect(rect, m_pal.band);
        const double inner = rect.width() - 32;
        const double rightW = rightWidth(inner);
        const double leftW = leftWidth(inner);
        const double x = rect.left() + 16, y = rect.top() + 16;
        // Logo and name share a vertically centred row.
        const double nameW = leftW - (m_logo ? 60 : 0);
        // A logo takes 60 from the name's width: 48 for the picture and 12 of space. With a name
        // 24 high the row is 48 high, so the name starts 12 down and the logo at the top; a name
        // of 72 puts the logo 12 down instead.
        const double nameH = docpaint::wrappedHeight(nameStyle(), m_name, nameW);
        const double rowH = std::max(m_logo ? 48.0 : 0.0, nameH);
        if (m_logo) docpaint::drawImageFitted(p, *m_logo, QRectF(x, y + (rowH - 48) / 2, 48, 48));
        docpaint::drawText(p, QRectF(x + (m_logo ? 60 : 0), y + (rowH - nameH) / 2, nameW, nameH), nameStyle(), m_name);
        m_details.paint(p, x, y + rowH + 6, leftW, Qt::AlignLeft);
        m_right.paint(p, rect.right() - 16 - rightW, y, rightW, Qt::AlignRight);
    }

private:
    TextStyle nameStyle() const { return {20, true, m_pal.title}; }
    // The extra unit keeps the widest line from wrapping through rounding, and the cap leaves the
    // company at least about half of the band. With inner = 500, a widest line of 180 gives 181
    // here and 500 - 181 - 16 = 303 on the left; a line of 300 is held to 250, which leaves 234.
    double rightWidth(double inner) const { return std::min(m_right.naturalWidth() + 1, inner * 0.5); }
    double leftWidth(double inner) const { return inner - rightWidth(inner) - 16; }
    // Repeats the row and the gap of 6 from paint(), with the same widths, so that the details end
    // inside the band.
    double leftHeight(double width) const {
        const double leftW = leftWidth(width - 32);
        const double nameH = docpaint::wrappedHeight(nameStyle(), m_name, leftW - (m_logo ? 60 : 0));
        return std::max(m_logo ? 48.0 : 0.0, nameH) + 6 + m_details.height(leftW);
    }
    Palette m_pal;
    QString m_name;
    std::optional<QImage> m_logo;
    TextColumn m_details, m_right;
};

class BillTo : public PdfBlock {
public:
    // The paid flag picks both the word and the colour of the stamp. The stamp's size follows from
    // its word, so the customer's text has a little less room beside UNPAID than beside PAID.
    BillTo(const Palette& pal, const Customer& customer, bool paid)
        : m_pal(pal), m_stampText(paid ? QStringLiteral("PAID") : QStringLiteral("UNPAID")),
          m_stampColor(paid ? kPaidGreen : kUnpaidRed) {
        m_left.text(QStringLiteral("BILL TO"), {9, true, pal.emphasis});
        m_left.gap(4);
        m_left.text(customer.name(), {13, true});
        if (const QString a = nonEmpty(customer.address()); !a.isEmpty()) m_left.text(a, {9});
        if (const QString ph = nonEmpty(customer.phone()); !ph.isEmpty()) m_left.text(ph, {9});
    }
    double height(double width) const override {
        return 24 + std::max(m_left.height(leftWidth(width)), stampSize().height());
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        fillLeftBorderBox(p, rect, m_pal.style.light, m_pal.emphasis);
        m_left.paint(p, rect.left() + 12, rect.top() + 12, leftWidth(rect.width()), Qt::AlignLeft);
        const QSizeF s = stampSize();
        const QRectF stamp(rect.right() - 12 - s.width(), rect.top() + 12, s.width(), s.height());
        p.save();
        // The origin moves to the stamp's centre before the rotation, so the stamp turns about its
        // own middle. In the other order it would swing around the painter's old origin and land
        // elsewhere.
        p.translate(stamp.center());
        // -0.2 rad on the page is a clockwise turn; Qt's y axis points down, so the sign flips.
        p.rotate(qRadiansToDegrees(0.2));
        const QRectF local(-s.width() / 2, -s.height() / 2, s.width(), s.height());
        p.setPen(QPen(m_stampColor, 3));
        p.setBrush(Qt::NoBrush);
        // A pen 3 wide paints 1.5 on each side of its path, so the inset of 1.5 keeps the whole
        // stroke inside the stamp's rectangle.
        p.drawRoundedRect(local.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        docpaint::drawText(p, local, stampStyle(), m_stampText, Qt::AlignCenter, true);
        p.restore();
    }

private:
    TextStyle stampStyle() const { return {20, true, m_stampColor, 3}; }
    QSizeF stampSize() const {
        // Across, 12 of padding and 3 of border on each side make 24 + 6; down, 6 of padding and 3
        // of border make 12 + 6.
        return {docpaint::textWidth(stampStyle(), m_stampText) + 24 + 6, docpaint::lineHeight(stampStyle()) + 12 + 6};
    }
    // Takes off the box padding of 12 on both sides, the stamp and 12 between text and stamp: a
    // width of 500 with a stamp of 120 leaves 344. height() and paint() both use it, so they wrap
    // the address alike.
    double leftWidth(double width) const { return width - 24 - stampSize().width() - 12; }
    Palette m_pal;
    TextColumn m_left;
    QString m_stampText;
    QColor m_stampColor;
};

// Four cells sharing the width 4 : 1 : 2 : 2.
QList<QRectF> tableCells(const QRectF& inner) {
    // An inner width of 450 gives a unit of 50, so the cells are 200, 50, 100 and 100 wide and
    // start at 0, 200, 250 and 350. The header and the item rows share these cells, which keeps
    // the columns in line.
    const double unit = inner.width() / 9;
    return {QRectF(inner.left(), inner.top(), unit * 4, inner.height()),
            QRectF(inner.left() + unit * 4, inner.top(), unit, inner.height()),
            QRectF(inner.left() + unit * 5, inner.top(), unit * 2, inner.height()),
            QRectF(inner.left() + unit * 7, inner.top(), unit * 2, inner.height())};
}
// Indexed like the cells of tableCells(), the header titles and the texts of ItemRow, so a
// reordered column has to move in all four places.
const Qt::Alignment kCellAlign[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight};

class TableHeader : public PdfBlock {
public:
    explicit TableHeader(const Palette& pal) : m_pal(pal) {}
    double height(double) const override { return 16 + docpaint::lineHeight(style()); }
    void paint(QPainter& p, const QRectF& rect) const override {
        QPainterPath path;
        path.addRoundedRect(rect, 4, 4);
        p.fillPath(path, m_pal.emphasis);
        const auto cells = tableCells(rect.adjusted(12, 8, -12, -8));
        const QString titles[4] = {"DESCRIPTION", "QTY", "PRICE", "TOTAL"};
        for (int i = 0; i < 4; ++i)
            docpaint::drawText(p, cells[i], style(), titles[i], kCellAlign[i] | Qt::AlignVCenter, true);
    }

private:
    static TextStyle style() { return {9, true, Qt::white}; }
    Palette m_pal;
};

class ItemRow : public PdfBlock {
public:
    // The figures are formatted once here, since their text is used again each time the row is
    // painted.
    ItemRow(const InvoiceLine& line, const QString& currency, bool banded)
        : m_texts{line.description(), quantityText(line.quantity()),
                  CurrencyUtils::formatPlain(currency, line.unitPrice()),
                  CurrencyUtils::formatPlain(currency, line.lineTotal())},
          m_banded(banded) {}
    // 7 of padding above and below plus 1 for the rule at the bottom. paint() therefore takes 7
    // off the top and 8 off the bottom, and 12 on each side matches the 24 here.
    double height(double width) const override { return 14 + 1 + contentHeight(width - 24); }
    void paint(QPainter& p, const QRectF& rect) const override {
        if (m_banded) p.fillRect(rect, kBandedGrey);
        p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), kRuleGrey);
        const auto cells = tableCells(rect.adjusted(12, 7, -12, -8));
        for (int i = 0; i < 4; ++i)
            docpaint::drawText(p, cells[i], {9}, m_texts[i], kCellAlign[i] | Qt::AlignVCenter, i > 0);
    }

private:
    // The share 4 / 9 has to equal the first cell of tableCells(). If only one of them changes, a
    // long description is measured at another width than it is drawn, and drawText() clips the
    // lines that do not fit.
    double contentHeight(double inner) const {
        // Only the description wraps; the figures stay on one line.
        return std::max(docpaint::lineHeight({9}), docpaint::wrappedHeight({9}, m_texts[0], inner * 4 / 9));
    }
    QString m_texts[4];
    bool m_banded;
};

class Totals : public PdfBlock {
public:
    Totals(const Palette& pal, const Invoice& invoice) : m_pal(pal) {
        const QString cur = invoice.currency();
        // The item rows carry their totals after discount, and so does the subtotal under them.
        const DocumentAmounts amounts = DocumentAmounts::of(invoice);
        m_rows.append({"Subtotal:", CurrencyUtils::format(cur, amounts.subtotal)});
        // Delivery shows only when it is above zero, whereas the tax row stays even at zero. The
        // list thus holds at least two rows, which height() relies on when it counts the gaps
        // between them.
        if (amounts.delivery > 0) m_rows.append({"Delivery:", CurrencyUtils::format(cur, amounts.delivery)});
        m_rows.append({"Tax:", CurrencyUtils::format(cur, amounts.tax)});
        // Partly paid: the total and what was paid above the box, which asks for the rest.
        const AmountOwed owed = AmountOwed::of(invoice);
        if (owed.partlyPaid) {
            m_rows.append({"Total:", CurrencyUtils::format(cur, amounts.total)});
            m_rows.append({"Amount Paid:", CurrencyUtils::format(cur, owed.paid)});
            m_boxLabel = QStringLiteral("BALANCE DUE:");
        }
        // The amount in the box has to go with its label: the open rest under BALANCE DUE when
        // partly paid, otherwise the full total under the default label.
        m_total = CurrencyUtils::format(cur, owed.partlyPaid ? owed.due : amounts.total);
    }
    double height(double) const override {
        const double rowH = docpaint::lineHeight({9});
        // The rows with 4 between them, then 8, a strip of 16 for the rule, 6 and the box. Three
        // rows of 11 come to 33 + 8 + 8 + 16 + 6 = 71 before the box.
        return m_rows.size() * rowH + (m_rows.size() - 1) * 4 + 8 + 16 + 6 + totalBoxHeight();
    }
    void paint(QPainter& p, const QRectF& rect) const override {
        const double x = rect.right() - 210;
        double y = rect.top();
        const double rowH = docpaint::lineHeight({9});
        for (int i = 0; i < m_rows.size(); ++i) {
            const QRectF row(x, y, 210, rowH);
            docpaint::drawText(p, row, {9, false, kLabelGrey}, m_rows[i].first, Qt::AlignLeft | Qt::AlignVCenter, true);
            docpaint::drawText(p, row, {9}, m_rows[i].second, Qt::AlignRight | Qt::AlignVCenter, true);
            y += rowH + (i + 1 < m_rows.size() ? 4 : 0);
        }
        y += 8;
        p.fillRect(QRectF(x, y + 7.5, 210, 1), m_pal.style.primary);
        y += 16 + 6;
        const QRectF box(x, y, 210, totalBoxHeight());
        QPainterPath path;
        path.addRoundedRect(box, 4, 4);
        p.fillPath(path, InvoicePdfService::totalBoxFill(m_pal.style));
        const QColor text = InvoicePdfService::totalBoxText(m_pal.style);
        const QRectF inner = box.adjusted(10, 8, -10, -8);
        docpaint::drawText(p, inner, {11, true, text}, m_boxLabel, Qt::AlignLeft | Qt::AlignVCenter, true);
        docpaint::drawText(p, inner, {13, true, text}, m_total, Qt::AlignRight | Qt::AlignVCenter, true);
    }

private:
    // Label and amount share one line in sizes 11 and 13, so the taller font sets the height, with
    // 8 of padding above and below.
    static double totalBoxHeight() { return 16 + std::max(docpaint::lineHeight({11, true}), docpaint::lineHeight({13, true})); }
    Palette m_pal;
    QList<std::pair<QString, QString>> m_rows;
    QString m_boxLabel = QStringLiteral("TOTAL DUE:");
    QString m_total;
};

class PaymentInstructions : public PdfBlock {
public:
    PaymentInstructions(const Palette& pal, const BankAccount& bank) : m_pal(pal) {
        m_lines.text(QStringLiteral("Payment Instructions:"), {9, true, pal.emphasis});
        m_lines.gap(4);
        m_lines.text("Bank: " + bank.bankName(), {9});
        m_lines.text("Account: " + bank.accountName(), {9});
        if (const QString n = nonEmpty(bank.accountNumber()); !n.isEmpty()) m_lines.text("IBAN: " + n, {9, true});
    }
    // 28 is 16 on the left, where the coloured strip takes 4, and 12 on the right.
    double height(double width) const override { return 24 + m_lines.height(width - 28); }
    void paint(QPainter& p, const QRectF& rect) const override {
        fillLeftBorderBox(p, rect, m_pal.style.light, m_pal.emphasis);
        m_lines.paint(p, rect.left() + 16, rect.top() + 12, rect.width() - 28, Qt::AlignLeft);
    }

private:
    Palette m_pal;
    TextColumn m_lines;
};

// Notes, the rule and the footer line: placed at the foot of the last page.
class Footer : public PdfBlock {
public:
    Footer(const Invoice& invoice, const Company& company)
        : m_notes(nonEmpty(invoice.notes())),
          // An empty note stays an empty line; only a company that never set one gets the thanks.
          m_footer(company.invoiceFooterNote().value_or(QStringLiteral("Thank you for your business!"))) {}
    // The 16 holds the rule and the 4 separates it from the footer text. An empty footer note
    // still takes one line here, because wrappedHeight() never gives less.
    double height(double width) const override { return notesHeight(width) + 16 + 4 + docpaint::wrappedHeight(footerStyle(), m_footer, width); }
    void paint(QPainter& p, const QRectF& rect) const override {
        double y = rect.top();
        if (!m_notes.isEmpty()) {
            const double labelH = docpaint::lineHeight({9, true});
            docpaint::drawText(p, QRectF(rect.left(), y, rect.width(), labelH), {9, true}, QStringLiteral("Notes:"));
            y += labelH;
            const double textH = docpaint::wrappedHeight({9, false, kLabelGrey}, m_notes, rect.width());
            docpaint::drawText(p, QRectF(rect.left(), y, rect.width(), textH), {9, false, kLabelGrey}, m_notes);
            y += textH + 10;
        }
        p.fillRect(QRectF(rect.left(), y + 7.5, rect.width(), 1), kRuleGrey);
        y += 16 + 4;
        docpaint::drawText(p, QRectF(rect.left(), y, rect.width(), rect.bottom() - y), footerStyle(), m_footer,
                           Qt::AlignHCenter | Qt::AlignTop);
    }

private:
    static TextStyle footerStyle() { return {9, false, kFooterGrey}; }
    // Without the early return, absent notes would still reserve a label, an empty line and the
    // gap of 10, none of which paint() uses.
    double notesHeight(double width) const {
        if (m_notes.isEmpty()) return 0;
        return docpaint::lineHeight({9, true}) + docpaint::wrappedHeight({9, false, kLabelGrey}, m_notes, width) + 10;
    }
    QString m_notes, m_footer;
};

}  // namespace

// Keeps hue and saturation and lowers the lightness to 62 percent, so 0.5 becomes 0.31. A pure
// grey has no hue and Qt reports it as -1, which fromHslF() accepts.
QColor InvoicePdfService::totalBoxFill(const TemplateStyle& style) {
    const QColor e = style.emphasis().toHsl();
    return QColor::fromHslF(e.hslHueF(), e.hslSaturationF(), std::clamp(e.lightnessF() * 0.62, 0.0, 1.0)).toRgb();
}

QColor InvoicePdfService::totalBoxText(const TemplateStyle& style) {
    // The emphasis colour on its own darkened shade does not read.
    return docpaint::textColorOn(totalBoxFill(style));
}

QString InvoicePdfService::fileName(const QString& invoiceNumber) {
    return QStringLiteral("invoice_") + docpaint::safeFileNamePart(invoiceNumber) + QStringLiteral(".pdf");
}

std::unique_ptr<BlockFlow> InvoicePdfService::layout(const Company& company, const Customer& customer,
                                                     const Invoice& invoice, const QList<InvoiceLine>& lines,
                                                     const std::optional<BankAccount>& bankAccount,
                                                     InvoiceTemplate invoiceTemplate) {
    const Palette pal(invoiceTemplate);
    // Only the exact status "paid" counts; any other value gives the UNPAID stamp and, when there
    // is a bank account, the payment instructions.
    const bool paid = invoice.status() == QLatin1String("paid");
    auto flow = std::make_unique<BlockFlow>();
    flow->add(std::make_unique<HeaderBand>(pal, company, invoice, docpaint::loadLogo(company.logoPath())));
    flow->add(std::make_unique<GapBlock>(20));
    flow->add(std::make_unique<BillTo>(pal, customer, paid));
    flow->add(std::make_unique<GapBlock>(20));
    flow->add(std::make_unique<TableHeader>(pal));
    // The first, third and every second row after that are banded. The rows are added one by one,
    // so each is a block of its own in the flow.
    for (int i = 0; i < lines.size(); ++i) flow->add(std::make_unique<ItemRow>(lines[i], invoice.currency(), i % 2 == 0));
    flow->add(std::make_unique<GapBlock>(16));
    flow->add(std::make_unique<Totals>(pal, invoice));
    flow->add(std::make_unique<GapBlock>(28));
    if (bankAccount && !paid) flow->add(std::make_unique<PaymentInstructions>(pal, *bankAccount));
    // The footer is handed over separately from the blocks above, as it does not follow them
    // directly but belongs at the foot of the last page.
    flow->setFooter(std::make_unique<Footer>(invoice, company));
    return flow;
}

QByteArray InvoicePdfService::renderPdf(const Company& company, const Customer& customer, const Invoice& invoice,
                                        const QList<InvoiceLine>& lines, const std::optional<BankAccount>& bankAccount,
                                        InvoiceTemplate invoiceTemplate) {
    return layout(company, customer, invoice, lines, bankAccount, invoiceTemplate)
        ->render(QStringLiteral("Invoice ") + invoice.invoiceNumber());
}

QFuture<std::optional<QString>> InvoicePdfService::generateAndSendInvoice(
    const Company& company, const Customer& customer, const Invoice& invoice, const QList<InvoiceLine>& lines,
    const std::optional<BankAccount>& bankAccount, InvoiceTemplate invoiceTemplate) {
    // The work runs before the function returns, so the future is already finished, with the path
    // or with the exception. Callers thus meet errors in one place, the future. If rendering or
    // saving throws, nothing is opened; if opening throws, the future fails although the file has
    // been saved.
    try {
        const QByteArray bytes = renderPdf(company, customer, invoice, lines, bankAccount, invoiceTemplate);
        const QString path = saveDocument(fileName(invoice.invoiceNumber()), bytes);
        openDocument(path, QStringLiteral("Invoice ") + invoice.invoiceNumber());
        return QtFuture::makeReadyFuture(std::optional<QString>(path));
    } catch (...) {
        return QtFuture::makeExceptionalFuture<std::optional<QString>>(std::current_exception());
    }
}

}  // namespace kesto
