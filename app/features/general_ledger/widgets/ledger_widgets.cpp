#include "features/general_ledger/widgets/ledger_widgets.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/loading_spinner.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesto {

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

QFont uiFont(int pixelSize, QFont::Weight weight) {
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QLabel* textLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color) {
    auto* label = new QLabel(text);
    label->setFont(uiFont(pixelSize, weight));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color.isValid() ? color : NeumorphicTheme::colors().textPrimary);
    label->setPalette(p);
    return label;
}

Qt::Alignment leading() { return Qt::AlignAbsolute | (isRTL() ? Qt::AlignRight : Qt::AlignLeft); }
Qt::Alignment trailing() { return Qt::AlignAbsolute | (isRTL() ? Qt::AlignLeft : Qt::AlignRight); }

// ---- raised button ---------------------------------------------------------------------------

SurfaceButton::SurfaceButton(const QString& text, bool primary, QWidget* parent)
    : NeumorphicBox(nullptr, parent), m_primary(primary) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(text, inner);
    m_label->setAlignment(Qt::AlignCenter);
    m_spinner = new LoadingSpinner(inner);
    m_spinner->setColor(QColor(Qt::white));
    m_spinner->setDiameter(18);
    m_spinner->setFixedSize(20, 20);
    m_spinner->hide();
    row->addWidget(m_label, 1);
    row->addWidget(m_spinner, 0, Qt::AlignCenter);
    inner->setMinimumHeight(24);
    setChild(inner);
    setRadius(14);
    setInsets(QMargins(18, 12, 18, 12));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
    restyle();
}

void SurfaceButton::setText(const QString& text) {
    m_label->setText(text);
    setAccessibleName(text);
}

QString SurfaceButton::text() const { return m_label->text(); }

void SurfaceButton::setBusy(bool busy) {
    m_busy = busy;
    setEnabled(!busy);
    m_label->setVisible(!busy);
    m_spinner->setVisible(busy);
    restyle();
}

void SurfaceButton::click() {
    if (isEnabled()) emit clicked();
}

void SurfaceButton::restyle() {
    const auto& c = NeumorphicTheme::colors();
    if (m_primary) {
        QColor fill(NeumorphicTheme::brandColor);
        if (m_hover && isEnabled()) fill = fill.lighter(112);
        if (!isEnabled() && !m_busy) fill = withAlpha(fill, 0.55);
        setColor(fill);
    } else {
        setColor(m_hover && isEnabled() ? std::optional<QColor>(NeumorphicTheme::isDark() ? c.background.lighter(112)
                                                                                         : c.background.lighter(103))
                                        : std::nullopt);
    }
    m_label->setFont(uiFont(15, QFont::Bold));
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, m_primary ? QColor(Qt::white) : c.textPrimary);
    m_label->setPalette(p);
}

void SurfaceButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    setPressed(true);
}

void SurfaceButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool wasPressed = isPressed();
    setPressed(false);
    if (wasPressed && isEnabled() && rect().contains(event->position().toPoint())) emit clicked();
}

void SurfaceButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        click();
        return;
    }
    NeumorphicBox::keyPressEvent(event);
}

void SurfaceButton::enterEvent(QEnterEvent* event) {
    NeumorphicBox::enterEvent(event);
    m_hover = true;
    restyle();
}

void SurfaceButton::leaveEvent(QEvent* event) {
    NeumorphicBox::leaveEvent(event);
    m_hover = false;
    setPressed(false);
    restyle();
}

void SurfaceButton::changeEvent(QEvent* event) {
    NeumorphicBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) restyle();
}

// ---- form fields -------------------------------------------------------------------------------

QLineEdit* flatLineEdit(const QString& objectName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 4px 2px; }"));
    edit->setFont(uiFont(15));
    edit->setMinimumHeight(34);
    return edit;
}

