// A barcode gun: it types a code like a keyboard, in a quick run of keys ended by Enter. The
// listener hears the keys of the whole application, but only while its page has the keyboard
// (no lock, sheet, question, overlay or dialog over it), and says `scanned` for each code.
//
// A scan changes nothing else. Keys bound for a field go in as typed, and when the run ends
// in a scan the field is put back as it was before the run's first key; keys bound for any
// other widget (a drop-down's type-ahead, a checkbox, a button) are held back until the run
// is over, then given to it when the run turned out to be a person's keys, dropped when it was
// a scan. So a person's typing stays whole, and a gun never moves a choice.
#pragma once

#include "features/scanner/data/gun_scan_buffer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QTimer;
class QWidget;

namespace kesto {

class BarcodeGunListener : public QObject {
    Q_OBJECT
public:
    // `page`: the widget whose keys the listener hears; it owns the listener.
    explicit BarcodeGunListener(QWidget* page);
    ~BarcodeGunListener() override;

signals:
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        QPointer<QWidget> target;
        int type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    struct FieldBefore {
        QPointer<QWidget> field;
        QString text;
        int cursor;
    };

    // True when the key is the listener's (held back, or a scan's Enter).
    bool onKeyPress(QWidget* target, QKeyEvent* event);
    bool onKeyRelease(QWidget* target, QKeyEvent* event);
    void remember(QWidget* field);
    void putFieldsBack();
    // The run is over without a scan: the held keys go where they were typed.
    void release();
    void checkRunOver();
    void endRun();

    QWidget* m_page;
    GunScanBuffer m_buffer;
    QList<HeldKey> m_held;
    QList<FieldBefore> m_fields;
    QTimer* m_runOver;
    bool m_replaying = false;
};

}  // namespace kesto
