/*
 * Runs the scanner page with a fake camera and clock, but with real Code 128 pictures, so a frame
 * must be decoded before a code comes out. Each test sets what the fake camera can do, builds the
 * page through open(), and then reads its labels and buttons or pushes frames and typed text into
 * it. What the page hands back through its finished signal collects in results, whose size shows
 * how often the page ended. Some tests also measure pixels and geometry, which need the page shown
 * and its events processed first.
 */
#include "features/scanner/screens/barcode_scanner_screen.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "kesto_test.h"
#include "screenshot.h"
#include "wait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <zint.h>

namespace kesto {
namespace {

using testing::waitUntil;

QImage code128Frame(const QByteArray& data) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE128;
    symbol->scale = 2.0f;
    // Leaves out the readable text under the bars, so the picture holds only the code itself.
    symbol->show_hrt = 0;
    ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    // The image borrows zint's pixels without copying them. The row length is passed because zint
    // packs rows without padding, while QImage otherwise expects rows to be a multiple of four
    // bytes: 101 pixels take 303 bytes, not 304.
    QImage code(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, symbol->bitmap_width * 3, QImage::Format_RGB888);
    QImage frame(640, 480, QImage::Format_RGB32);
    // The white surroundings give the bars the blank margin a reader needs to find where the code
    // starts and ends.
    frame.fill(Qt::white);
    // The painter is a temporary, so painting has ended by the close of this statement and the
    // frame can be returned.
    QPainter(&frame).drawImage((640 - code.width()) / 2, (480 - code.height()) / 2, code);
    // Frees the bitmap that the borrowed image points to, so it must come after the drawing. The
    // returned frame owns its pixels.
    ZBarcode_Delete(symbol);
    return frame;
}

// Types into the manual entry dialog once it is open, then presses Enter.
void typeIntoDialog(const QString& text) {
    // The zero timer fires from the dialog's own event loop, so this must be called before the
    // step that opens the dialog. The text is captured by value because the caller's string may be
    // gone by then.
    QTimer::singleShot(0, [text] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda. The test itself goes on, and its own checks on
        // the results must notice.
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("manualCode"));
        EXPECT_EQ(field->placeholderText(), QStringLiteral("Enter barcode or SKU code"));
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    });
}

class BarcodeScannerScreenTest : public testing::KestoTest {
protected:
    std::unique_ptr<BarcodeScannerScreen> open(BarcodeScannerScreen::Options options) {
        auto screen = std::make_unique<BarcodeScannerScreen>(std::move(options));
        // The lambda writes to the fixture, so a page must not outlive it. Tests keep the page in
        // a local variable, which is destroyed first.
        QObject::connect(screen.get(), &BarcodeScannerScreen::finished, [this](const QVariant& r) { results.append(r); });
        screen->resize(900, 640);
        screen->show();
        return screen;
    }
    QStringList labelTexts(QWidget& w) {
        QStringList texts;
        // Labels that are hidden inside the page are skipped, so a text in the list is one the
        // user could read. isVisibleTo asks relative to the page, whether or not the page itself
        // is on the screen.
        for (auto* l : w.findChildren<QLabel*>())
            if (l->isVisibleTo(&w)) texts.append(l->text());
        return texts;
    }
    QList<QVariant> results;
};

TEST_F(BarcodeScannerScreenTest, WithoutACameraShowsTheUnavailableViewAndTakesATypedCode) {
    auto screen = open({.title = QStringLiteral("Scan Product")});
    EXPECT_FALSE(screen->cameraShown());
    const QStringList texts = labelTexts(*screen);
    EXPECT_TRUE(texts.contains(QStringLiteral("Camera unavailable on this device")));
    // No camera: the aiming hint would contradict the notice, and no empty panel is left.
    EXPECT_FALSE(texts.contains(QStringLiteral("Point camera at product barcode or QR code")));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("scannerPanel"))->isVisible());
    QStringList tips;
    // The buttons come in the order of their parents' child lists, so the comparison below checks
    // their sequence as well as their texts.
    for (auto* b : screen->findChildren<QToolButton*>()) tips.append(b->toolTip());
    // The way back leads the one black bar, then its three actions.
    EXPECT_EQ(tips, (QStringList{"Back", "Type Code Manually", "Toggle Flash", "Switch Camera"}));
    testing::saveScreenshot(*screen, QStringLiteral("barcode_scanner_unavailable"));

    // The blanks around the code are there on purpose: the page has to hand back "SKU-77" without
    // them. The typing is scheduled first, since the click does not return until the dialog
    // closes.
    typeIntoDialog(QStringLiteral("  SKU-77 "));
    screen->findChild<QPushButton*>(QStringLiteral("enterCodeManually"))->click();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().toString(), QStringLiteral("SKU-77"));
}

