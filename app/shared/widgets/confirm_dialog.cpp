#include "shared/widgets/confirm_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/text_label.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kesto {

namespace {
constexpr int panelWidth = 440;
}

QFuture<bool> confirmAction(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                            bool destructive) {
    return ConfirmDialog::open(anchor, title, message, confirmText, destructive)->answer();
}

ConfirmDialog* ConfirmDialog::open(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                                   bool destructive) {
    auto* dialog = new ConfirmDialog(anchor->window(), title, message, confirmText, destructive);
    dialog->m_previousFocus = QApplication::focusWidget();
    dialog->show();
    dialog->raise();
    (destructive ? dialog->m_cancel : dialog->m_confirm)->setFocus();
    return dialog;
}

ConfirmDialog* ConfirmDialog::of(QWidget* widget) {
    if (!widget) return nullptr;
    for (ConfirmDialog* d : widget->window()->findChildren<ConfirmDialog*>(Qt::FindDirectChildrenOnly))
        if (!d->m_done) return d;
    return nullptr;
}

ConfirmDialog::ConfirmDialog(QWidget* window, const QString& title, const QString& message, const QString& confirmText,
                             bool destructive)
    : QWidget(window) {
    setObjectName(QStringLiteral("confirmDialog"));
    setLayoutDirection(textDirection());
    setFocusPolicy(Qt::StrongFocus);
    m_promise.start();

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("confirmPanel"));
    m_title = new TextLabel(title, 18, QFont::Bold);
    m_title->setObjectName(QStringLiteral("confirmTitle"));
    m_title->setWordWrap(true);
    m_message = new TextLabel(message, 14, QFont::Normal, TextLabel::Tone::Secondary);
    m_message->setObjectName(QStringLiteral("confirmMessage"));
    m_message->setWordWrap(true);
    m_cancel = new ColorButton(tx("cancel"), NeumorphicTheme::colors().textSecondary);
    m_cancel->setObjectName(QStringLiteral("confirmCancel"));
    m_confirm = new ColorButton(confirmText, destructive ? NeumorphicTheme::danger() : NeumorphicTheme::colors().brand);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 22, 24 - NeumorphicBox::shadowMargin, 22 - NeumorphicBox::shadowMargin);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addSpacing(4);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { finish(true); });
    window->installEventFilter(this);
    place();
}

ConfirmDialog::~ConfirmDialog() {
    if (!m_done) {
        m_promise.addResult(false);
        m_promise.finish();
    }
}

QString ConfirmDialog::title() const { return m_title->fullText(); }
QString ConfirmDialog::message() const { return m_message->fullText(); }

void ConfirmDialog::finish(bool confirmed) {
    if (m_done) return;
    m_done = true;
    hide();
    if (m_previousFocus) m_previousFocus->setFocus();
    m_promise.addResult(confirmed);
    m_promise.finish();
    deleteLater();
}

QRect ConfirmDialog::panelRect() const { return m_panel->geometry(); }

void ConfirmDialog::place() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    const int w = std::min(panelWidth, width() - 32);
    const int h = m_panel->layout()->heightForWidth(w) > 0 ? m_panel->layout()->heightForWidth(w) : m_panel->sizeHint().height();
    m_panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ConfirmDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(BottomSheet::panelColor());
    p.drawRoundedRect(QRectF(m_panel->geometry()), 18, 18);
}

void ConfirmDialog::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint())) finish(false);
}

void ConfirmDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ConfirmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
