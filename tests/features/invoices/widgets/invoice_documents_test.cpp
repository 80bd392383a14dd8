/*
 * Tries the sheets that share, print or send a reminder for one invoice, with fakes in place of
 * the share sheet, the printer, the clipboard and the link opener. A test seeds the document,
 * opens a sheet on a bare page and clicks a tile or button, then reads the outcome from the fakes,
 * the saved PDF and the snack bar. The work finishes after the click returns, so tests wait on a
 * fake's record, a flag or a future before they check. Closed sheets and old messages stay among
 * the page's children for a while, which is why the lookups ask for visible or newest widgets. The
 * last test runs through the same sheets in two themes and two languages and saves pictures.
 */
#include "features/invoices/widgets/invoice_documents_menu.h"
#include "features/invoices/widgets/whatsapp_reminder_sheet.h"

#include "cells_test.h"
#include "core/localization/app_localization.h"
#include "core/services/invoice_template.h"
#include "core/services/whatsapp_reminder_service.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "document_rows.h"
#include "features/auth/data/account_service.h"
#include "screenshot.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"
#include "wait.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

// A page standing in for the invoice detail screen.
class Page : public QWidget {
protected:
    // The colour is read at each paint, so after a theme switch an update() is enough.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), NeumorphicTheme::colors().background); }
};

// Holds the page that sheets, tiles and snack bars are looked up under. Widgets opened on another
// parent would not be found by the helpers here.
class InvoiceDocumentsTest : public testing::CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        // The expected messages and tile titles are the English ones, and the language is a
        // process-wide setting.
        AppLocalization::instance().setLanguage("en");
        page = std::make_unique<Page>();
        page->resize(1100, 760);
        // A child counts as visible only when its ancestors are shown, so sheet() and tile() would
        // find nothing on a hidden page.
        page->show();
    }
    void TearDown() override {
        // The page and its child widgets go while the container still exists, since the menus were
        // handed a reference to it.
        page.reset();
        // Theme and language outlive the test. They are put back here so that the screenshot test
        // cannot leak them, even when an assertion ends it early.
        NeumorphicTheme::setDark(false);
        AppLocalization::instance().setLanguage("en");
        CellsTest::TearDown();
    }
    testing::DocumentRows seed(const testing::DocumentSpec& spec = {}) {
        // Makes co1 the active account. A share tried before seed() ends in "Company data not
        // found".
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, "co1");
        return testing::seedDocument(*cells->read(databaseProvider), spec);
    }
    // The open sheet (a dismissed one is hidden until its deferred deletion).
    BottomSheet* sheet() {
        for (BottomSheet* s : page->findChildren<BottomSheet*>())
            if (s->isVisible()) return s;
        // Null means closed, and the tests wait for exactly that.
        return nullptr;
    }
    // The newest message: a replaced one lingers until its deferred deletion.
    SnackBar* snack() {
        SnackBar* bar = nullptr;
        // Waits up to 3000 ms and leaves null on a timeout, so callers assert on it. A bar that is
        // already there is returned at once, so call clearSnacks() before an action whose message
        // should be told from the last one.
        waitUntil([&] {
            const auto all = page->findChildren<SnackBar*>();
            bar = all.isEmpty() ? nullptr : all.last();
            return bar != nullptr;
        }, 3000);
        return bar;
    }
    void clearSnacks() {
        // Deleted directly and not with deleteLater, so the page holds no bar as soon as this
        // returns.
        for (SnackBar* b : page->findChildren<SnackBar*>()) delete b;
    }
    // A missing bar reads as "(none)", so a comparison fails with a readable text.
    static std::string text(SnackBar* bar) { return bar ? bar->text().toStdString() : std::string("(none)"); }
    DocumentSheetTile* tile(const QString& title) {
        // Hidden tiles are passed over, since those of a dismissed sheet may linger with the same
        // title.
        for (auto* t : page->findChildren<DocumentSheetTile*>())
            if (t->isVisible() && t->title() == title) return t;
        return nullptr;
    }
    QStringList tileTitles() {
        // Keeps the order of the page's children, which the tests compare as the order of the
        // tiles.
        QStringList out;
        for (auto* t : page->findChildren<DocumentSheetTile*>())
            if (t->isVisible()) out << t->title();
        return out;
    }
    std::unique_ptr<Page> page;
};

