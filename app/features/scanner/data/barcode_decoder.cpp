#include "features/scanner/data/barcode_decoder.h"

#include "core/platform/barcode_camera.h"
#include "core/platform/platform.h"

// text() in UTF-8, the form the next ZXing release keeps.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <QtConcurrent/QtConcurrentRun>

namespace kesto {

BarcodeCapture BarcodeDecoder::decode(const QImage& frame) {
    BarcodeCapture capture;
    if (frame.isNull()) return capture;
    const QImage grey = frame.format() == QImage::Format_Grayscale8 ? frame : frame.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // Asking for several symbols makes this ZXing release compare multi-row linear results,
    // which aborts on an assertion; one symbol per frame is what a hand-held scan shows anyway.
    hints.setMaxNumberOfSymbols(1);
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid()) continue;
        const std::string text = r.text();
        capture.append(text.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(text)));
    }
    return capture;
}

FrameDecoder::FrameDecoder(QObject* parent, int intervalMs) : QObject(parent), m_intervalMs(intervalMs) {
    connect(&m_watcher, &QFutureWatcher<BarcodeCapture>::finished, this, [this] {
        m_busy = false;
        const BarcodeCapture capture = m_watcher.result();
        if (!capture.isEmpty()) emit detected(capture);
    });
}

FrameDecoder::~FrameDecoder() { m_watcher.waitForFinished(); }

void FrameDecoder::attach(BarcodeCamera& camera) {
    connect(&camera, &BarcodeCamera::frameReady, this, [this](const QImage& frame) { submit(frame); });
}

bool FrameDecoder::submit(const QImage& frame) {
    if (busy()) return false;
    const qint64 nowMs = Platform::clock().now().toMSecsSinceEpoch();
    if (m_lastStartMs >= 0 && nowMs - m_lastStartMs < m_intervalMs && nowMs >= m_lastStartMs) return false;
    m_lastStartMs = nowMs;
    m_busy = true;
    // The frame is shared implicitly; the worker only reads it.
    m_watcher.setFuture(QtConcurrent::run([frame] { return BarcodeDecoder::decode(frame); }));
    return true;
}

}  // namespace kesto
