// Camera frames for the barcode scanner. Decoding happens elsewhere, on a worker.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace kesto {

class BarcodeCamera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Known only once the camera runs (after `started`).
    virtual bool torchSupported() const = 0;
    virtual void setTorch(bool on) = 0;
    // The cameras of the machine; switching moves to the next one, round the list.
    virtual int cameraCount() const = 0;
    virtual void switchCamera() = 0;

signals:
    // The camera runs: what it supports (the torch) can be asked now.
    void started();
    void frameReady(const QImage& frame);
    void failed(const QString& message);
};

}  // namespace kesto
