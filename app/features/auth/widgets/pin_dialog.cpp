/*
 * Asks for a four-digit PIN in a modal dialog and hands the result back through a QFuture. Pad
 * taps and key presses end in the same pressDigit, pressDelete and cancel, which edit m_entered
 * and show its length in the dots. The fourth digit, a cancel, a rejection and destruction all
 * pass through finishWith, where the first answer wins. The dialog deletes itself on close, so
 * callers must take answer() and closedByLock() while it still exists.
 */
#include "features/auth/widgets/pin_dialog.h"

#include "core/localization/app_localization.h"
#include "features/auth/widgets/pin_pad.h"
#include "shared/widgets/window_panels.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

PinDialog* PinDialog::ask(QWidget* parent, const QString& title) {
    auto* dialog = new PinDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

PinDialog::PinDialog(QWidget* parent, const QString& title)
    : QDialog(parent), m_promise(std::make_shared<QPromise<std::optional<QString>>>()) {
    m_promise->start();
    setObjectName(QStringLiteral("PinDialog"));
    setModal(true);
    setWindowTitle(title);
    // The pad and the dots set left-to-right themselves, so this affects only the other parts,
    // such as the side Cancel sits on.
    setLayoutDirection(textDirection());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 20);
    column->setSpacing(0);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("pinDialogTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("QLabel#pinDialogTitle { color: %1; font-size: 19px; font-weight: 600; }")
                               .arg(pinColors::text().name()));
    column->addWidget(heading);
    column->addSpacing(22);
    m_dots = new PinDots(20, 16, false, this);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);
    column->addSpacing(22);
    m_pad = new PinPad(60, false, this);
    column->addWidget(m_pad, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* cancelButton = new QPushButton(tx("cancel"), this);
    cancelButton->setObjectName(QStringLiteral("pinDialogCancel"));
    cancelButton->setCursor(Qt::PointingHandCursor);
    // A push button inside a dialog is auto-default, so without this Enter could press Cancel.
    cancelButton->setAutoDefault(false);
    cancelButton->setStyleSheet(QStringLiteral(
        "QPushButton#pinDialogCancel { color: #1A56DB; background: transparent; border: none;"
        " font-size: 15px; font-weight: 600; padding: 8px 16px; }"
        "QPushButton#pinDialogCancel:hover { background: rgba(26, 86, 219, 30); border-radius: 8px; }"));
    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    actions->addWidget(cancelButton);
    column->addLayout(actions);

    connect(m_pad, &PinPad::digitPressed, this, &PinDialog::pressDigit);
    connect(m_pad, &PinPad::deletePressed, this, &PinDialog::pressDelete);
    connect(cancelButton, &QPushButton::clicked, this, &PinDialog::cancel);
    connect(this, &QDialog::rejected, this, [this] {
        *m_closedByLock = kesto::closedByLock(this);
        finishWith(std::nullopt);
    });
}

// Covers a dialog destroyed without being closed, for example together with its parent. Without it
// the future would end cancelled, with no result to read.
PinDialog::~PinDialog() { finishWith(std::nullopt); }

void PinDialog::finishWith(std::optional<QString> pin) {
    if (m_promise->future().isFinished()) return;
    m_promise->addResult(std::move(pin));
    m_promise->finish();
}

void PinDialog::pressDigit(const QString& digit) {
    if (m_entered.size() >= 4) return;
    m_entered += digit;
    m_dots->setState(int(m_entered.size()), false);
    if (m_entered.size() == 4) {
        // Answers before closing, so the destructor's nullopt finds the promise finished and is
        // dropped.
        finishWith(m_entered);
        accept();
    }
}

void PinDialog::pressDelete() {
    if (m_entered.isEmpty()) return;
    m_entered.chop(1);
    m_dots->setState(int(m_entered.size()), false);
}

void PinDialog::cancel() {
    finishWith(std::nullopt);
    reject();
}

void PinDialog::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Tests for ASCII 0 to 9 because QChar::isDigit would also accept the digits of other scripts.
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
        pressDigit(text);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        pressDelete();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PinDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), pinColors::surface());
}

}  // namespace kesto
