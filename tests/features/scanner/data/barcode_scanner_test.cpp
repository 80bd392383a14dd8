/*
 * Checks the way from a camera frame to a handled code in its two stages. FrameDecoder gets
 * barcodes drawn by libzint, through the fake camera or by submit, and reports captures;
 * BarcodeScanSession gets captures made by hand and decides which codes end the session or go to
 * the callback. The throttle and the repeat window follow the fake clock, which the tests move
 * themselves. Decoding, callbacks and the banner finish in their own time, so the tests wait for
 * them with waitUntil.
 */
#include "features/scanner/data/barcode_decoder.h"
#include "features/scanner/data/barcode_scan_session.h"

#include "kesto_test.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPromise>
#include <QRandomGenerator>
#include <zint.h>

namespace kesto {
namespace {

using testing::settle;
using testing::waitUntil;

// A barcode as libzint draws it, on a larger grey camera frame with seeded sensor noise.
QImage cameraFrame(int symbology, const QByteArray& data, float scale, int noise, quint32 seed) {
    // Owned by this function: the bitmap belongs to the symbol, so the pixels must be copied out
    // before ZBarcode_Delete.
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->scale = scale;
    symbol->show_hrt = 0;
    // Blank space on both sides of the bars, which a reader needs to find where the code starts
    // and ends.
    symbol->whitespace_width = 10;
    const int rc = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                              int(data.size()), 0);
    // Codes below ZINT_ERROR are success or mere warnings. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    EXPECT_LT(rc, ZINT_ERROR) << symbol->errtxt;
    // Copied row by row because QImage pads its lines to four bytes while the symbol's rows are
    // packed: at a width of 101, 303 bytes there against 304 here.
    QImage code(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
    for (int y = 0; y < symbol->bitmap_height; ++y)
        memcpy(code.scanLine(y), symbol->bitmap + y * symbol->bitmap_width * 3, size_t(symbol->bitmap_width) * 3);
    ZBarcode_Delete(symbol);

    // The margins are twice the drawing offset of 80 and 60, which puts the code in the middle of
    // the frame.
    QImage frame(code.width() + 160, code.height() + 120, QImage::Format_RGB32);
    frame.fill(QColor(170, 170, 165));
    QPainter(&frame).drawImage(80, 60, code);
    QRandomGenerator random(seed);
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // For a noise of 40, bounded(81) gives 0 to 80 and the shift makes it -40 to 40. The
            // same seed gives the same frame again, so a failure can be repeated.
            const int d = noise ? int(random.bounded(2 * noise + 1)) - noise : 0;
            // Without the clamp a white pixel of 255 with 30 added would be 285, which qRgb cuts
            // to 29, nearly black.
            const int v = std::clamp(qGray(line[x]) + d, 0, 255);
            line[x] = qRgb(v, v, v);
        }
    }
    return frame;
}

class FrameDecoderTest : public testing::KestoTest {};

