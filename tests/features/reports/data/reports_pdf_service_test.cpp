/*
 * Checks the report PDFs by reading them back with the Poppler command-line tools: text, page
 * count, embedded images and rendered pixels. One test takes figures from seeded books through the
 * repository into the documents; the others pass hand-made reports straight to the service to
 * reach edge cases. The fixture supplies the company and a fixed clock. File names are built from
 * report dates, so documents that must exist side by side need different dates, while a file that
 * is read at once may be overwritten later.
 */
#include "features/reports/data/reports_pdf_service.h"
#include "features/reports/data/reports_repository.h"

#include "books_seed.h"
#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

#include <QDir>
#include <cmath>
#include <functional>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace kesto {
namespace {

using testing::await;
using testing::BooksSeed;
using testing::shopId;

// Page 0 means the whole document; otherwise -f and -l name the same page as first and last. The
// -layout option keeps a table row on one line, so a label and its amount can be matched as one
// text. The final dash sends the result to standard output instead of a file.
QString pdfText(const QString& path, int page = 0) {
    QProcess p;
    QStringList args{QStringLiteral("-layout")};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    p.start(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the number after "Pages:" in the output of pdfinfo. If there is no such line the result is
// -1, which fails the callers' minimum rather than passing for an empty document.
int pageCount(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Collapses runs of blanks so that column layout does not matter to the checks.
QString squeezed(const QString& s) { return QString(s).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" ")); }

class ReportsPdfServiceTest : public testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        // Fixes the day printed in the header, which the tests expect as "Generated: 07 Mar 2026".
        fakes.clock->current = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
    }
    // Writes the company again under the same id, so a later call in one test changes its logo
    // instead of adding a second company. With contact set to false the address, phone and email
    // are NULL, which lets a test check that their labels are left out.
    Company company(std::optional<QString> logo = std::nullopt, bool contact = true) {
        await(db.run([contact, logo](Connection& c) {
            c.execute(QStringLiteral("INSERT OR REPLACE INTO companies (id, name, address, phone, email, logo_path, "
                                     "created_at) VALUES (?, 'Kesto Corner Shop', ?, ?, ?, ?, '2026-01-01')"),
                      {SqlValue::text(shopId), contact ? SqlValue::text("12 Mall Road, Lahore") : SqlValue::null(ValueType::Text),
                       contact ? SqlValue::text("+92 300 1234567") : SqlValue::null(ValueType::Text),
                       contact ? SqlValue::text("shop@example.com") : SqlValue::null(ValueType::Text),
                       logo ? SqlValue::text(*logo) : SqlValue::null(ValueType::Text)});
        }));
        return await(db.get(Select(db.companies()).where(db.companies().id().equals(shopId)))).first();
    }
    // Declared before the repository built on it, so it is destroyed after it.
    AppDatabase db;
    ReportsRepository reports{db};
};

