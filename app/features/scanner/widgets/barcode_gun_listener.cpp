/*
 * An event filter on the whole application gathers key presses into runs and decides at Enter
 * whether a run was a scan. eventFilter picks out the keys that concern the page, onKeyPress feeds
 * them to m_buffer, and m_fields and m_held keep what is needed to undo or replay the run. When
 * the buffer yields a code, the fields are restored and scanned is emitted; otherwise release
 * replays the held keys. The timer covers a run that simply stops, with no later key to end it.
 */
#include "features/scanner/widgets/barcode_gun_listener.h"

#include "core/platform/platform.h"
#include "shared/widgets/keyboard_owner.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace kesto {

namespace {

// The widget that holds what is typed into `w`, when `w` takes text.
QWidget* textHolder(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->isReadOnly() ? nullptr : edit;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable() ? combo->lineEdit() : nullptr;
    // A spin box keeps its text in a child line edit; lineEdit() is protected, so the child is
    // looked up.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->isReadOnly() ? nullptr : spin->findChild<QLineEdit*>();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->isReadOnly() ? nullptr : plain;
    if (auto* rich = qobject_cast<QTextEdit*>(w)) return rich->isReadOnly() ? nullptr : rich;
    return nullptr;
}

QString textOf(const QWidget* field, int* cursor) {
    if (auto* edit = qobject_cast<const QLineEdit*>(field)) {
        *cursor = edit->cursorPosition();
        return edit->text();
    }
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field)) {
        *cursor = plain->textCursor().position();
        return plain->toPlainText();
    }
    if (auto* rich = qobject_cast<const QTextEdit*>(field)) {
        *cursor = rich->textCursor().position();
        return rich->toPlainText();
    }
    *cursor = 0;
    return {};
}

// Where the key is delivered first: the focused widget, or the window when nothing has focus.
bool firstStop(const QWidget* widget) {
    // Qt offers an ignored key to each parent in turn, and the application filter sees those
    // deliveries too. Counting just the first stop keeps one keystroke from entering the buffer
    // twice.
    const QWidget* focus = QApplication::focusWidget();
    return focus ? widget == focus : widget->isWindow();
}

bool isScanEnter(const QKeyEvent* event) {
    // The keypad's Enter is Qt::Key_Enter, so it is handled as an unprintable key and does not end
    // a scan.
    return event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier);
}

}  // namespace

BarcodeGunListener::BarcodeGunListener(QWidget* page) : QObject(page), m_page(page) {
    m_runOver = new QTimer(this);
    m_runOver->setInterval(50);
    connect(m_runOver, &QTimer::timeout, this, &BarcodeGunListener::checkRunOver);
    // On the application object the filter runs before the target gets the key, which lets
    // remember read a field that does not hold it yet.
    qApp->installEventFilter(this);
}

BarcodeGunListener::~BarcodeGunListener() { qApp->removeEventFilter(this); }

bool BarcodeGunListener::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (m_replaying || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !firstStop(widget)) return false;
    if (!hasKeyboard(m_page)) {
        // The keys belong to what lies over the page (the lock's PIN among them): none of them
        // may finish a run begun here.
        if (!m_held.isEmpty()) release();
        m_fields.clear();
        m_buffer.clear();
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    return type == QEvent::KeyPress ? onKeyPress(widget, key) : onKeyRelease(widget, key);
}

bool BarcodeGunListener::onKeyPress(QWidget* target, QKeyEvent* event) {
    const qint64 now = Platform::clock().now().toMSecsSinceEpoch();
    if (isScanEnter(event)) {
        const std::optional<QString> code = m_buffer.key(now, true, {});
        // Without a code this is a person's Enter: the held keys go out first, then Enter is
        // delivered as usual.
        if (!code) {
            endRun();
            return false;
        }
        // The held keys are dropped and Enter is swallowed, so a scan presses no default button
        // and sends no returnPressed.
        m_runOver->stop();
        m_held.clear();
        putFieldsBack();
        m_fields.clear();
        emit scanned(*code);
        return true;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable) {
        // No part of a code (Tab, an arrow, Backspace): what was held goes first, in order.
        if (!m_held.isEmpty()) release();
        m_buffer.key(now, false, {});
        return false;
    }
    // A pause ends the old run before the new key is recorded, so its held keys arrive in typing
    // order and the field snapshots start afresh.
    if (!m_buffer.continues(now)) endRun();
    m_buffer.key(now, false, text);
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;  // the window: nothing there that a key changes
    if (QWidget* field = textHolder(focus)) {
        remember(field);
        return false;
    }
    // A space that starts a run is a person pressing a button or a checkbox: a code never
    // begins with a blank.
    if (m_held.isEmpty() && m_buffer.buffer().trimmed().isEmpty()) return false;
    m_held.append({target, QEvent::KeyPress, event->key(), event->modifiers(), text});
    m_runOver->start();
    return true;
}

bool BarcodeGunListener::onKeyRelease(QWidget* target, QKeyEvent* event) {
    // A release joins the list only when its press is in it, so a replay gives the widget both in
    // the order they came.
    for (const HeldKey& held : std::as_const(m_held)) {
        if (held.type == QEvent::KeyPress && held.key == event->key()) {
            m_held.append({target, QEvent::KeyRelease, event->key(), event->modifiers(), event->text()});
            return true;
        }
    }
    return false;
}

void BarcodeGunListener::remember(QWidget* field) {
    for (const FieldBefore& f : std::as_const(m_fields))
        if (f.field == field) return;
    // Taken once per run and field: with "ab" and the cursor at 1, a gun typing 123 makes "a123b",
    // and the saved values bring back "ab" and 1.
    FieldBefore before{field, {}, 0};
    before.text = textOf(field, &before.cursor);
    m_fields.append(before);
}

void BarcodeGunListener::putFieldsBack() {
    for (const FieldBefore& before : std::as_const(m_fields)) {
        if (!before.field) continue;
        int cursor = 0;
        // An unchanged field is left alone, so no edit signal goes out for it.
        if (textOf(before.field, &cursor) == before.text) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(before.field)) {
            edit->setText(before.text);
            edit->setCursorPosition(before.cursor);
            // As if the user had typed it back: whatever follows the field's edits follows.
            emit edit->textEdited(before.text);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(before.field)) {
            plain->setPlainText(before.text);
            QTextCursor c = plain->textCursor();
            c.setPosition(std::min<int>(before.cursor, int(before.text.size())));
            plain->setTextCursor(c);
        } else if (auto* rich = qobject_cast<QTextEdit*>(before.field)) {
            rich->setPlainText(before.text);
        }
    }
}

void BarcodeGunListener::release() {
    m_runOver->stop();
    const QList<HeldKey> held = std::exchange(m_held, {});
    // sendEvent passes through this same filter; without the flag the replayed keys would be held
    // again.
    m_replaying = true;
    for (const HeldKey& k : held) {
        // The pointer is null once the widget is destroyed; keys for a gone or hidden widget are
        // dropped.
        if (!k.target || !k.target->isVisible()) continue;
        QKeyEvent again(QEvent::Type(k.type), k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(k.target, &again);
    }
    m_replaying = false;
}

void BarcodeGunListener::checkRunOver() {
    if (m_held.isEmpty()) {
        m_runOver->stop();
        return;
    }
    // Tested every 50 ms, so held keys reach their widget at the first tick after the gap the
    // buffer allows.
    if (!m_buffer.continues(Platform::clock().now().toMSecsSinceEpoch())) release();
}

void BarcodeGunListener::endRun() {
    if (!m_held.isEmpty()) release();
    m_fields.clear();
}

}  // namespace kesto
