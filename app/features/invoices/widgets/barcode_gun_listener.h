// A barcode gun at the till: it types a code like a keyboard, fast, and ends it with Enter.
// The listener sees every key press of the application once, whoever has the focus (sheets and
// dialogs too), and says `scanned` for each code. An Enter a person types in a field stays the
// field's; one at a gun's speed is the scan's, and its code is taken back out of the field.
#pragma once

#include "features/invoices/data/invoice_form_logic.h"

#include <QObject>

class QKeyEvent;

namespace kesto {

class BarcodeGunListener : public QObject {
    Q_OBJECT
public:
    explicit BarcodeGunListener(QObject* parent = nullptr);
    ~BarcodeGunListener() override;

signals:
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was a scanner's Enter and is consumed.
    bool onKey(QKeyEvent* event);

    GunScanBuffer m_buffer;
};

}  // namespace kesto