TEST_F(InvoiceDocumentsTest, SheetsOfferTheFormatsAndStartTheirOperation) {
    seed();
    auto* menu = new InvoiceDocumentsMenu(*cells, page.get(), "in1");
    menu->showShareFormatSheet();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(tileTitles(), (QStringList{"Standard A4 PDF Invoice", "58mm Thermal Slip", "80mm Thermal Slip"}));

    // Picked while the sheet is already open, before the click that builds the PDF.
    cells->notifier(invoiceTemplateProvider).select(InvoiceTemplate::emeraldBusiness);
    QTest::mouseClick(tile("Standard A4 PDF Invoice"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; })) << "the sheet closes first";
    SnackBar* bar = snack();
    ASSERT_NE(bar, nullptr);
    // The A4 file is named after the invoice number; the slips below add the roll width, as in
    // Receipt_INV-2026-0042_80mm.pdf.
    const QString path = QDir(fakes.directories->downloadsPath).filePath("invoice_INV-2026-0042.pdf");
    EXPECT_EQ(text(bar), ("PDF saved to: " + path).toStdString());
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Success);
    EXPECT_TRUE(testing::pdfText(path).contains("Payment Instructions:"));
    // The message can be up before the operation has ended, so the share record is read after the
    // flag drops.
    ASSERT_TRUE(waitUntil([&] { return !menu->isSharing(); }));
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1) << "the saved file is opened";
    EXPECT_EQ(fakes.shareSheet->shared[0].path, path);

    // Otherwise the first share's bar would answer for the second.
    clearSnacks();
    menu->showShareFormatSheet();
    QTest::mouseClick(tile("80mm Thermal Slip"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fakes.shareSheet->shared.size() == 2; }));
    const QString slip = QDir(fakes.directories->downloadsPath).filePath("Receipt_INV-2026-0042_80mm.pdf");
    EXPECT_EQ(fakes.shareSheet->shared[1].path, slip);
    ASSERT_TRUE(waitUntil([&] { return snack() != nullptr; }));
    EXPECT_EQ(text(snack()), ("PDF saved to: " + slip).toStdString());

    menu->showPrintOptionsSheet();
    EXPECT_EQ(tileTitles(), (QStringList{"58mm Thermal Receipt", "80mm Thermal Receipt"}));
    QTest::mouseClick(tile("58mm Thermal Receipt"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fakes.printing->jobs.size() == 1; }));
    // The print job carries the slip's file name without its extension.
    EXPECT_EQ(fakes.printing->jobs[0], "Receipt_INV-2026-0042_58mm");
}

TEST_F(InvoiceDocumentsTest, ASecondShareWhileOneRunsIsIgnored) {
    seed();
    // Takes the Downloads folder away, which sends the file to Documents.
    fakes.directories->downloadsAvailable = false;
    auto* menu = new InvoiceDocumentsMenu(*cells, page.get(), "in1");
    QSignalSpy changes(menu, &InvoiceDocumentsMenu::sharingChanged);
    menu->shareInvoiceA4();
    // The flag is up when the first call returns. The next two calls follow with no event loop
    // between them, so they meet it while it is certainly set.
    EXPECT_TRUE(menu->isSharing());
    menu->shareInvoiceA4();
    menu->shareThermalReceipt(ThermalRollSize::mm58);
    ASSERT_TRUE(waitUntil([&] { return !menu->isSharing(); }));
    // Gives a wrongly started second share time to show itself; the count of one could otherwise
    // pass too early.
    settle();
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1);
    // Without a Downloads folder the file lands in Documents, and the message says so.
    const QString path = QDir(fakes.directories->documentsPath).filePath("invoice_INV-2026-0042.pdf");
    EXPECT_EQ(fakes.shareSheet->shared[0].path, path);
    ASSERT_NE(snack(), nullptr);
    EXPECT_EQ(text(snack()), ("PDF saved to: " + path).toStdString());
    EXPECT_EQ(page->findChildren<SnackBar*>().size(), 1);
    // One change up and one down, so the ignored calls emit nothing.
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(InvoiceDocumentsTest, FailuresAreReportedAndTheButtonComesBack) {
    // No company at all.
    auto* menu = new InvoiceDocumentsMenu(*cells, page.get(), "in1");
    // Runs before seed(), so the company lookup is the step that fails.
    menu->shareInvoiceA4();
    SnackBar* bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar), "Could not send invoice: Exception: Company data not found");
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Error);
    EXPECT_FALSE(menu->isSharing());

    seed();
    // The provider has already answered without a company. Waiting for the seeded one makes the
    // next failure come from the missing invoice. The first test asks for a loaded value, the
    // second for a company inside it.
    ASSERT_TRUE(waitUntil([&] {
        const auto v = cells->read(currentCompanyProvider);
        return v.valueOrNull() && v.valueOrNull()->has_value();
    }));
    clearSnacks();
    auto* missing = new InvoiceDocumentsMenu(*cells, page.get(), "no-such-invoice");
    missing->shareThermalReceipt(ThermalRollSize::mm58);
    bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar), "Could not share thermal receipt: Bad state: No element");
    // Lets the share end before the bars are cleared and the print begins.
    ASSERT_TRUE(waitUntil([&] { return !missing->isSharing(); }));
    clearSnacks();
    missing->printReceipt(ThermalRollSize::mm80);
    bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar), "Could not generate receipt: Bad state: No element");
}