FormField::FormField(QWidget* input, QWidget* parent) : QWidget(parent), m_input(input) {
    m_caption = textLabel({}, 14, QFont::DemiBold, NeumorphicTheme::colors().textSecondary);
    m_caption->setObjectName(QStringLiteral("fieldCaption"));
    m_suffix = textLabel({}, 15, QFont::DemiBold, NeumorphicTheme::colors().textSecondary);
    m_suffix->hide();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(input, 1);
    row->addWidget(m_suffix);
    auto* surface = new NeumorphicBox(inner);
    surface->setPressed(true);
    surface->setRadius(14);
    surface->setInsets(QMargins(14, 4, 14, 4));
    // The caption lines up with the surface, past the box's shadow band.
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(NeumorphicBox::shadowMargin + 6, 0, NeumorphicBox::shadowMargin + 6, 0);
    captionRow->addWidget(m_caption, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(captionRow);
    column->addWidget(surface);
    setFocusProxy(input);
}

void FormField::setCaption(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setAlignment(leading() | Qt::AlignVCenter);
    // Typed text starts on the language's side, whatever script it is in.
    if (auto* edit = qobject_cast<QLineEdit*>(m_input)) edit->setAlignment(leading() | Qt::AlignVCenter);
    m_input->setAccessibleName(caption);
    if (auto* edit = qobject_cast<QLineEdit*>(m_input)) edit->setPlaceholderText(caption);
}

void FormField::setSuffix(const QString& suffix) {
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
}

// ---- delete confirmation -----------------------------------------------------------------------

namespace {

class ConfirmDialog : public QDialog {
public:
    explicit ConfirmDialog(QWidget* parent) : QDialog(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), NeumorphicTheme::colors().background);
    }
};

}  // namespace

void confirmDelete(QWidget* parent, const QString& title, const QString& text, std::function<QFuture<void>()> action,
                   std::function<void()> done) {
    auto* dialog = new ConfirmDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setObjectName(QStringLiteral("confirmDeleteDialog"));
    dialog->setLayoutDirection(textDirection());
    dialog->setMinimumWidth(420);
    const auto& c = NeumorphicTheme::colors();
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(10);
    auto* heading = textLabel(title, 18, QFont::Bold);
    heading->setAlignment(leading());
    layout->addWidget(heading);
    auto* body = textLabel(text, 14, QFont::Normal, c.textSecondary);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    body->setAlignment(leading());
    layout->addWidget(body);
    auto* failure = textLabel({}, 13, QFont::DemiBold, NeumorphicTheme::errorText());
    failure->setObjectName(QStringLiteral("confirmFailure"));
    failure->setWordWrap(true);
    failure->setAlignment(leading());
    failure->hide();
    layout->addWidget(failure);
    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tx("cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; }"
                                         "QPushButton:hover { background: %3; }")
                              .arg(c.textPrimary.name(), withAlpha(c.textSecondary, 0.35).name(QColor::HexArgb),
                                   withAlpha(c.textSecondary, 0.12).name(QColor::HexArgb)));
    auto* remove = new QPushButton(tx("delete"));
    remove->setObjectName(QStringLiteral("confirmDeleteButton"));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(QStringLiteral("QPushButton { background: #E53935; color: white; }"
                                         "QPushButton:hover { background: #F44336; }"
                                         "QPushButton:disabled { background: #EF9A9A; }"));
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, remove, failure, action, done] {
        remove->setEnabled(false);
        QPointer<QDialog> guard(dialog);
        QFuture<void> running;
        try {
            running = action();
        } catch (...) {
            running = QtFuture::makeExceptionalFuture(std::current_exception());
        }
        running.then(dialog, [guard, remove, failure, done](QFuture<void> finished) {
            try {
                finished.waitForFinished();
            } catch (...) {
                // Nothing was deleted: the dialog stays and says why.
                failure->setText(failureText(std::current_exception()));
                failure->show();
                remove->setEnabled(true);
                return;
            }
            if (done) done();
            if (guard) guard->accept();
        });
    });
    dialog->open();
}

QWidget* scrollingPage(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    return scroll;
}

}  // namespace kesto
