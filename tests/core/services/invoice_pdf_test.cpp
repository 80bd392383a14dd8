/*
 * Renders invoices from seeded rows and checks the finished PDF the way a reader would see it:
 * text, page size and count, fonts and images, mostly through command-line PDF tools. Other tests
 * cover where the file is saved, which logos are refused, the contrast of the total box and the
 * preview painted from the same layout. Rows go from a document spec through the database into the
 * PDF service, so tests that render several documents empty the tables between rounds.
 */
#include "core/services/invoice_pdf_service.h"
#include "document_rows.h"
#include "kesto_test.h"
#include "wait.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

using namespace kesto;
using namespace kesto::testing;

namespace {

class InvoicePdfTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
    }
    // The reverse of the set-up: the database is closed, and the closing awaited, before it is
    // released and the base fixture takes its own parts down.
    void TearDown() override {
        await(db->close());
        db.reset();
        KestoTest::TearDown();
    }
    // The PDF tools read from disk, so the rendered bytes are written and the file closed before
    // its path is handed back. A name used twice replaces the earlier file.
    QString write(const DocumentRows& r, InvoiceTemplate t, const QString& name) {
        const QString path = documentArtifactsDir() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(InvoicePdfService::renderPdf(r.company, r.customer, r.invoice, r.lines, r.bank, t));
        f.close();
        return path;
    }
    std::unique_ptr<AppDatabase> db;
};

// Arabic comes back in presentation forms between embedding marks; compare in the base letters.
QString plainLetters(const QString& text) {
    // Compatibility normalisation turns each positional Arabic form into its base letter, for
    // example U+FEB7 into U+0634, and the pattern then removes the direction marks U+202A to
    // U+202E. Apply it to extracted text before searching for an Arabic name.
    return text.normalized(QString::NormalizationForm_KC).remove(QRegularExpression("[\\x{202A}-\\x{202E}]"));
}

// Quantities run 2, 3, 4, 1 and repeat, so every four items add 10 units. For 28 items that is 70
// units at 12.50, the 875.00 expected of the two-page case; changing the count or the price
// changes that total.
QList<LineSpec> manyLines(int n) {
    QList<LineSpec> out;
    for (int i = 1; i <= n; ++i) out.append({QStringLiteral("Catalogue item number %1").arg(i), double(i % 4 + 1), 12.5});
    return out;
}