// The seeded business's books as PDF files beside the database they came from, so the
// figures can be checked against the file.
TEST_F(ReportsPdfServiceTest, EveryReportOfTheSeededBusiness) {
    const QString out = QStringLiteral(KESTO_TEST_BINARY_DIR "/artifacts/reports");
    QDir().mkpath(out);
    // Redirects the downloads folder, so the service saves the documents into the artifacts folder
    // of the build and they remain after the test.
    fakes.directories->downloadsPath = out;
    await(db.transaction([](Connection& c) {
        BooksSeed s(c);
        const QString bank = s.bankAccount("Meezan Bank", 5000);
        // The credit takes 1250.5 out of the opening 5000, which is the 3,749.50 of the trial
        // balance. It mirrors the rent below, as the expense row itself does not move the bank
        // balance.
        s.bankTransaction(bank, "2026-03-05", 0, 1250.5);
        const QString ali = s.customer("Ali Traders");
        // The stock is worth 40 x 3.5 = 140. With 3,749.50 in the bank and 665 receivable it makes
        // the total assets of 4,554.50.
        const QString tea = s.product({.name = "Green Tea 250g", .quantity = 40, .cost = 3.5, .code = "TEA-1"});
        // A service is sold like a product, so its 300 belongs to the inventory report's revenue
        // of 1,500.
        const QString repair = s.product({.name = "Repair", .code = "SRV-1", .type = "service"});
        // The total is 1200 - 50 + 115 = 1265. With 600 paid, 665 stays open as accounts
        // receivable.
        const QString a = s.invoice({.date = "2026-03-02", .subtotal = 1200, .discount = 50, .tax = 115, .total = 1265,
                                     .paid = 600, .customerId = ali, .number = "INV-2026-0001"});
        // Paid in full, so it adds 300 to sales and nothing to the receivables. It names no
        // customer, which the inventory report prints as "Unknown".
        const QString b = s.invoice({.date = "2026-03-04", .status = "paid", .subtotal = 300, .total = 300, .paid = 300,
                                     .number = "INV-2026-0002"});
        s.invoiceLine(a, tea, 200, 6, 1200);
        s.invoiceLine(b, repair, 1, 300, 300);
        // Of the 840 total, 400 is paid, so 440 stays in accounts payable. Profit and loss shows
        // the 800 and the tax of 40 on separate lines.
        s.bill({.date = "2026-03-03", .subtotal = 800, .tax = 40, .total = 840, .paid = 400});
        // Total expenses are 800 + 40 + 1250.50 = 2,090.50, which against sales of 1,500 leaves
        // the net loss of 590.50.
        s.expense({.date = "2026-03-05", .amount = 1250.5, .tax = 0, .description = "Shop rent"});
        // The cash flow takes money in from the two received payments, 600 + 300 = 900. Money out
        // is the bill payment and the rent, 400 + 1250.50 = 1,650.50, so the deficit is 750.50.
        // The underscore of bank_transfer is printed as a space.
        s.payment({.date = "2026-03-02", .type = "received", .amount = 600, .method = "bank_transfer"});
        s.payment({.date = "2026-03-04", .type = "received", .amount = 300, .method = "cash"});
        s.payment({.date = "2026-03-05", .type = "made", .amount = 400, .method = "cash"});
    }));
    const Company shop = company();
    const QString from = "2026-03-01", to = "2026-03-31";
    const auto tb = await(reports.getTrialBalance(shopId, to));
    const auto pl = await(reports.getProfitLoss(shopId, from, to));
    const auto bs = await(reports.getBalanceSheet(shopId, to));
    const auto cf = await(reports.getCashFlow(shopId, from, to));
    const auto inv = await(reports.getInventoryReport(shopId, from, to));

    // Pairs a generated file with its expected name and texts. The documents are generated while
    // the list is built, so all of them are written before the first one is read.
    struct Doc {
        std::optional<QString> path;
        QString fileName;
        QStringList texts;
    };
    const QList<Doc> docs = {
        {ReportsPdfService::generateTrialBalance(shop, tb, "USD"), "trial_balance_2026-03-31.pdf",
         {"Trial Balance", "As of 2026-03-31", "1010 Meezan Bank USD 3,749.50", "1200 Accounts Receivable USD 665.00",
          "2000 Accounts Payable USD 440.00", "4000 Sales Revenue USD 1,500.00"}},
        {ReportsPdfService::generateProfitLoss(shop, pl, "USD"), "profit_loss_2026-03-01_2026-03-31.pdf",
         {"Profit & Loss", "2026-03-01 \u2013 2026-03-31", "INCOME", "4000 Sales & Services USD 1,500.00",
          "Total Income USD 1,500.00", "EXPENSES", "5000 Purchases (Bills) USD 800.00", "5200 Taxes Paid USD 40.00",
          "Total Expenses USD 2,090.50", "NET LOSS USD 590.50"}},
        {ReportsPdfService::generateBalanceSheet(shop, bs, "USD"), "balance_sheet_2026-03-31.pdf",
         {"Balance Sheet", "ASSETS", "LIABILITIES", "EQUITY", "3000 Retained Earnings (Net Profit) USD -590.50",
          "Total Liabilities + Equity USD 4,554.50", "TOTAL ASSETS USD 4,554.50"}},
        {ReportsPdfService::generateCashFlow(shop, cf, "USD"), "cash_flow_2026-03-01_2026-03-31.pdf",
         {"Cash Flow", "CASH IN USD 900.00", "CASH OUT USD 1,650.50", "NET DEFICIT USD 750.50",
          "2026-03-02 Payment Received (bank transfer) USD 600.00", "2026-03-05 Shop rent USD 1,250.50",
          "2026-03-05 Bill Payment (cash) USD 400.00"}},
        {ReportsPdfService::generateInventoryReport(shop, inv, "USD"), "inventory_report_2026-03-01_2026-03-31.pdf",
         {"Inventory Sales Report", "TOTAL REVENUE USD 1,500.00", "Green Tea 250g", "Code: TEA-1 | Unit: unit | Type: PRODUCT",
          "Qty Sold: 200 unit", "Revenue: USD 1,200.00", "2026-03-02 INV-2026-0001 Ali Traders 200 USD 6.00 USD 1,200.00",
          "INV-2026-0002 Unknown 1 USD 300.00 USD 300.00"}},
        {ReportsPdfService::generateSingleProductReport(shop, inv.products.first(), "USD", from, to),
         "product_report_Green_Tea_250g_2026-03-01.pdf",
         {"Product Sales Report", "SALES HISTORY (1 transactions)", "TOTAL REVENUE USD 1,200.00"}},
    };
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.fileName.toStdString());
        // The path is an optional and is dereferenced below, so a missing one must end the test
        // here.
        ASSERT_TRUE(d.path.has_value());
        EXPECT_EQ(*d.path, out + "/" + d.fileName);
        const QString text = squeezed(pdfText(*d.path));
        for (const QString& t : d.texts) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const char* common : {"Kesto Corner Shop", "12 Mall Road, Lahore", "Phone: +92 300 1234567",
                                   "Email: shop@example.com", "Generated: 07 Mar 2026",
                                   "This is a computer-generated report. No signature required."})
            EXPECT_TRUE(text.contains(QLatin1String(common))) << common;
    }
    // The folder outlives the run. A copy left by an earlier run would let the check below pass
    // even if no backup was written.
    QFile::remove(out + "/books.sqlite");
    await(db.run([out](Connection& c) { c.backupTo(out + "/books.sqlite"); }));
    EXPECT_TRUE(QFile::exists(out + "/books.sqlite"));
}

