/*
 * Asks a yes-or-no question over a window and delivers the reply through a QPromise. The
 * constructor starts the promise and builds the panel, and open() covers the window and sets the
 * focus. Both buttons and cancel() lead to finish(), which closes the dialog and then fulfils the
 * promise. If the dialog is destroyed while still open, the destructor answers false, so a caller
 * waiting on the future gets a result either way.
 */
#include "shared/widgets/confirm_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kesto {

namespace {
// The widest the panel gets; in a narrow window place() goes below it.
constexpr int panelWidth = 440;
}

// The future shares its state with the promise, so the caller can keep it after the dialog is
// gone.
QFuture<bool> confirmAction(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                            bool destructive, std::optional<AppIcon> titleIcon) {
    return ConfirmDialog::open(anchor, title, message, confirmText, destructive, titleIcon)->answer();
}

// The anchor may be any widget in the window but must not be null, as its window() is what gets
// covered.
ConfirmDialog* ConfirmDialog::open(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                                   bool destructive, std::optional<AppIcon> titleIcon) {
    auto* dialog = new ConfirmDialog(anchor->window(), title, message, confirmText, destructive);
    if (titleIcon) dialog->setTitleIcon(*titleIcon);
    dialog->cover();
    (destructive ? dialog->m_cancel : dialog->m_confirm)->setFocus();
    return dialog;
}

ConfirmDialog* ConfirmDialog::of(QWidget* widget) {
    if (!widget) return nullptr;
    for (ConfirmDialog* d : widget->window()->findChildren<ConfirmDialog*>(Qt::FindDirectChildrenOnly))
        if (!d->isClosed()) return d;
    return nullptr;
}

ConfirmDialog::ConfirmDialog(QWidget* window, const QString& title, const QString& message, const QString& confirmText,
                             bool destructive)
    : WindowCover(window) {
    setObjectName(QStringLiteral("confirmDialog"));
    setFocusPolicy(Qt::StrongFocus);
    // Started before open() can return, so the future from answer() is already running.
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
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(10);
    m_titleRow->addWidget(m_title, 1);
    column->addLayout(m_titleRow);
    column->addWidget(m_message);
    column->addSpacing(4);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { finish(true); });
    // A base constructor cannot reach this class's place(), so the panel is placed here, once its
    // layout is filled and can be measured.
    place();
}

// Without this, QPromise would cancel an unfinished future and leave the waiting code without a
// result.
ConfirmDialog::~ConfirmDialog() {
    if (!isClosed()) {
        m_promise.addResult(false);
        m_promise.finish();
    }
}

QString ConfirmDialog::title() const { return m_title->fullText(); }
QString ConfirmDialog::message() const { return m_message->fullText(); }

void ConfirmDialog::setTitleIcon(AppIcon icon, std::optional<QColor> color) {
    delete m_icon;
    ColorButton* confirm = m_confirm;
    // Without a colour of its own, the icon gets a function that reads the button's colour when
    // called, not a copy taken now.
    m_icon = color ? new IconGlyph(icon, 24, *color) : new IconGlyph(icon, 24, [confirm] { return confirm->color(); });
    m_icon->setObjectName(QStringLiteral("confirmTitleIcon"));
    m_titleRow->insertWidget(0, m_icon, 0, Qt::AlignTop);
    // The icon takes width from the title, which may then wrap onto more lines, so the panel is
    // measured again.
    place();
}

void ConfirmDialog::finish(bool confirmed) {
    // Only a call that really uncovers the window answers, so a second click or a late Escape adds
    // no second result. The promise is used after this line, so uncover() must not delete the
    // dialog at once.
    if (!uncover()) return;
    m_promise.addResult(confirmed);
    m_promise.finish();
}

QRect ConfirmDialog::panelRect() const { return m_panel->geometry(); }

void ConfirmDialog::place() {
    if (!parentWidget()) return;
    WindowCover::place();
    const int w = std::min(panelWidth, width() - 32);
    // Wrapped labels make the height depend on the width; the size hint serves when the layout
    // reports no such height. In a 1000 by 700 cover with a height of 200, the panel is 440 wide
    // at x 280, y 250; in a cover 400 wide, it is 368 wide at x 16.
    const int h = m_panel->layout()->heightForWidth(w) > 0 ? m_panel->layout()->heightForWidth(w) : m_panel->sizeHint().height();
    m_panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ConfirmDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintDim(p);
    p.setPen(Qt::NoPen);
    p.setBrush(BottomSheet::panelColor());
    p.drawRoundedRect(QRectF(m_panel->geometry()), 18, 18);
}

}  // namespace kesto