// The listing starts with two heading lines, which are taken off the count. If the tool prints
// nothing the result is -2, so a check for no images fails instead of passing by accident.
int imageCount(const QString& pdf) {
    QProcess p;
    p.start("pdfimages", {"-list", pdf});
    p.waitForFinished();
    return int(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

TEST_F(InvoicePdfTest, EveryTemplateLaysOutItsCase) {
    const QString logo = root() + "/logo.png";
    {
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(QColor(0x33, 0x66, 0x99));
        ASSERT_TRUE(img.save(logo));
    }
    // One template with the data it is laid out from and what its PDF must and must not say. The
    // defaults describe an unpaid invoice on a single page, so a case names only what differs.
    struct Case {
        InvoiceTemplate t;
        DocumentSpec spec;
        QStringList present;  // after squeezing blanks
        QStringList absent;
        int pages = 1;
        QString stamp = "UNPAID";  // rotated: its letters may come back apart
    };
    // The default spec comes to 90.00: 3 x 25.00 plus 1.5 x 10.00. The other amounts build on it:
    // 10.00 delivery and 17.00 tax give 117.00, and 40.00 paid leaves a balance of 50.00. A partly
    // paid invoice still carries the UNPAID stamp, which is why that case keeps the default.
    const QList<Case> cases = {
        {InvoiceTemplate::classicBlue, {},
         {"INVOICE", "# INV-2026-0042", "Northwind Traders", "12 Harbour Road, Karachi", "Phone: +92 300 1234567",
          "Email: billing@northwind.test", "Date: 2026-06-15", "Due: 2026-07-15", "BILL TO", "Acme Retail",
          "5 Main Street, Springfield", "+1 555 0100", "DESCRIPTION QTY PRICE TOTAL",
          "Espresso beans 1 kg 3 USD 25.00 USD 75.00", "Paper cups (sleeve) 1.5 USD 10.00 USD 15.00",
          "Subtotal: USD 90.00", "Tax: USD 0.00", "TOTAL DUE: USD 90.00", "Payment Instructions:", "Bank: Meezan Bank",
          "Account: Northwind Traders Ltd", "IBAN: PK36MEZN0001", "Thank you for your business!"},
         {"Delivery:", "Notes:"}},
        {InvoiceTemplate::minimalistWhite, {.invoice = {.status = QString("paid"), .amountPaid = 90.0}},
         {"TOTAL DUE: USD 90.00"}, {"Payment Instructions:", "IBAN:"}, 1, "PAID"},
        {InvoiceTemplate::modernDark, {.company = {.invoiceFooterNote = QString("Goods once sold are not returned")},
                                       .lines = manyLines(28)},
         {"Catalogue item number 1 ", "Catalogue item number 28 ", "Goods once sold are not returned",
          "TOTAL DUE: USD 875.00", "Subtotal: USD 875.00"},
         {"Thank you for your business!"}, 2},
        {InvoiceTemplate::retailPro, {.customer = {.name = QString("شركة النور للتجارة")}}, {"BILL TO", "شركة النور للتجارة"}, {}},
        {InvoiceTemplate::creativeStudio, {.invoice = {.deliveryCharges = 10.0, .taxAmount = 17.0, .total = 117.0,
                                                       .notes = QString("Leave at the back door")}},
         {"Delivery: USD 10.00", "Tax: USD 17.00", "TOTAL DUE: USD 117.00", "Notes: Leave at the back door"}, {}},
        {InvoiceTemplate::emeraldBusiness, {.company = {.invoiceFooterNote = QString("")}}, {"TOTAL DUE:"},
         {"Thank you for your business!"}},
        {InvoiceTemplate::corporateRed, {.bank = {.accountNumber = QString("")}},
         {"Payment Instructions:", "Bank: Meezan Bank", "Account: Northwind Traders Ltd"}, {"IBAN:"}},
        // Partly paid: the total, what was paid and the balance the box asks for.
        {InvoiceTemplate::goldenZodovaz, {.invoice = {.status = QString("partial"), .total = 90.0, .amountPaid = 40.0}},
         {"Total: USD 90.00", "Amount Paid: USD 40.00", "BALANCE DUE: USD 50.00"}, {"TOTAL DUE:"}},
        {InvoiceTemplate::techStartup, {.withBank = false}, {}, {"Payment Instructions:", "Bank:"}},
        {InvoiceTemplate::elegantBlack, {.company = {.logoPath = logo}, .lines = {{"Tasting menu", 2.5, 40.0}}},
         {"Tasting menu 2.5 USD 40.00 USD 100.00"}, {}},
    };
    // The number of cases must match the number of templates, so a template added to the program
    // fails here until it is given a case.
    ASSERT_EQ(cases.size(), invoiceTemplateCount);
    for (const Case& c : cases) {
        const QString name = invoiceTemplateName(c.t);
        SCOPED_TRACE(name.toStdString());
        // Empties the tables the last round seeded, so each document is drawn from its own rows
        // alone.
        await(db->run([](Connection& conn) {
            for (const char* t : {"companies", "customers", "invoices", "invoice_lines", "bank_accounts"})
                conn.execute(QStringLiteral("DELETE FROM ") + t);
        }));
        const DocumentRows rows = seedDocument(*db, c.spec);
        const QString path = write(rows, c.t, "invoice_" + name + ".pdf");
        // A4 in points: 210 x 297 mm at 72 points to the inch, rounded to whole numbers.
        EXPECT_EQ(pdfPageSize(path), "595 x 842");
        EXPECT_EQ(pdfPageCount(path), c.pages);
        const QString text = plainLetters(squeeze(pdfText(path)));
        // The stamp is turned on the page; the content order keeps its letters together.
        const QString flat = pdfRawText(path).remove(QRegularExpression("\\s"));
        EXPECT_TRUE(flat.contains(c.stamp));
        // "UNPAID" contains "PAID", so finding the stamp is not enough for a paid invoice; the
        // longer word has to be absent too.
        if (c.stamp == "PAID") {
            EXPECT_FALSE(flat.contains("UNPAID"));
        }
        for (const QString& s : c.present) EXPECT_TRUE(text.contains(s)) << "missing: " << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << "present: " << s.toStdString();
        if (c.pages > 1) {
            // The footer sits on the last page only.
            QProcess p;
            // Limits the extraction to page one and sends it to standard output. The words
            // searched for are the start of the long case's own footer note, so another case of
            // several pages would need its footer checked by its own text.
            p.start("pdftotext", {"-f", "1", "-l", "1", path, "-"});
            p.waitForFinished();
            EXPECT_FALSE(QString::fromUtf8(p.readAllStandardOutput()).contains("Goods once sold"));
        }
        // Only the elegantBlack case sets a logo. The zero for the others also shows that stamps,
        // bands and Arabic text are drawn as shapes or text, not as pictures.
        EXPECT_EQ(imageCount(path), c.t == InvoiceTemplate::elegantBlack ? 1 : 0);
    }
}

TEST_F(InvoicePdfTest, ArabicCustomerNameIsWrittenAsText) {
    const DocumentRows rows = seedDocument(*db, {.customer = {.name = QString("شركة النور")}});
    const QString path = write(rows, InvoiceTemplate::classicBlue, "invoice_arabic_customer.pdf");
    const QString text = plainLetters(pdfText(path, false));
    EXPECT_TRUE(text.contains("شركة النور")) << text.toStdString();
    QProcess fonts;
    fonts.start("pdffonts", {path});
    fonts.waitForFinished();
    // Skips the column titles and the dashed rule under them, leaving one row per font.
    const QStringList fontRows = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontRows.isEmpty());
    bool arabicFace = false;
    for (const QString& row : fontRows) {
        // name, type, encoding, then emb sub uni: every font is embedded and maps back to text.
        const auto m = QRegularExpression("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$").match(row);
        // The pattern is tied to the end of the row because the type column can itself contain
        // blanks. A row ending in "yes yes yes 12 0" gives embedded, subset and Unicode map, then
        // the object number and generation. Groups 1 and 3 are checked; whether a font is a subset
        // does not matter.
        ASSERT_TRUE(m.hasMatch()) << row.toStdString();
        EXPECT_EQ(m.captured(1), "yes") << row.toStdString();
        EXPECT_EQ(m.captured(3), "yes") << row.toStdString();
        // One Arabic face among the rows is enough, since the rest of the invoice is set in other
        // fonts.
        arabicFace = arabicFace || row.contains("Arabic");
    }
    EXPECT_TRUE(arabicFace) << "the name is set in the Arabic face";
}

TEST_F(InvoicePdfTest, SavesToDownloadsElseDocumentsAndOpensTheFile) {
    const DocumentRows rows = seedDocument(*db, {.invoice = {.invoiceNumber = QString("../../INV/2026 #7")}});
    // Each slash, the blank and the hash sign become an underscore while the dots stay:
    // "../../INV/2026 #7" turns into ".._.._INV_2026__7". With no slash left, the number cannot
    // lead out of the target folder.
    const QString expectedName = "invoice_.._.._INV_2026__7.pdf";
    EXPECT_EQ(InvoicePdfService::fileName(rows.invoice.invoiceNumber()), expectedName);

    // A file already there under the same name. Its five bytes are no PDF, so the page size read
    // below can only come from the new document.
    QFile old(fakes.directories->downloadsPath + "/" + expectedName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    const auto saved = await(InvoicePdfService::generateAndSendInvoice(rows.company, rows.customer, rows.invoice,
                                                                       rows.lines, rows.bank, InvoiceTemplate::techStartup));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, QDir(fakes.directories->downloadsPath).filePath(expectedName));
    EXPECT_EQ(pdfPageSize(*saved), "595 x 842") << "the stale file was replaced";
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1);
    EXPECT_EQ(fakes.shareSheet->shared[0].path, *saved);
    // The subject shows the invoice number as it was written; only the file name is altered.
    EXPECT_EQ(fakes.shareSheet->shared[0].subject, "Invoice ../../INV/2026 #7");

    // No Downloads folder: Documents, never the program's hidden folder; still a path to say.
    fakes.directories->downloadsAvailable = false;
    fakes.shareSheet->opens = false;  // and nothing to open it with: the file is still the answer
    // Same invoice, other folder: the returned path has to follow the change to Documents even
    // though opening fails.
    const auto kept = await(InvoicePdfService::generateAndSendInvoice(rows.company, rows.customer, rows.invoice,
                                                                      rows.lines, rows.bank, InvoiceTemplate::techStartup));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, QDir(fakes.directories->documentsPath).filePath(expectedName));
    EXPECT_EQ(pdfPageSize(*kept), "595 x 842");
    EXPECT_FALSE(QFileInfo::exists(QDir(fakes.directories->temporaryPath).filePath(expectedName)));
}

