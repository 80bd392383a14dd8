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
    virtual bool torchSupported() const = 0;
    virtual void setTorch(bool on) = 0;

signals:
    void frameReady(const QImage& frame);
    void failed(const QString& message);
};

}  // namespace kesto