// Covers the places where a sign, an empty cell or an empty list changes the wording. A case names
// texts that must appear and texts that must not, because a wrong label could stand beside the
// right one.
TEST_F(ReportsPdfServiceTest, SignsEmptyCellsAndEmptyLists) {
    const Company shop = company(std::nullopt, false);
    const QString dir = fakes.directories->downloadsPath;
    // The document is generated when its turn comes in the loop and read at once, so cases with
    // equal dates may share a file name.
    struct Case {
        const char* name;
        std::function<std::optional<QString>()> generate;
        QStringList present, absent;
    };
    // In the first case the zero debit of a credit line stays blank, while the totals row prints
    // both zeros. The absent text "USD 0.00 USD 150.00" would be that line with its debit filled
    // in.
    const QList<Case> cases = {
        {"credit only line, zero totals still print",
         [&] {
             return ReportsPdfService::generateTrialBalance(
                 shop, {"2025-03-31", {{"2000", "Accounts Payable", 0, 150}}, 0, 0}, "USD");
         },
         {"2000 Accounts Payable USD 150.00", "USD 0.00 USD 0.00"}, {"USD 0.00 USD 150.00", "Phone:", "Email:"}},
        {"a net of exactly 0 is a profit",
         [&] { return ReportsPdfService::generateProfitLoss(shop, {"2025-03-01", "2025-03-31", {}, {}, 0, 0, 0}, "USD"); },
         {"NET PROFIT USD 0.00"}, {"NET LOSS"}},
        {"floating-point dust of a zero net is no loss",
         [&] {
             return ReportsPdfService::generateProfitLoss(
                 shop, {"2025-04-01", "2025-04-30", {}, {}, 0.3, 0.1 + 0.2, 0.3 - (0.1 + 0.2)}, "USD");
         },
         {"NET PROFIT USD 0.00"}, {"NET LOSS"}},
        {"a loss prints without its minus sign",
         [&] {
             return ReportsPdfService::generateProfitLoss(shop, {"2025-03-01", "2025-03-31", {}, {}, 0, 320.5, -320.5},
                                                          "USD");
         },
         {"NET LOSS USD 320.50"}, {"-320.50", "NET PROFIT"}},
        {"no inflows, no table under CASH IN",
         [&] {
             return ReportsPdfService::generateCashFlow(
                 shop, {"2025-03-01", "2025-03-31", {}, {{"2025-03-02", "Fuel", 20}}, 0, 20, -20}, "USD");
         },
         {"No inflows in this period.", "NET DEFICIT USD 20.00", "2025-03-02 Fuel USD 20.00"},
         {"No outflows in this period.", "NET SURPLUS"}},
        {"floating-point dust of a zero net flow is no deficit",
         [&] {
             return ReportsPdfService::generateCashFlow(
                 shop, {"2025-04-01", "2025-04-30", {}, {}, 0.3, 0.1 + 0.2, 0.3 - (0.1 + 0.2)}, "USD");
         },
         {"NET SURPLUS USD 0.00", "No inflows in this period.", "No outflows in this period."}, {"NET DEFICIT"}},
        {"inventory with no products: header, total and footer",
         [&] { return ReportsPdfService::generateInventoryReport(shop, {"2025-03-01", "2025-03-31", {}, 0}, "USD"); },
         {"TOTAL REVENUE USD 0.00", "No signature required."}, {"Qty Sold", "Invoice#"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const auto path = tc.generate();
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(path->startsWith(dir));
        const QString text = squeezed(pdfText(*path));
        for (const QString& t : tc.present) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : tc.absent) EXPECT_FALSE(text.contains(t)) << t.toStdString();
    }
    // The cash-flow table header stands once: under CASH OUT only.
    const QString cash = pdfText(dir + "/cash_flow_2025-03-01_2025-03-31.pdf");
    EXPECT_EQ(cash.count(QStringLiteral("Description")), 1);
}

// Relative luminance as WCAG defines it: undo the sRGB gamma of each channel, then weight green
// most and blue least. Black gives 0 and white gives 1.
double luminance(const QColor& c) {
    auto ch = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
}
// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white, where it is (1 +
// 0.05) / (0 + 0.05). Taking the larger luminance first makes the order of the arguments
// irrelevant.
double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Every total box of every report keeps its colour's darker shade as its fill, and its label
// and value read on it at 4.5 : 1 or better, measured on the page as pdftoppm renders it.
TEST_F(ReportsPdfServiceTest, TotalBoxesReadOnTheirFillOnTheRenderedPage) {
    const Company shop = company(std::nullopt, false);
    const QColor primary(0xFF0047AB), green(0xFF2E7D32), red(0xFFC62828), teal(0xFF00695C);
    // The figures agree with each other, 2.5 kg at 40 making 100, and serve both the inventory
    // report and the single-product report.
    ProductSalesReport product{"p1", "RICE", "Rice", "kg", "product", 2.5, 100, {{"2025-05-02", "INV-1", "Ali", 2.5, 40, 100}}};
    // The boxes list the base colours expected on the page; the darker fill that is searched for
    // is derived from them in the loop. A cash flow has three boxes on one page, which is why this
    // is a list.
    const struct {
        const char* name;
        std::function<std::optional<QString>()> generate;
        QList<QColor> boxes;
    } cases[] = {
        {"net profit", [&] { return ReportsPdfService::generateProfitLoss(shop, {"2025-05-01", "2025-05-31", {}, {}, 900, 400, 500}, "USD"); },
         {green}},
        {"net loss", [&] { return ReportsPdfService::generateProfitLoss(shop, {"2025-05-01", "2025-05-31", {}, {}, 0, 40, -40}, "USD"); },
         {red}},
        {"total assets",
         [&] { return ReportsPdfService::generateBalanceSheet(shop, {"2025-05-31", {{"1010", "HBL", 75}}, {}, {}, 75, 0, 75}, "USD"); },
         {primary}},
        {"cash in, out and surplus",
         [&] { return ReportsPdfService::generateCashFlow(shop, {"2025-05-01", "2025-05-31", {}, {}, 50, 20, 30}, "USD"); },
         {green, red, teal}},
        {"total revenue", [&] { return ReportsPdfService::generateInventoryReport(shop, {"2025-05-01", "2025-05-31", {product}, 100}, "USD"); },
         {primary}},
        {"product revenue",
         [&] { return ReportsPdfService::generateSingleProductReport(shop, product, "USD", "2025-05-01", "2025-05-31"); },
         {primary}},
    };
    // Compares channel by channel with some slack, since colours can shift by small rounding steps
    // on their way through the PDF and the renderer.
    const auto near = [](const QColor& a, const QColor& b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    };
    int rendered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = c.generate();
        ASSERT_TRUE(path.has_value());
        QProcess render;
        // The counter gives each case its own image, so a page rendered for an earlier case cannot
        // be mistaken for this one.
        const QString prefix = root() + QStringLiteral("/page%1").arg(++rendered);
        // Renders the first page alone at 150 dots per inch. With -singlefile the tool adds .png
        // to the prefix but no page number, which is the name opened below.
        render.start(QStringLiteral("pdftoppm"), {"-png", "-r", "150", "-f", "1", "-l", "1", "-singlefile", *path, prefix});
        ASSERT_TRUE(render.waitForFinished(30000));
        QImage page(prefix + ".png");
        ASSERT_FALSE(page.isNull());
        // A fixed 32-bit format makes the pixel reads below independent of how the PNG was stored.
        page = page.convertToFormat(QImage::Format_RGB32);
        for (const QColor& colour : c.boxes) {
            const QColor hsl = colour.toHsl();
            // Keeps hue and saturation and takes 65 % of the lightness. These colours have a
            // lightness below one half, so each channel shrinks alike: the green (46, 125, 50)
            // becomes about (30, 81, 33).
            const QColor fill = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), hsl.lightnessF() * 0.65).toRgb();
            // Starts empty and grows to the smallest rectangle around all pixels of the fill
            // colour. Text inside the box leaves holes in the fill but does not shrink the
            // rectangle.
            QRect box;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (near(page.pixel(x, y), fill, 6)) box |= QRect(x, y, 1, 1);
            // At 150 dots per inch this asks for more than an inch in width and about a quarter
            // inch in height, so a few stray pixels do not pass for a box. If the colour is absent
            // the rectangle has size zero and the test stops before measuring.
            ASSERT_TRUE(box.width() > 150 && box.height() > 40) << fill.name().toStdString() << " " << box.width() << "x" << box.height();
            box.adjust(14, 14, -14, -14);  // inside the rounded corners
            // The glyphs' cores: pixels far from the fill. Their best contrast is the text's.
            int readable = 0;
            // 1 is the lowest ratio possible, the fill against itself.
            double best = 1;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    // Smoothed edges of a letter blend into the fill and score lower than its
                    // core. That is why the best ratio and the number of good pixels are taken,
                    // not an average.
                    const double ratio = contrast(QColor(page.pixel(x, y)), fill);
                    best = std::max(best, ratio);
                    // Adds one when the comparison holds. 4.5 is the WCAG AA minimum for text of
                    // normal size.
                    readable += ratio >= 4.5;
                }
            EXPECT_GE(best, 4.5) << fill.name().toStdString();
            EXPECT_GT(readable, 150) << fill.name().toStdString();  // the label and the figure, not a speck
        }
    }
}