// Three codes at three scales, clean and noisy, make 18 frames, and exactly one capture is
// expected from each.
TEST_F(FrameDecoderTest, CameraFramesOfCode128AndEan13DecodeToTheirText) {
    struct Case {
        const char* name;
        int symbology;
        QByteArray data;
        QString text;
    };
    // The EAN-13 data has twelve digits and libzint appends the thirteenth: the digits in odd
    // places add up to 17 and those in even places to 22, so 17 + 3 x 22 = 83, and 7 is missing to
    // 90.
    const Case cases[] = {
        {"Code 128", BARCODE_CODE128, "KESTO-12345", QStringLiteral("KESTO-12345")},
        {"Code 128 digits", BARCODE_CODE128, "8901234567890", QStringLiteral("8901234567890")},
        {"EAN-13", BARCODE_EANX, "590123412345", QStringLiteral("5901234123457")},  // check digit added
    };
    FrameDecoder decoder;
    decoder.attach(*fakes.barcodeCamera);
    QList<BarcodeCapture> captures;
    QObject::connect(&decoder, &FrameDecoder::detected, [&](const BarcodeCapture& c) { captures.append(c); });
    quint32 seed = 1;
    for (const Case& c : cases) {
        for (const float scale : {1.0f, 2.0f, 3.5f}) {
            for (const int noise : {0, 40}) {
                const QString label = QStringLiteral("%1 scale %2 noise %3").arg(QLatin1String(c.name)).arg(scale).arg(noise);
                captures.clear();
                // Moves a full interval on, otherwise the throttle would drop the next frame and
                // no capture would come.
                fakes.clock->current = fakes.clock->current.addMSecs(FrameDecoder::defaultIntervalMs);
                fakes.barcodeCamera->pushFrame(cameraFrame(c.symbology, c.data, scale, noise, seed++));
                // A frame that arrives during decoding is dropped, so the decoder has to be free
                // before the next round pushes one.
                ASSERT_TRUE(waitUntil([&] { return !decoder.busy(); })) << label.toStdString();
                ASSERT_EQ(captures.size(), 1) << label.toStdString();
                EXPECT_EQ(BarcodeScanSession::codeOf(captures.first()), c.text) << label.toStdString();
            }
        }
    }
}

TEST_F(FrameDecoderTest, NoiseAloneGivesNoCaptureAndFramesAreThrottled) {
    QImage noiseOnly(320, 240, QImage::Format_Grayscale8);
    QRandomGenerator random(7);
    for (int y = 0; y < noiseOnly.height(); ++y)
        for (int x = 0; x < noiseOnly.width(); ++x) noiseOnly.scanLine(y)[x] = uchar(random.bounded(256));
    EXPECT_TRUE(BarcodeDecoder::decode(noiseOnly).isEmpty());
    EXPECT_TRUE(BarcodeDecoder::decode(QImage()).isEmpty());

    // No camera is attached here: submit is called directly, as its return value tells whether the
    // frame was taken.
    FrameDecoder decoder;
    int detections = 0;
    QObject::connect(&decoder, &FrameDecoder::detected, [&](const BarcodeCapture&) { ++detections; });
    const QImage frame = cameraFrame(BARCODE_CODE128, "A1", 2.0f, 0, 3);
    EXPECT_TRUE(decoder.submit(frame));
    EXPECT_FALSE(decoder.submit(frame));  // one at a time: dropped, not queued
    ASSERT_TRUE(waitUntil([&] { return !decoder.busy(); }));
    EXPECT_FALSE(decoder.submit(frame));  // within the interval
    // One millisecond short of the interval. The refused frames must not restart it, or the submit
    // after the last millisecond would be refused too.
    fakes.clock->current = fakes.clock->current.addMSecs(FrameDecoder::defaultIntervalMs - 1);
    EXPECT_FALSE(decoder.submit(frame));
    fakes.clock->current = fakes.clock->current.addMSecs(1);
    EXPECT_TRUE(decoder.submit(frame));
    ASSERT_TRUE(waitUntil([&] { return !decoder.busy(); }));
    // Two frames were taken and both carry the same code, so the decoder reports repeats; holding
    // them back is left to the session.
    EXPECT_EQ(detections, 2);
}

// Continuous sessions with a recording callback; the fake clock moves between captures.
class ScanSessionTest : public testing::KestoTest {
protected:
    BarcodeCapture capture(const QString& code) { return {code}; }
    // Counts from the fixed start, not from the last call, so the steps of a test read as absolute
    // times.
    void at(int ms) { fakes.clock->current = start.addMSecs(ms); }
    // The default callback answers at once with a ready future, counting the codes handled so far
    // at 10.0 each: the second code gives 2 items and a total of 20. It captures the fixture, so
    // the session must not outlive it.
    std::unique_ptr<BarcodeScanSession> continuous(BarcodeScanCallback onScan = {}) {
        if (!onScan)
            onScan = [this](const QString& code) {
                handled.append(code);
                return QtFuture::makeReadyFuture(std::optional<BarcodeScanFeedback>(
                    BarcodeScanFeedback{.success = true, .message = QStringLiteral("Added ") + code,
                                        .itemCount = int(handled.size()), .total = 10.0 * handled.size()}));
            };
        return std::make_unique<BarcodeScanSession>(true, std::move(onScan), 3, 1234.5);
    }
    QDateTime start = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
    QStringList handled;
};