TEST_F(InvoicePdfTest, LogoOnlyFromARegularImageFileUnderTheCap) {
    const QString big = root() + "/big.png";
    {
        // The inner block closes the file, so its contents are on disk before the renderer looks
        // at it.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(6 * 1024 * 1024, 'x'));
    }
    const QString text = root() + "/notes.txt";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an image");
    }
    // A folder, a file of 6 MiB, plain text, a device and a path that does not exist. The device
    // matters most: it opens like a file but has no end, so it must be refused before an attempt
    // to read it whole.
    for (const QString& logo : {root(), big, text, QString("/dev/zero"), root() + "/missing.png"}) {
        SCOPED_TRACE(logo.toStdString());
        const DocumentRows rows = seedDocument(*db, {.company = {.logoPath = logo}});
        const auto saved = await(InvoicePdfService::generateAndSendInvoice(rows.company, rows.customer, rows.invoice,
                                                                           rows.lines, rows.bank, InvoiceTemplate::classicBlue));
        ASSERT_TRUE(saved.has_value());
        // A refused logo is left out and nothing more: the invoice is still saved and still shows
        // its total.
        EXPECT_EQ(imageCount(*saved), 0);
        EXPECT_TRUE(pdfText(*saved).contains("TOTAL DUE:"));
        await(db->run([](Connection& conn) {
            for (const char* t : {"companies", "customers", "invoices", "invoice_lines", "bank_accounts"})
                conn.execute(QStringLiteral("DELETE FROM ") + t);
        }));
    }
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then the three are
// weighted. The weights add up to 1, so black gives 0 and white gives 1.
double relativeLuminance(const QColor& c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
}