// From the print sheet, as a user prints: a printer that fails says so; closing the print
// dialog is no failure and says nothing.
TEST_F(InvoiceDocumentsTest, APrinterFailureIsReportedAndACancelIsNot) {
    seed();
    // With the company loaded, the printer is what decides the outcome below.
    ASSERT_TRUE(waitUntil([&] {
        const auto v = cells->read(currentCompanyProvider);
        return v.valueOrNull() && v.valueOrNull()->has_value();
    }));
    auto* menu = new InvoiceDocumentsMenu(*cells, page.get(), "in1");
    // An ASSERT in a lambda leaves just the lambda, so the test carries on with the checks after
    // the call.
    auto printFromSheet = [&] {
        menu->showPrintOptionsSheet();
        ASSERT_TRUE(waitUntil([&] { return tile("80mm Thermal Receipt") != nullptr; }));
        QTest::mouseClick(tile("80mm Thermal Receipt"), Qt::LeftButton);
    };
    // The fake fails with this text, and the message shows it behind "Exception: ".
    fakes.printing->failure = QStringLiteral("The printer Receipt-80 reported an error.");
    printFromSheet();
    SnackBar* bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar), "Could not generate receipt: Exception: The printer Receipt-80 reported an error.");
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Error);

    clearSnacks();
    fakes.printing->failure.reset();
    fakes.printing->accept = false;  // the user closes the print dialog
    printFromSheet();
    // The fake records the failed attempt as well, so the cancelled one is the second job.
    ASSERT_TRUE(waitUntil([&] { return fakes.printing->jobs.size() == 2; }));
    // A missing message proves something only after one has had time to appear.
    testing::settle(200);
    EXPECT_TRUE(page->findChildren<SnackBar*>().isEmpty());
}

TEST_F(InvoiceDocumentsTest, ABankAccountOfAnotherCompanyIsLeftOut) {
    // Changes the owner of the bank account and leaves the rest of the document at its defaults.
    seed({.bank = {.companyId = QString("someone-else")}});
    auto* menu = new InvoiceDocumentsMenu(*cells, page.get(), "in1");
    menu->shareInvoiceA4();
    ASSERT_TRUE(waitUntil([&] { return !menu->isSharing(); }));
    const QString text = testing::pdfText(QDir(fakes.directories->downloadsPath).filePath("invoice_INV-2026-0042.pdf"));
    // Finding the total first shows that the PDF text was read, which gives the missing payment
    // line its meaning.
    EXPECT_TRUE(text.contains("TOTAL DUE:"));
    EXPECT_FALSE(text.contains("Payment Instructions:"));
}

// Adds the opening of the reminder sheet, which the service shows on the page without the
// documents menu.
class WhatsAppSheetTest : public InvoiceDocumentsTest {
protected:
    // Returns the sheet's content and hands out, through closed, a future that finishes when the
    // sheet closes.
    WhatsAppReminderSheet* open(const testing::DocumentRows& rows, QFuture<void>* closed) {
        *closed = WhatsAppReminderService::showReminderSheet(page.get(), rows.invoice, rows.customer, rows.company, rows.bank);
        WhatsAppReminderSheet* content = nullptr;
        for (auto* c : page->findChildren<WhatsAppReminderSheet*>())
            if (c->isVisible()) content = c;
        // EXPECT because an ASSERT cannot be used in a function that returns a value; the caller
        // has to check for null.
        EXPECT_NE(content, nullptr);
        return content;
    }
};