TEST_F(BarcodeScannerScreenTest, TheUnavailableHintShowsAllItsLinesInsideTheAimingSquare) {
    // Each entry gives the ending of the screenshot's name, whether the theme is dark, and the
    // language code.
    const std::pair<const char*, std::pair<bool, const char*>> looks[] = {
        {"_light", {false, "en"}}, {"_dark", {true, "en"}}, {"_arabic", {false, "ar"}}};
    for (const auto& [suffix, look] : looks) {
        NeumorphicTheme::setDark(look.first);
        NeumorphicTheme::apply(*qApp);
        AppLocalization::instance().setLanguage(QString::fromLatin1(look.second));
        auto screen = open({.title = QStringLiteral("Scan Product")});
        // Lets the pending layout and theme changes take effect, as the sizes read below would
        // otherwise be those from before them.
        QApplication::processEvents();
        int checked = 0;
        for (auto* label : screen->findChildren<QLabel*>()) {
            // The two labels are recognised by their English beginnings in all three looks, the
            // Arabic one included.
            if (!label->text().startsWith(QStringLiteral("You can enter")) && !label->text().startsWith(QStringLiteral("Camera unavailable")))
                continue;
            ++checked;
            // heightForWidth is the height the wrapped text needs at the label's present width. A
            // smaller label would cut off its last line.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << suffix;
            const QRect area(label->mapTo(screen.get(), QPoint(0, 0)), label->size());
            auto* body = label->parentWidget()->parentWidget();
            const QPoint centre = body->mapTo(screen.get(), body->rect().center());
            // The distance between the two centres plus half the label's width gives the reach of
            // its farther side from the middle. A label 240 wide that sits 10 off centre reaches
            // 130 and fits, while one 20 off reaches 140 and fails.
            EXPECT_LE(std::abs(area.center().x() - centre.x()) + area.width() / 2, 135) << suffix;  // inside the square
            if (label->text().startsWith(QStringLiteral("You can enter"))) {
                EXPECT_GE(label->height(), 2 * label->fontMetrics().lineSpacing()) << suffix;  // it wraps
            }
        }
        // Without this count the loop would pass even if neither label had been found.
        EXPECT_EQ(checked, 2);
        testing::saveScreenshot(*screen, QStringLiteral("barcode_scanner_unavailable") + QString::fromLatin1(suffix));
    }
    // Theme and language belong to the whole process, so they are put back for the tests that
    // follow. The checks above are EXPECTs, which do not leave the test early and so cannot skip
    // this.
    NeumorphicTheme::setDark(false);
    NeumorphicTheme::apply(*qApp);
    AppLocalization::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(BarcodeScannerScreenTest, CameraFramesAreDecodedAndSingleModeEndsOnce) {
    fakes.barcodeCamera->available = true;
    auto screen = open({.title = QStringLiteral("Scan")});
    EXPECT_TRUE(screen->cameraShown());
    EXPECT_TRUE(fakes.barcodeCamera->running);
    const QImage frame = code128Frame("P-100");
    fakes.barcodeCamera->pushFrame(frame);
    // The code does not have to be there when pushFrame returns, so the event loop runs until it
    // arrives.
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    // Moves the fake clock on, so that the second frame does not carry the same time as the first.
    fakes.clock->current = fakes.clock->current.addSecs(1);
    fakes.barcodeCamera->pushFrame(code128Frame("P-200"));
    // That nothing more happens cannot be waited for as a condition, so a second result gets a
    // fixed time in which to show up.
    testing::settle(200);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().toString(), QStringLiteral("P-100"));
    // Destroys the page while the fake camera lives on, so its state can still be read.
    screen.reset();
    EXPECT_FALSE(fakes.barcodeCamera->running);  // released with the page
}

