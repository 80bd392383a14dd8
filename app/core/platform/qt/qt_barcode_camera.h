// Camera frames from Qt Multimedia. Machines without a camera report unavailable.
#pragma once

#include "core/platform/barcode_camera.h"

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace kesto {

class QtBarcodeCamera : public BarcodeCamera {
    Q_OBJECT
public:
    explicit QtBarcodeCamera(QObject* parent = nullptr);
    ~QtBarcodeCamera() override;
    bool isAvailable() const override;
    void start() override;
    void stop() override;
    bool torchSupported() const override;
    void setTorch(bool on) override;
    int cameraCount() const override;
    void switchCamera() override;

private:
    // Called by start(); does nothing once the camera exists, and leaves the pointers null when
    // the machine has none.
    void ensureCamera();
    // These three are created together as children of this object, which deletes them. Other
    // methods test m_camera before using it.
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QVideoSink* m_sink = nullptr;
};

}  // namespace kesto
