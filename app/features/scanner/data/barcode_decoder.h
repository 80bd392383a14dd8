// Reads barcodes out of camera frames. decode() is pure and thread-safe; FrameDecoder runs it
// on a worker, one frame at a time and no more often than its interval, and drops the frames
// that arrive meanwhile so that a fast camera never builds a queue.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace kesto {

class BarcodeCamera;

// One capture: the raw value of each barcode found, in reading order (none when unreadable).
using BarcodeCapture = QList<std::optional<QString>>;

class BarcodeDecoder {
public:
    // Every linear and 2D format ZXing knows; frames of any size and pixel format.
    static BarcodeCapture decode(const QImage& frame);
};

class FrameDecoder : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultIntervalMs = 100;

    explicit FrameDecoder(QObject* parent = nullptr, int intervalMs = defaultIntervalMs);
    ~FrameDecoder() override;

    // Follows the camera's frames until this object or the camera goes.
    void attach(BarcodeCamera& camera);
    // Takes the frame unless one is being decoded or the last started within the interval.
    bool submit(const QImage& frame);
    bool busy() const { return m_busy; }

signals:
    // Only captures with at least one barcode; on this object's thread.
    void detected(const BarcodeCapture& capture);

private:
    int m_intervalMs;
    qint64 m_lastStartMs = -1;
    bool m_busy = false;  // until the result is delivered, not just computed
    QFutureWatcher<BarcodeCapture> m_watcher;
};

}  // namespace kesto
