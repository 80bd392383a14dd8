#include "features/invoices/widgets/barcode_gun_listener.h"

#include "core/platform/platform.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kesto {

namespace {

bool isTextInput(const QWidget* w) {
    if (!w) return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace

BarcodeGunListener::BarcodeGunListener(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

BarcodeGunListener::~BarcodeGunListener() { qApp->removeEventFilter(this); }

bool BarcodeGunListener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    // A key travels from the window to the focused widget and up its parents; take it once,
    // where it is delivered first: the focused widget, or the window when nothing has focus.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : !widget->isWindow()) return false;
    return onKey(static_cast<QKeyEvent*>(event));
}

bool BarcodeGunListener::onKey(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier);
    const QString raw = m_buffer.buffer();
    const std::optional<QString> code =
        m_buffer.key(Platform::clock().now().toMSecsSinceEpoch(), enter, enter ? QString() : event->text());
    if (!enter || !code) return false;
    // An Enter in a field the user is typing in stays the field's, unless the keys came at a
    // scanner's speed; then the code typed into the field is taken back out of it.
    QWidget* focus = QApplication::focusWidget();
    if (isTextInput(focus)) {
        if (!m_buffer.lastScanWasFast()) return false;
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            const QString text = edit->text();
            if (text.endsWith(raw)) {
                edit->setText(text.left(text.size() - raw.size()));
                emit edit->textEdited(edit->text());
            }
        }
    }
    emit scanned(*code);
    return true;
}

}  // namespace kesto