TEST_F(WhatsAppSheetTest, ShortNumberKeepsTheSheetOpenAndAValidOneSendsTheEditedText) {
    // An empty optional stores a customer without a phone, in place of the default number.
    const auto rows = seed({.customer = {.phone = std::optional<QString>()}});
    QFuture<void> closed;
    WhatsAppReminderSheet* sheetContent = open(rows, &closed);
    ASSERT_NE(sheetContent, nullptr);
    EXPECT_EQ(sheetContent->phoneField()->text(), "");
    QTest::mouseClick(sheetContent->sendButton(), Qt::LeftButton);
    SnackBar* bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar), "Please enter a valid phone number with country code.");
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Warning);
    // The rejected number neither closes the sheet nor opens a link.
    EXPECT_FALSE(closed.isFinished());
    EXPECT_TRUE(fakes.urlLauncher->opened.isEmpty());

    clearSnacks();
    // The leading 00, the space and the dash are dropped, leaving 923001234567 in the link.
    sheetContent->phoneField()->setText("0092 300-1234567");
    // A bare & would cut the query short and a bare + may be read as a space, so the text arrives
    // whole only if it was encoded.
    sheetContent->messageField()->setPlainText("Hello & thanks + more");
    QTest::mouseClick(sheetContent->copyButton(), Qt::LeftButton);
    EXPECT_EQ(fakes.clipboard->value, "Hello & thanks + more");
    bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar), "Message copied to clipboard");
    EXPECT_FALSE(closed.isFinished()) << "copying keeps the sheet open";

    QTest::mouseClick(sheetContent->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    ASSERT_EQ(fakes.urlLauncher->opened.size(), 1);
    const QUrlQuery query(fakes.urlLauncher->opened[0]);
    EXPECT_EQ(query.queryItemValue("phone"), "923001234567");
    EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded), "Hello & thanks + more");
}

TEST_F(WhatsAppSheetTest, OpenerRefusalShowsOnTheCallingScreenAndCancelCloses) {
    const auto rows = seed();
    // The fake still records the link but answers that it could not be opened.
    fakes.urlLauncher->openAnswer = false;
    QFuture<void> closed;
    WhatsAppReminderSheet* content = open(rows, &closed);
    ASSERT_NE(content, nullptr);
    // The field shows the number as stored, with its plus sign and spaces.
    EXPECT_EQ(content->phoneField()->text(), "+1 555 0100");
    EXPECT_TRUE(content->messageField()->toPlainText().startsWith("INVOICE REMINDER\n"));
    QTest::mouseClick(content->sendButton(), Qt::LeftButton);
    // The sheet closes despite the refusal, so the message has to appear on the page behind it.
    ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    SnackBar* bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar), "Could not open WhatsApp. Please check if WhatsApp is installed.");

    QFuture<void> again;
    content = open(rows, &again);
    QTest::mouseClick(content->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return again.isFinished(); }));
    // The one entry is the refused attempt, so cancelling opened nothing.
    EXPECT_EQ(fakes.urlLauncher->opened.size(), 1);
}

TEST_F(WhatsAppSheetTest, Screenshots) {
    const auto rows = seed();
    struct Shot {
        const char* suffix;
        bool dark;
        const char* language;
    };
    const Shot shots[] = {{"light", false, "en"}, {"dark", true, "en"}, {"arabic", false, "ar"}};
    for (const Shot& shot : shots) {
        // Theme and language are set before the sheets are built, so the sheets are made in them.
        NeumorphicTheme::setDark(shot.dark);
        AppLocalization::instance().setLanguage(shot.language);
        page->update();
        auto* menu = new InvoiceDocumentsMenu(*cells, page.get(), "in1");
        menu->showShareFormatSheet();
        // Lets pending events and painting run before the sheet is inspected and pictured.
        settle(60);
        // The title sits at the reading side: mirrored in Arabic.
        auto* title = sheet()->findChild<QLabel*>("sheetTitle");
        ASSERT_NE(title, nullptr);
        // Checked in both directions: right-aligned for "ar", not right-aligned for "en".
        EXPECT_EQ(bool(title->alignment() & Qt::AlignRight), std::string(shot.language) == "ar") << shot.suffix;
        EXPECT_FALSE(testing::saveScreenshot(*page, QString("invoice_share_sheet_%1").arg(shot.suffix)).isEmpty());
        sheet()->dismiss();
        // Lets the dismissed sheet go before the next one opens on the same page.
        settle();
        menu->showPrintOptionsSheet();
        settle(60);
        EXPECT_FALSE(testing::saveScreenshot(*page, QString("invoice_print_sheet_%1").arg(shot.suffix)).isEmpty());
        sheet()->dismiss();
        settle();
        QFuture<void> closed;
        open(rows, &closed);
        settle(60);
        EXPECT_FALSE(testing::saveScreenshot(*page, QString("whatsapp_reminder_sheet_%1").arg(shot.suffix)).isEmpty());
        sheet()->dismiss();
        settle();
        delete menu;
    }
}

}  // namespace
}  // namespace kesto
