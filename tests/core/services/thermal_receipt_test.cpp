/*
 * Renders receipts to real PDF files and reads them back, so the checks cover what the paper shows
 * and not the builder's internals. Most tests seed a document into a database, pass its rows
 * through write, and then inspect the text, page size or page count of the file. Barcode tests go
 * one step further: the PDF is turned into a bitmap and decoded again. Printing and sharing run
 * against the fakes of the base fixture, and the roll measurements are checked on their own
 * without a database. A test that seeds more than once calls clear in between.
 */
#include "core/services/code128.h"
#include "core/services/thermal_receipt_service.h"
#include "document_rows.h"
#include "features/scanner/data/barcode_decoder.h"
#include "kesto_test.h"
#include "wait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

using namespace kesto;
using namespace kesto::testing;

namespace {

// Each test gets its own fixture object and therefore its own database; within one test the
// database is shared by all the cases of a loop.
class ThermalReceiptTest : public KestoTest {
protected:
    // GoogleTest calls just the most derived SetUp, so the base version has to be called by hand,
    // here before the database is made.
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
    }
    // Runs in the reverse order of SetUp. Closing is asynchronous, so it is awaited before the
    // object is destroyed and before the base fixture is taken down.
    void TearDown() override {
        await(db->close());
        db.reset();
        KestoTest::TearDown();
    }
    // Lets one test seed several documents in turn without rows of the previous case showing up in
    // the next. It waits for the deletes to finish, so seeding can follow directly. The table
    // names are fixed literals, which is why they can be joined into the SQL.
    void clear() {
        await(db->run([](Connection& conn) {
            for (const char* t : {"companies", "customers", "invoices", "invoice_lines", "bank_accounts"})
                conn.execute(QStringLiteral("DELETE FROM ") + t);
        }));
    }
    // Returns the path of the finished PDF, closed before the return so that outside tools read
    // all its bytes. A failed open is reported with EXPECT because the ASSERT macros return
    // without a value and so do not compile in a function that returns a QString.
    QString write(const DocumentRows& r, ThermalRollSize size, const QString& name) {
        const auto receipt = ThermalReceiptService::build(r.bank, r.company, r.customer, r.invoice, r.lines, size);
        const QString path = documentArtifactsDir() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(receipt->toPdf(name));
        f.close();
        return path;
    }
    std::unique_ptr<AppDatabase> db;
};

// The page as a 300 dpi bitmap, as a scanner would see the printed slip.
QImage rasterAt300(const QString& pdf) {
    // Only the last suffix is cut off, so Receipt_20260042_58mm.pdf gives the prefix
    // Receipt_20260042_58mm_300dpi beside the PDF.
    const QString prefix = QFileInfo(pdf).absolutePath() + "/" + QFileInfo(pdf).completeBaseName() + "_300dpi";
    QProcess p;
    // Needs Poppler's pdftoppm on the PATH. With -singlefile it adds ".png" to the prefix but no
    // page number, which is what makes the name read below predictable.
    p.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, prefix});
    p.waitForFinished(30000);
    // If there is no readable PNG at that path, the result is a null image; callers can test for
    // it with isNull.
    return QImage(prefix + ".png");
}