// Characters that do not suit a file name are replaced one for one, so the accented letter and the
// slash give two underscores in a row. A slash left in place would be read as a folder.
TEST_F(ReportsPdfServiceTest, ProductFileNames) {
    EXPECT_EQ(ReportsPdfService::productFileName(QStringLiteral("Café/Bar 2"), "2025-03-01"),
              "product_report_Caf__Bar_2_2025-03-01.pdf");
    EXPECT_EQ(ReportsPdfService::productFileName(QStringLiteral("Red Apple 1kg"), "2025-03-01"),
              "product_report_Red_Apple_1kg_2025-03-01.pdf");
}

TEST_F(ReportsPdfServiceTest, LongListsBreakBetweenRowsWithTheFooterOnceAtTheEnd) {
    const Company shop = company();
    ProductSalesReport p{"p1", "TEA-1", "Tea", "box", "product", 0, 0, {}};
    // The totals grow with the rows, because the report carries them as separate fields: 300 x 2.5
    // = 750 boxes and 300 x 5 = 1500. The value 2.5 is exact in binary, so the sum prints as a
    // clean 750.
    for (int i = 0; i < 300; ++i) {
        // Padding to four digits makes the numbers equally long. Without it, a search for row 1
        // would also succeed on row 10 and hide a lost row.
        p.sales.append({"2025-03-01", QStringLiteral("INV-2025-%1").arg(i, 4, 10, QLatin1Char('0')), "Ali", 2.5, 2, 5});
        p.totalQuantity += 2.5;
        p.totalAmount += 5;
    }
    const auto path = ReportsPdfService::generateSingleProductReport(shop, p, "USD", "2025-03-01", "2025-03-31");
    ASSERT_TRUE(path.has_value());
    const int pages = pageCount(*path);
    // More than two pages means at least one page in the middle, where a repeated header or footer
    // would show up in the counts below.
    ASSERT_GT(pages, 2);
    const QString all = pdfText(*path);
    EXPECT_EQ(all.count(QStringLiteral("Generated:")), 1);
    EXPECT_EQ(all.count(QStringLiteral("No signature required.")), 1);
    // Together with the counts of one, this places the header line on the first page alone and the
    // closing line on the last page alone.
    EXPECT_TRUE(pdfText(*path, 1).contains(QStringLiteral("Generated:")));
    EXPECT_TRUE(pdfText(*path, pages).contains(QStringLiteral("No signature required.")));
    for (int i = 0; i < 300; ++i)  // no row lost or cut across a page break
        ASSERT_TRUE(all.contains(QStringLiteral("INV-2025-%1").arg(i, 4, 10, QLatin1Char('0')))) << i;
    EXPECT_TRUE(squeezed(all).contains(QStringLiteral("Qty Sold: 750 box")));
    EXPECT_TRUE(squeezed(all).contains(QStringLiteral("SALES HISTORY (300 transactions)")));
    EXPECT_TRUE(squeezed(all).contains(QStringLiteral("Ali 2.5 USD 2.00 USD 5.00")));  // as sold: 2.5 x 2.00 = 5.00
}