TEST_F(ScanSessionTest, TheCodeIsTheFirstPresentNonBlankValueTrimmed) {
    EXPECT_EQ(BarcodeScanSession::codeOf({std::nullopt, QStringLiteral("   "), QStringLiteral(" ABC123 "), QStringLiteral("X")}),
              QStringLiteral("ABC123"));
    EXPECT_EQ(BarcodeScanSession::codeOf({std::nullopt, QStringLiteral(" \t")}), std::nullopt);
    EXPECT_EQ(BarcodeScanSession::codeOf({}), std::nullopt);
}

// A capture without a value leaves the session open; the first real code ends it, and later codes,
// scanned or typed, are ignored. Typed input needs a second session because the first is spent.
TEST_F(ScanSessionTest, SingleModeEndsOnceWithTheFirstCode) {
    BarcodeScanSession session(false, {}, 0, 0.0);
    QStringList results;
    QObject::connect(&session, &BarcodeScanSession::finished, [&](const QString& c) { results.append(c); });
    session.onDetect({std::nullopt});
    session.onDetect(capture(QStringLiteral(" P-1 ")));
    session.onDetect(capture(QStringLiteral("P-2")));
    session.onManualCode(QStringLiteral("P-3"));
    EXPECT_EQ(results, QStringList{QStringLiteral("P-1")});

    BarcodeScanSession typed(false, {}, 0, 0.0);
    QObject::connect(&typed, &BarcodeScanSession::finished, [&](const QString& c) { results.append(c); });
    typed.onManualCode(QStringLiteral("   "));
    typed.onManualCode(QStringLiteral("  SKU-9 "));
    EXPECT_EQ(results, (QStringList{QStringLiteral("P-1"), QStringLiteral("SKU-9")}));
}

TEST_F(ScanSessionTest, TheSameCodeRepeatsOnlyAfterTheWindow) {
    auto session = continuous();
    // The figures given to the constructor stand until the first feedback replaces them.
    EXPECT_EQ(session->itemCount(), 3);
    EXPECT_EQ(session->total(), 1234.5);
    struct Step {
        int ms;
        const char* code;
    };
    // B taken at 300 (a new code); 1200 and 1499 fall inside its window, 1800 is 1500 after it.
    // A at 3400 is 1400 after its last acceptance: a dropped repeat does not move the window.
    const Step steps[] = {{0, "A"}, {300, "B"}, {1200, "B"}, {1499, "B"}, {1800, "B"}, {2000, "A"}, {3400, "A"}, {3500, "A"}};
    for (const Step& s : steps) {
        at(s.ms);
        session->onDetect(capture(QString::fromLatin1(s.code)));
        // Each callback must be over before the next step, otherwise a code would be dropped
        // because the session is busy and not because of the window.
        ASSERT_TRUE(waitUntil([&] { return !session->busy(); }));
    }
    EXPECT_EQ(handled, (QStringList{"A", "B", "B", "A", "A"}));
    EXPECT_EQ(session->feedbackMessage(), QStringLiteral("Added A"));
    // Taken from the last feedback, which counted five handled codes; it is not added to the
    // starting 3.
    EXPECT_EQ(session->itemCount(), 5);
}

