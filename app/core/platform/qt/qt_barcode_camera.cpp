/*
 * Delivers camera pictures from Qt Multimedia as QImage signals. The first start() that finds a
 * camera builds the camera, the capture session and the sink, and later calls reuse them. Frames
 * pass from the camera through the session to the sink, whose handler emits them. Success and
 * errors arrive as signals, so the return of start() does not yet mean that the camera runs.
 */
#include "core/platform/qt/qt_barcode_camera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace kesto {

QtBarcodeCamera::QtBarcodeCamera(QObject* parent) : BarcodeCamera(parent) {}

QtBarcodeCamera::~QtBarcodeCamera() { stop(); }

bool QtBarcodeCamera::isAvailable() const { return !QMediaDevices::videoInputs().isEmpty(); }

void QtBarcodeCamera::ensureCamera() {
    // With no camera present m_camera stays null, so a later start() tries again and can find one
    // plugged in since.
    if (m_camera || !isAvailable()) return;
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (frame.isValid()) emit frameReady(frame.toImage());
    });
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) { emit failed(text); });
    connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
        if (active) emit started();
    });
}

void QtBarcodeCamera::start() {
    ensureCamera();
    if (!m_camera) {
        emit failed(QStringLiteral("No camera"));
        return;
    }
    m_camera->start();
}

void QtBarcodeCamera::stop() {
    if (m_camera) m_camera->stop();
}

bool QtBarcodeCamera::torchSupported() const {
    return m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn);
}

void QtBarcodeCamera::setTorch(bool on) {
    if (torchSupported()) m_camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
}

int QtBarcodeCamera::cameraCount() const { return int(QMediaDevices::videoInputs().size()); }

void QtBarcodeCamera::switchCamera() {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (!m_camera || cameras.size() < 2) return;
    // Steps round the list: from index 2 of 3 cameras, (2 + 1) % 3 gives 0. A camera no longer
    // listed has index -1, which also leads to 0.
    const qsizetype at = cameras.indexOf(m_camera->cameraDevice());
    // Read before stop(), which would make it false; a stopped camera is switched without being
    // started.
    const bool running = m_camera->isActive();
    m_camera->stop();
    m_camera->setCameraDevice(cameras.at((at + 1) % cameras.size()));
    if (running) m_camera->start();
}

}  // namespace kesto