// The direct call falls back in the same way as the background export: the file goes to the
// documents folder and is still handed to the share sheet once.
TEST_F(ReportsPdfServiceTest, WithoutDownloadsTheFileGoesToDocumentsAndIsOpened) {
    const Company shop = company();
    fakes.directories->downloadsAvailable = false;
    // A trial balance without lines is still a valid document, not a reason to return no path.
    const auto path = ReportsPdfService::generateTrialBalance(shop, {"2025-03-31", {}, 0, 0}, "USD");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, fakes.directories->documentsPath + "/trial_balance_2025-03-31.pdf");
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1);
    EXPECT_EQ(fakes.shareSheet->shared[0].path, *path);
    EXPECT_EQ(fakes.shareSheet->shared[0].subject, "trial balance 2025-03-31");
    // The share sheet is given the content as well as the path, and the content must be the PDF
    // itself.
    EXPECT_TRUE(fakes.shareSheet->shared[0].bytes.startsWith("%PDF"));
}

// Tells three logo states apart: a readable image is embedded, a path with no file behind it still
// yields a document, and a file that is no image stops the document with an exception.
TEST_F(ReportsPdfServiceTest, LogoIsDrawnAndABrokenOneFailsTheDocument) {
    const QString png = root() + "/logo.png";
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(png));
    const auto ok = ReportsPdfService::generateBalanceSheet(company(png), {"2025-03-31", {}, {}, {}, 0, 0, 0}, "USD");
    ASSERT_TRUE(ok.has_value());
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), *ok});
    images.waitForFinished(30000);
    // The listing starts with two heading lines, so three lines or more mean that at least one
    // image is embedded.
    EXPECT_GE(QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size(), 3);

    // Each of the three documents has its own date and so its own file name, which keeps the last
    // check from finding a file written by an earlier step.
    const auto missing = ReportsPdfService::generateBalanceSheet(company(root() + "/none.png"),
                                                                 {"2025-03-30", {}, {}, {}, 0, 0, 0}, "USD");
    EXPECT_TRUE(missing.has_value());

    const QString broken = root() + "/broken.png";
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    // Closed before use, so the bytes are on disk when the service reads the logo.
    f.close();
    EXPECT_THROW(ReportsPdfService::generateBalanceSheet(company(broken), {"2025-03-29", {}, {}, {}, 0, 0, 0}, "USD"),
                 AppException);
    // The exception has to come before the save, so that no unfinished report is left in the
    // downloads folder.
    EXPECT_FALSE(QFile::exists(fakes.directories->downloadsPath + "/balance_sheet_2025-03-29.pdf"));
}

}  // namespace
}  // namespace kesto