TEST_F(ScanSessionTest, CodesWhileACallbackRunsAreDroppedAndFailuresFreeTheScanner) {
    // Keeps the promise in the test's hands, so the test decides when and how a callback ends.
    // Each call of the callback puts a new promise here.
    std::shared_ptr<QPromise<std::optional<BarcodeScanFeedback>>> pending;
    auto session = continuous([&](const QString& code) {
        handled.append(code);
        pending = std::make_shared<QPromise<std::optional<BarcodeScanFeedback>>>();
        pending->start();
        return pending->future();
    });
    at(0);
    session->onDetect(capture(QStringLiteral("A")));
    at(400);
    session->onDetect(capture(QStringLiteral("B")));  // dropped: A still running
    EXPECT_TRUE(session->busy());
    pending->setException(std::make_exception_ptr(std::runtime_error("Product not found")));
    pending->finish();
    ASSERT_TRUE(waitUntil([&] { return !session->busy(); }));
    EXPECT_EQ(session->feedbackMessage(), QStringLiteral("Product not found"));
    EXPECT_FALSE(session->feedbackSuccess());
    EXPECT_EQ(session->itemCount(), 3);  // basket figures unchanged

    // Only 100 ms after B was dropped, yet B is taken now: a code dropped while busy opens no
    // repeat window.
    at(500);
    session->onDetect(capture(QStringLiteral("B")));
    // Relies on the callback having run inside onDetect, so that pending is already B's promise
    // and not the finished one of A.
    pending->addResult(std::nullopt);  // an answer of nothing shows nothing new
    pending->finish();
    ASSERT_TRUE(waitUntil([&] { return !session->busy(); }));
    EXPECT_EQ(handled, (QStringList{"A", "B"}));
    EXPECT_EQ(session->feedbackMessage(), QStringLiteral("Product not found"));
}

TEST_F(ScanSessionTest, BannerClearsAfterItsTimeAndANewFeedbackRestartsIt) {
    auto session = continuous();
    // The banner's timer may fire up to 5 % early or late; a busy machine may run this thread late.
    const int banner = 1000;
    session->setBannerDuration(banner);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    at(0);
    session->onDetect(capture(QStringLiteral("A")));
    ASSERT_TRUE(waitUntil([&] { return session->feedbackMessage().has_value(); }));
    settle(banner / 2);
    at(100);
    QElapsedTimer sinceSecond;
    // Started before the capture, so it never understates the banner's age. B comes about 500 ms
    // in; when the loop below ends at 1100 ms, its banner is some 600 ms old, within the limit of
    // 900.
    sinceSecond.start();
    session->onDetect(capture(QStringLiteral("B")));
    ASSERT_TRUE(waitUntil([&] { return session->feedbackMessage() == QStringLiteral("Added B"); }));
    // Past the first banner's time, so its timer would have cleared the banner by now.
    while (sinceFirst.elapsed() < banner * 11 / 10) settle(10);
    // Read before the message (no event runs between): only a second banner still within its
    // own time must be showing.
    const bool withinSecond = sinceSecond.elapsed() < banner * 9 / 10;
    const std::optional<QString> shown = session->feedbackMessage();
    if (withinSecond) {
        EXPECT_EQ(shown, QStringLiteral("Added B"));
    }
    EXPECT_TRUE(waitUntil([&] { return !session->feedbackMessage().has_value(); }, 20000));
}

// The clock stays at 0, so a repeat window would hold back both typed codes. The blank one is
// dropped, the others are trimmed, and a continuous session does not finish.
TEST_F(ScanSessionTest, TypedCodesGoToTheCallbackWithoutTheRepeatWindow) {
    auto session = continuous();
    int finished = 0;
    QObject::connect(session.get(), &BarcodeScanSession::finished, [&] { ++finished; });
    at(0);
    session->onDetect(capture(QStringLiteral("A")));
    session->onManualCode(QStringLiteral("  "));
    session->onManualCode(QStringLiteral(" A "));
    session->onManualCode(QStringLiteral("A"));
    // The count starts at 3 already, so it proves nothing without the three handled codes.
    ASSERT_TRUE(waitUntil([&] { return session->itemCount() == 3 && handled.size() == 3; }));
    EXPECT_EQ(handled, (QStringList{"A", "A", "A"}));
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace kesto