TEST_F(ThermalReceiptTest, RollsHaveTheirWidthAndRowsPerCase) {
    struct Case {
        const char* name;
        ThermalRollSize size;
        DocumentSpec spec;
        QStringList present, absent;
    };
    // Fields a case leaves out keep the defaults of seedDocument. In the 80 mm discount case the
    // stored subtotal of 90 is already net, so the receipt prints 90 + 10 = 100, and 100 - 10 + 10
    // + 17 gives 117. In the weight cases 2.5 x 33 = 82.50, less 30 paid leaves 52.50; the absent
    // " 3 33.00" and "x3" catch a quantity rounded up. A missing phone and an empty tax number
    // both drop their line, while an empty footer note brings back the standard thanks.
    const QList<Case> cases = {
        {"plain_cash_sale_58mm", ThermalRollSize::mm58, {.withBank = false},
         {"NORTHWIND TRADERS", "12 Harbour Road, Karachi", "Tel: +92 300 1234567", "Tax Reg/TRN: NTN-4455",
          "RECEIPT: INV-2026-0042 2026-06-15", "CUSTOMER: Acme Retail +1 555 0100", "ITEM QTY TOTAL",
          "x3 75.00", "Espresso beans", "Subtotal: USD 90.00", "TOTAL DUE: USD 90.00", "Payment Status: PENDING DUE",
          "Thank you for your business!", "Powered by Kesto Vudevov POS", "INV-2026-0042"},
         {"Discount:", "Delivery:", "Tax/VAT:", "Bank:", "PRICE", " PAID"}},
        {"discount_delivery_tax_80mm", ThermalRollSize::mm80,
         {.company = {.invoiceFooterNote = QString("No refunds after 7 days")},
          .customer = {.phone = std::optional<QString>()},
          .invoice = {.status = QString("paid"), .subtotal = 90.0, .discountAmount = 10.0, .deliveryCharges = 10.0,
                      .taxAmount = 17.0, .total = 117.0}},
         {"ITEM / DESC QTY PRICE TOTAL", "Espresso beans", "3 25.00 75.00", "Subtotal: USD 100.00",
          "Discount: -USD 10.00", "Delivery: USD 10.00", "Tax/VAT: USD 17.00", "TOTAL DUE: USD 117.00",
          "Payment Status: PAID", "Bank: Meezan Bank (PK36MEZN0001)", "No refunds after 7 days"},
         {"Thank you for your business!", "PENDING DUE", "x3"}},
        {"bank_without_number_58mm", ThermalRollSize::mm58,
         {.company = {.address = QString(""), .phone = std::optional<QString>(), .taxNumber = QString(""),
                      .invoiceFooterNote = QString("")},
          .bank = {.accountNumber = std::optional<QString>()}},
         {"Bank: Meezan Bank", "Thank you for your business!"}, {"Tel:", "Tax Reg/TRN:", "Bank: Meezan Bank ("}},
        // Partly paid, sold by weight: the quantity as entered, and only the balance asked for.
        {"partly_paid_by_weight_80mm", ThermalRollSize::mm80,
         {.invoice = {.status = QString("partial"), .subtotal = 82.5, .total = 82.5, .amountPaid = 30.0},
          .lines = {{"Basmati rice", 2.5, 33.0}}},
         {"Basmati rice 2.5 33.00 82.50", "Total: USD 82.50", "Amount Paid: USD 30.00", "BALANCE DUE: USD 52.50"},
         {"TOTAL DUE:", " 3 33.00"}},
        {"partly_paid_by_weight_58mm", ThermalRollSize::mm58,
         {.invoice = {.status = QString("partial"), .subtotal = 82.5, .total = 82.5, .amountPaid = 30.0},
          .lines = {{"Basmati rice", 2.5, 33.0}}},
         {"x2.5 82.50", "Amount Paid: USD 30.00", "BALANCE DUE: USD 52.50"}, {"TOTAL DUE:", "x3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        const DocumentRows rows = seedDocument(*db, c.spec);
        const QString path = write(rows, c.size, QString("Receipt_%1.pdf").arg(c.name));
        const QString size = pdfPageSize(path);
        // A PDF point is 1/72 inch, so 58 mm is 164.4 points and 80 mm is 226.8, shown rounded as
        // 164 and 227. Only the width is compared, leaving the height open.
        EXPECT_TRUE(size.startsWith(c.size == ThermalRollSize::mm58 ? "164 x " : "227 x ")) << size.toStdString();
        EXPECT_EQ(pdfPageCount(path), 1);
        // The expected strings run across columns with single blanks between them, so the
        // extracted text is squeezed before the search.
        const QString text = squeeze(pdfText(path));
        for (const QString& s : c.present) EXPECT_TRUE(text.contains(s)) << "missing: " << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << "present: " << s.toStdString();
    }
}

TEST_F(ThermalReceiptTest, BarcodeDecodesToTheInvoiceNumberAt300Dpi) {
    for (const auto size : {ThermalRollSize::mm58, ThermalRollSize::mm80}) {
        const QString label = ThermalRollMetrics::of(size).label;
        SCOPED_TRACE(label.toStdString());
        clear();
        const DocumentRows rows = seedDocument(*db, {.invoice = {.invoiceNumber = QString("INV-2026-0042")}});
        const QString path = write(rows, size, "Receipt_INV-2026-0042_" + label + ".pdf");
        const QImage page = rasterAt300(path);
        ASSERT_FALSE(page.isNull());
        // A width of 58 mm at 300 dpi is 58 / 25.4 x 300, about 685 pixels, and 80 mm is about
        // 945. Two pixels are allowed for rounding.
        EXPECT_NEAR(page.width(), (size == ThermalRollSize::mm58 ? 58 : 80) / 25.4 * 300, 2);
        const BarcodeCapture found = BarcodeDecoder::decode(page);
        // Exactly one code must be found. The check is fatal because first() on an empty list is
        // undefined.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first(), QString("INV-2026-0042"));
    }
    // Digits only: libzint packs them in code set C, still the same text back.
    clear();
    const DocumentRows digits = seedDocument(*db, {.invoice = {.invoiceNumber = QString("20260042")}});
    const QImage page = rasterAt300(write(digits, ThermalRollSize::mm58, "Receipt_20260042_58mm.pdf"));
    EXPECT_EQ(BarcodeDecoder::decode(page), BarcodeCapture{QString("20260042")});
}

// Covers both halves of the rule: bars gives no value for text it cannot encode or for an empty
// string, and the receipt then still shows the number in letters.
TEST_F(ThermalReceiptTest, NumberOutsideCode128PrintsAsTextWithoutBars) {
    EXPECT_FALSE(Code128::bars(QString::fromUtf8("فاتورة-7")).has_value());
    EXPECT_FALSE(Code128::bars(QString::fromUtf8("INV-é")).has_value());
    EXPECT_FALSE(Code128::bars(QString()).has_value());
    EXPECT_TRUE(Code128::bars("INV-2026-0001").has_value());

    const DocumentRows rows = seedDocument(*db, {.invoice = {.invoiceNumber = QString::fromUtf8("INV-é-7")}});
    const QString path = write(rows, ThermalRollSize::mm80, "Receipt_non_ascii_number_80mm.pdf");
    EXPECT_TRUE(pdfText(path).contains(QString::fromUtf8("INV-é-7")));
    EXPECT_TRUE(BarcodeDecoder::decode(rasterAt300(path)).isEmpty());
}

TEST_F(ThermalReceiptTest, PrintsAndSharesUnderTheirNames) {
    // The slash and the blank are there to show the difference between a print job name, which
    // keeps the number as typed, and a file name, which does not.
    const DocumentRows rows = seedDocument(*db, {.invoice = {.invoiceNumber = QString("INV/2026 0042")}});
    await(ThermalReceiptService::printReceipt(rows.bank, rows.company, rows.customer, rows.invoice, rows.lines,
                                              ThermalRollSize::mm58));
    ASSERT_EQ(fakes.printing->jobs, QStringList{"Receipt_INV/2026 0042_58mm"});
    ASSERT_EQ(fakes.printing->documents.size(), 1);
    const QString printed = root() + "/printed.pdf";
    {
        // The inner block destroys the QFile, which flushes and closes it before the PDF is read
        // back from disk.
        QFile f(printed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fakes.printing->documents.first());
    }
    EXPECT_TRUE(pdfPageSize(printed).startsWith("164 x "));
    EXPECT_TRUE(squeeze(pdfText(printed)).contains("TOTAL DUE: USD 90.00"));

    fakes.printing->accept = false;  // cancelling the dialog is no failure
    EXPECT_NO_THROW(await(ThermalReceiptService::printReceipt(rows.bank, rows.company, rows.customer, rows.invoice,
                                                              rows.lines, ThermalRollSize::mm58)));

    const QString slip = await(ThermalReceiptService::shareReceipt(rows.bank, rows.company, rows.customer, rows.invoice,
                                                                   rows.lines, ThermalRollSize::mm80));
    // Both the slash and the blank turn into underscores; a slash left in the name would be taken
    // as a folder separator.
    EXPECT_EQ(slip, fakes.directories->downloadsPath + "/Receipt_INV_2026_0042_80mm.pdf");
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1);
    EXPECT_EQ(fakes.shareSheet->shared[0].path, slip);
    EXPECT_TRUE(fakes.shareSheet->shared[0].bytes.startsWith("%PDF"));
    EXPECT_TRUE(pdfPageSize(slip).startsWith("227 x ")) << pdfPageSize(slip).toStdString();
}

// Expected values are millimetres times 72 / 25.4: the margins are 2 mm and 3.5 mm, and the
// barcode takes three quarters of the page width, as in 164.409 x 0.75 = 123.307. Font sizes are
// checked relative to each other, so they can be changed together.
TEST(ThermalRollMetrics, WidthsMarginsAndBarcodeFollowTheRoll) {
    const auto m58 = ThermalRollMetrics::of(ThermalRollSize::mm58);
    const auto m80 = ThermalRollMetrics::of(ThermalRollSize::mm80);
    EXPECT_NEAR(m58.pageWidth, 164.40944881889766, 1e-9);
    EXPECT_NEAR(m80.pageWidth, 226.7716535433071, 1e-9);
    EXPECT_NEAR(m58.margin, 5.669291338582678, 1e-9);
    EXPECT_NEAR(m80.margin, 9.921259842519685, 1e-9);
    EXPECT_NEAR(m58.barcodeWidth, 123.30708661417324, 1e-9);
    EXPECT_NEAR(m80.barcodeWidth, 170.07874015748033, 1e-9);
    EXPECT_EQ(m58.totalSize, m58.titleSize - 1);
    EXPECT_EQ(m80.tinySize, m80.smallSize - 1);
}

}  // namespace