TEST_F(BarcodeScannerScreenTest, BasketModeShowsFiguresAndTheCallbacksAnswer) {
    // Declared before the page because the callback holds it by reference and must not outlive it.
    QStringList scanned;
    auto screen = open({.title = QStringLiteral("POS Scan"),
                        .continuous = true,
                        .onScan =
                            [&](const QString& code) {
                                scanned.append(code);
                                // The answer carries new figures for the basket: the page opens
                                // with 3 items and 1234.50, and after this scan it has to show 4
                                // and 1484.50.
                                return QtFuture::makeReadyFuture(std::optional<BarcodeScanFeedback>(
                                    BarcodeScanFeedback{.success = true, .message = QStringLiteral("Added Tea 250g"),
                                                        .itemCount = 4, .total = 1484.5}));
                            },
                        .itemCount = 3,
                        .total = 1234.5});
    EXPECT_TRUE(labelTexts(*screen).contains(QStringLiteral("3 Items In Cart")));
    EXPECT_TRUE(labelTexts(*screen).contains(QStringLiteral("Total: Rs 1234.50")));
    typeIntoDialog(QStringLiteral("TEA-250"));
    screen->openManualEntry();
    ASSERT_TRUE(waitUntil([&] { return labelTexts(*screen).contains(QStringLiteral("4 Items In Cart")); }));
    EXPECT_EQ(scanned, QStringList{QStringLiteral("TEA-250")});
    EXPECT_TRUE(labelTexts(*screen).contains(QStringLiteral("Total: Rs 1484.50")));
    EXPECT_TRUE(results.isEmpty());  // stays open
    testing::settle(300);            // let the banner fade in
    testing::saveScreenshot(*screen, QStringLiteral("barcode_scanner_basket"));
    screen->findChild<QPushButton*>(QStringLiteral("done"))->click();
    ASSERT_EQ(results.size(), 1);
    // Leaving the basket by Done hands back an empty QVariant, since the codes have already gone
    // out through the callback.
    EXPECT_FALSE(results.first().isValid());
}

// The flash and the camera switch are offered only when they can work, and look it: the torch
// is asked once the camera runs, a second camera can be switched to, a disabled button's icon
// is faded.
TEST_F(BarcodeScannerScreenTest, FlashAndSwitchFollowTheCameraAndLookDisabledWhenTheyAre) {
    // Returns the grey value of the brightest pixel in the grabbed button. White at half opacity
    // counts as about 128 and stays under the limit of 140 used below, while solid white gives 255
    // and passes 230.
    const auto iconInk = [](QToolButton* b) {
        // Premultiplied: a faded white counts as grey.
        const QImage image = b->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) brightest = std::max(brightest, qGray(image.pixel(x, y)));
        return brightest;
    };
    {
        // The inner block ends this page before the fake camera is changed for the next one.
        auto screen = open({.title = QStringLiteral("Scan")});  // no camera
        auto* flash = screen->findChild<QToolButton*>(QStringLiteral("toggleFlash"));
        auto* flip = screen->findChild<QToolButton*>(QStringLiteral("switchCamera"));
        EXPECT_FALSE(flash->isEnabled());
        EXPECT_FALSE(flip->isEnabled());
        QApplication::processEvents();
        EXPECT_LT(iconInk(flash), 140);  // faded, not white
        EXPECT_LT(iconInk(flip), 140);
    }
    // Set before the page is built, because the page looks at the camera while it opens.
    fakes.barcodeCamera->available = true;
    fakes.barcodeCamera->torch = true;
    fakes.barcodeCamera->cameras = 2;
    auto screen = open({.title = QStringLiteral("Scan")});
    auto* flash = screen->findChild<QToolButton*>(QStringLiteral("toggleFlash"));
    auto* flip = screen->findChild<QToolButton*>(QStringLiteral("switchCamera"));
    EXPECT_TRUE(flash->isEnabled());  // read once the camera had started
    EXPECT_TRUE(flip->isEnabled());
    QApplication::processEvents();
    EXPECT_GT(iconInk(flash), 230);
    flash->click();
    EXPECT_TRUE(fakes.barcodeCamera->torchOn);
    flip->click();
    EXPECT_EQ(fakes.barcodeCamera->switches, 1);
    EXPECT_FALSE(fakes.barcodeCamera->torchOn);  // the torch does not follow to the other camera
}

// The Done button's check stands on the button's own blue, not on a dark square.
TEST_F(BarcodeScannerScreenTest, TheDoneIconSitsOnTheButtonsBlue) {
    auto screen = open({.title = QStringLiteral("POS Scan"), .continuous = true});
    QApplication::processEvents();
    auto* done = screen->findChild<QPushButton*>(QStringLiteral("done"));
    ASSERT_NE(done, nullptr);
    const QImage image = done->grab().toImage();
    // A corner of the icon's square, clear of the check's strokes.
    const QColor corner(image.pixel(13, 11));
    // The pixel is compared exactly and counted from the button's own top left corner, so a change
    // to the button's padding or icon size moves the spot that is tested.
    EXPECT_EQ(corner, QColor(0xFF2563EB)) << corner.name().toStdString();
}

}  // namespace
}  // namespace kesto