TEST(InvoiceTotalBox, TextContrastsWithItsFillInEveryTemplate) {
    for (const InvoiceTemplate t : allInvoiceTemplates()) {
        const TemplateStyle s = TemplateStyle::of(t);
        // Fill and text colour are both derived from the template's style, so a new palette is
        // held to the same contrast without a change here.
        const QColor fill = InvoicePdfService::totalBoxFill(s);
        // The fill keeps the emphasis hue at 0.62 of its lightness.
        EXPECT_NEAR(fill.lightnessF(), s.emphasis().lightnessF() * 0.62, 0.01) << invoiceTemplateName(t).toStdString();
        const double a = relativeLuminance(fill), b = relativeLuminance(InvoicePdfService::totalBoxText(s));
        // The lighter value goes on top, so the ratio is at least 1 whichever of the two is
        // lighter; black and white give 1.05 / 0.05 = 21. The limit of 4.5 is the WCAG AA level
        // for normal text.
        const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        EXPECT_GE(ratio, 4.5) << invoiceTemplateName(t).toStdString();
    }
}

TEST_F(InvoicePdfTest, OnePaintingServesThePreviewPageByPage) {
    const DocumentRows rows = seedDocument(*db, {.lines = manyLines(28)});
    const auto flow = InvoicePdfService::layout(rows.company, rows.customer, rows.invoice, rows.lines, rows.bank,
                                                InvoiceTemplate::classicBlue);
    const auto pages = flow->paginate();
    ASSERT_EQ(pages.size(), 2u);
    // A preview page at twice the size: the device stays at 72 dpi and the painter scales.
    QImage image(int(BlockFlow::pageWidth * 2), int(BlockFlow::pageHeight * 2), QImage::Format_RGB32);
    // 72 dots per inch of 0.0254 m come to 2835 dots per metre. With another resolution, text
    // sized in points would grow by that factor on top of the painter's scale and no longer fit
    // the layout.
    image.setDotsPerMeterX(qRound(72 / 0.0254));
    image.setDotsPerMeterY(qRound(72 / 0.0254));
    // A new image holds undefined pixels, and the page need not paint all of them.
    image.fill(Qt::white);
    {
        // The block ends the painter before any pixel is read, so the checks below see the
        // finished page.
        QPainter p(&image);
        p.scale(2, 2);
        BlockFlow::paintPage(p, pages[0]);
    }
    // The header band is the template's pale tint, the table header its primary colour.
    EXPECT_EQ(image.pixelColor(100, 100).rgb(), TemplateStyle::of(InvoiceTemplate::classicBlue).light.rgb());
    // Walks down one column, 60 points from the left edge, and stops at the first match, so the
    // test does not depend on how high the table starts. Steps of two pixels are one point at this
    // scale, which cannot miss a band of that height or more.
    bool sawPrimary = false;
    for (int y = 0; y < image.height() && !sawPrimary; y += 2)
        sawPrimary = image.pixelColor(120, y).rgb() == TemplateStyle::of(InvoiceTemplate::classicBlue).primary.rgb();
    EXPECT_TRUE(sawPrimary);
    image.save(documentArtifactsDir() + "/invoice_preview_page1.png");
}

}  // namespace
