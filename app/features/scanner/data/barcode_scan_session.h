// What the scanner page does with the codes it reads, apart from drawing them.
//
// Single mode ends with the first code. Continuous (basket) mode hands each accepted code to
// the opener's onScan and shows its answer as a banner for a few seconds; while a callback runs,
// camera codes are dropped, and the same code again is taken only after the repeat window.
#pragma once

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "features/scanner/data/barcode_decoder.h"

namespace kesto {

// The answer of one onScan call.
struct BarcodeScanFeedback {
    bool success = false;
    QString message;
    int itemCount = 0;
    double total = 0.0;
};

using BarcodeScanCallback = std::function<QFuture<std::optional<BarcodeScanFeedback>>(const QString& code)>;

class BarcodeScanSession : public QObject {
    Q_OBJECT
public:
    static constexpr int repeatWindowMs = 1500;
    static constexpr int bannerMs = 3000;

    BarcodeScanSession(bool continuous, BarcodeScanCallback onScan, int itemCount, double total,
                       QObject* parent = nullptr);

    // The first raw value that is present and not blank, trimmed.
    static std::optional<QString> codeOf(const BarcodeCapture& capture);

    // A capture from the camera.
    void onDetect(const BarcodeCapture& capture);
    // A code typed in the manual entry dialog.
    void onManualCode(const QString& text);

    bool continuous() const { return m_continuous; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& feedbackMessage() const { return m_feedbackMessage; }
    bool feedbackSuccess() const { return m_feedbackSuccess; }
    int itemCount() const { return m_itemCount; }
    double total() const { return m_total; }
    // Shorter banners for tests.
    void setBannerDuration(int ms) { m_bannerTimer.setInterval(ms); }

signals:
    // Single mode's result (or a typed code without a callback): the page closes with it.
    void finished(const QString& code);
    // A camera code was accepted (the page gives its haptic tick).
    void accepted(const QString& code);
    // Banner or basket figures changed.
    void changed();

private:
    void call(const QString& code, bool fromCamera);
    void show(const BarcodeScanFeedback& feedback, bool restartTimer);

    bool m_continuous;
    BarcodeScanCallback m_onScan;
    bool m_done = false;
    bool m_busy = false;
    std::optional<QString> m_lastCode;
    std::optional<QDateTime> m_lastScanTime;
    std::optional<QString> m_feedbackMessage;
    bool m_feedbackSuccess = true;
    int m_itemCount;
    double m_total;
    QTimer m_bannerTimer;
};

}  // namespace kesto
