/*
 * Decides which scanned or typed codes count and turns the opener's answers into banner state.
 * Camera captures pass codeOf and, in continuous mode, the busy and repeat checks before call()
 * runs onScan; typed codes skip both checks. The answer comes back through whenFinished to show(),
 * which stores it and emits changed. Single mode ends at the first code from either source.
 */
#include "features/scanner/data/barcode_scan_session.h"

#include "core/platform/platform.h"
#include "core/state/when_finished.h"

#include <QPointer>
#include <exception>

namespace kesto {

namespace {

// Rethrowing is the way to look inside an exception_ptr. The pointer must not be null; the callers
// pass current_exception() from within a catch block.
QString scanFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Scan failed");
}

}  // namespace

BarcodeScanSession::BarcodeScanSession(bool continuous, BarcodeScanCallback onScan, int itemCount, double total,
                                       QObject* parent)
    : QObject(parent), m_continuous(continuous), m_onScan(std::move(onScan)), m_itemCount(itemCount), m_total(total) {
    m_bannerTimer.setSingleShot(true);
    m_bannerTimer.setInterval(bannerMs);
    connect(&m_bannerTimer, &QTimer::timeout, this, [this] {
        m_feedbackMessage.reset();
        emit changed();
    });
}

// For a capture of nothing, "  " and " A12 " the result is "A12".
std::optional<QString> BarcodeScanSession::codeOf(const BarcodeCapture& capture) {
    for (const std::optional<QString>& raw : capture) {
        if (!raw) continue;
        const QString code = raw->trimmed();
        if (!code.isEmpty()) return code;
    }
    return std::nullopt;
}

void BarcodeScanSession::onDetect(const BarcodeCapture& capture) {
    const std::optional<QString> code = codeOf(capture);
    if (!code) return;
    if (!m_continuous) {
        if (m_done) return;
        m_done = true;
        emit accepted(*code);
        emit finished(*code);
        return;
    }
    // A code seen while busy is dropped without being recorded, so it can be taken as soon as the
    // callback has finished.
    if (m_busy) return;
    const QDateTime now = Platform::clock().now();
    // A dropped repeat leaves the window where it was, so a code held in view repeats each 1.5 s.
    if (m_lastCode == code && m_lastScanTime && m_lastScanTime->msecsTo(now) < repeatWindowMs) return;
    // Just the latest code is remembered: A, B, A within 1.5 s is accepted three times if each
    // callback is done by then.
    m_lastCode = code;
    m_lastScanTime = now;
    m_busy = true;
    emit accepted(*code);
    call(*code, true);
}

void BarcodeScanSession::onManualCode(const QString& text) {
    const QString code = text.trimmed();
    if (code.isEmpty()) return;
    // Without a callback a typed code ends the session even in continuous mode.
    if (m_continuous && m_onScan) {
        call(code, false);
        return;
    }
    if (m_done) return;
    m_done = true;
    emit finished(code);
}

void BarcodeScanSession::call(const QString& code, bool fromCamera) {
    if (!m_onScan) {
        if (fromCamera) m_busy = false;
        return;
    }
    QFuture<std::optional<BarcodeScanFeedback>> future;
    try {
        future = m_onScan(code);
    } catch (...) {
        // A failing callback must not leave the scanner stuck as busy.
        if (fromCamera) m_busy = false;
        // Passing the current figures back leaves the basket count and total as they were.
        show({.success = false, .message = scanFailureText(std::current_exception()), .itemCount = m_itemCount, .total = m_total}, fromCamera);
        return;
    }
    whenFinished(future, this, [this, fromCamera](QFuture<std::optional<BarcodeScanFeedback>> done) {
        if (fromCamera) m_busy = false;
        try {
            done.waitForFinished();  // rethrows the callback's failure
        } catch (...) {
            show({.success = false, .message = scanFailureText(std::current_exception()), .itemCount = m_itemCount, .total = m_total},
                 fromCamera);
            return;
        }
        if (done.resultCount() == 0) return;  // cancelled: nothing to show
        // An answer without feedback changes nothing on screen.
        if (const std::optional<BarcodeScanFeedback> feedback = done.result()) show(*feedback, fromCamera);
    });
}

void BarcodeScanSession::show(const BarcodeScanFeedback& feedback, bool restartTimer) {
    // Typed codes leave a running clear timer alone, as camera scans restart it.
    if (restartTimer) m_bannerTimer.stop();
    m_feedbackMessage = feedback.message;
    m_feedbackSuccess = feedback.success;
    m_itemCount = feedback.itemCount;
    m_total = feedback.total;
    // Emitted after all four fields are set, so that listeners read one consistent answer.
    emit changed();
    if (restartTimer) m_bannerTimer.start();
}

}  // namespace kesto
