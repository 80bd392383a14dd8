/*
 * Builds a button from a coloured raised surface that holds either a label, a row with spinner,
 * icon and label, or a lone icon. The base button keeps the real text, while the inner label shows
 * what is read at the moment, so busy text can come and go without losing it. The row is built
 * only when a leading icon or a busy text first needs it, and it replaces the plain label. State
 * changes end in one function that picks the surface colour, and painting adds only the focus
 * ring.
 */
#include "shared/widgets/color_button.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {
namespace {

// A white icon centred at 90% of the shorter side. Mouse events pass through it, so that presses
// on the icon reach the button.
class ButtonGlyph : public QWidget {
public:
    ButtonGlyph(AppIcon icon, QWidget* parent) : QWidget(parent), m_icon(icon) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setIcon(AppIcon icon) {
        m_icon = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const qreal side = std::min(width(), height()) * 0.9;
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(rect()).center());
        paintAppIcon(p, m_icon, box, Qt::white, 2.4);
    }

private:
    AppIcon m_icon;
};

// A button's text: a text label, whose shaping is kept (measuring the button for a layout costs
// a lookup), in white and in its own ink (not the button text role a label on a button takes).
TextLabel* buttonLabel(const QString& text, QWidget* parent) {
    auto* label = new TextLabel(text, 16, QFont::Bold, TextLabel::Tone::Primary, parent);
    label->setColor(QColor(Qt::white));
    label->setForegroundRole(QPalette::WindowText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

ColorButton::ColorButton(const QString& text, const QColor& color, QWidget* parent) : PressButton(parent), m_color(color) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_label = buttonLabel(text, nullptr);
    m_label->setAlignment(Qt::AlignCenter);
    m_surface = new NeumorphicBox(m_label, this);
    m_surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_surface->setRadius(14);
    m_surface->setInsets(QMargins(18, 12, 18, 12));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);
    QAbstractButton::setText(text);
    setAccessibleName(text);
    connect(this, &QAbstractButton::pressed, this, &ColorButton::refresh);
    connect(this, &QAbstractButton::released, this, &ColorButton::refresh);
    refresh();
}

// Busy has two looks: with a text and a label, the small arc in the row stands before the text;
// otherwise a larger arc covers the whole button. Going from one to the other while busy works
// too, as each call sets the visibility of both arcs afresh.
void ColorButton::setBusy(bool busy, const QString& busyText) {
    const QString text = busy ? busyText : QString();
    if (busy == m_busy && text == m_busyText) return;
    m_busy = busy;
    m_busyText = text;
    const bool withText = busy && !text.isEmpty() && m_label;
    // Has to come before the label is written to below, because building the row puts a new label
    // in place of the old one.
    if (withText && !m_rowSpinner) buildRow();
    if (busy && !withText) {
        if (!m_spinner) {
            m_spinner = new LoadingSpinner(this);
            m_spinner->setObjectName(QStringLiteral("buttonSpinner"));
            m_spinner->setColor(QColor(Qt::white));
            m_spinner->setDiameter(20);
            m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_spinner->setGeometry(rect());
        m_spinner->show();
        m_spinner->raise();
    } else if (m_spinner) {
        m_spinner->hide();
    }
    if (m_rowSpinner) m_rowSpinner->setVisible(withText);
    if (m_leading) m_leading->setVisible(!busy && m_leadingIcon);
    // Busy without a text blanks the label under the arc; when busy ends, the text comes back from
    // the base button.
    if (m_label) m_label->setText(!busy ? QAbstractButton::text() : text);
    if (busy) {
        // A blank or shorter label would lower the size hint, so the present size is held as the
        // minimum until busy ends.
        setMinimumSize(size());
        setCursor(Qt::BusyCursor);
    } else {
        setMinimumSize(0, 0);
        setCursor(Qt::PointingHandCursor);
    }
    setAccessibleDescription(busy ? QStringLiteral("busy") : QString());
    update();
}

void ColorButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (m_spinner) m_spinner->setGeometry(rect());
}

void ColorButton::mousePressEvent(QMouseEvent* event) {
    if (m_busy) return;
    QAbstractButton::mousePressEvent(event);
}

void ColorButton::mouseReleaseEvent(QMouseEvent* event) {
    if (m_busy) return;
    QAbstractButton::mouseReleaseEvent(event);
}

void ColorButton::setText(const QString& text) {
    QAbstractButton::setText(text);
    // While busy the label belongs to the busy text; the new text is stored above and appears once
    // busy ends.
    if (m_label && !m_busy) m_label->setText(text);
    setAccessibleName(text);
    updateGeometry();
}

QString ColorButton::text() const { return QAbstractButton::text(); }

QString ColorButton::shownText() const { return m_label ? m_label->text() : QString(); }

void ColorButton::setColor(const QColor& color) {
    m_color = color;
    refresh();
}

void ColorButton::setRoundIcon(std::optional<AppIcon> icon) {
    m_icon = icon;
    if (icon) {
        m_surface->setShape(NeumorphicBox::Shape::Circle);
        m_surface->setInsets(QMargins(14, 14, 14, 14));
        m_surface->setChild(new ButtonGlyph(*icon, nullptr));
        // The surface drops the old label when it is given another child, so the pointer must not
        // outlive it. Null then marks a button without a label, which the other methods check for.
        m_label = nullptr;
        m_surface->child()->setFixedSize(26, 26);
    }
    updateGeometry();
}

void ColorButton::setLeadingIcon(AppIcon icon) {
    m_leadingIcon = icon;
    if (!m_label) return;  // a round icon button has no label to lead
    if (!m_leading) buildRow();
    // The row may already exist from a busy text, with another icon in it, so the icon is set here
    // even when the row was not just built. The cast holds because only buildRow assigns this
    // pointer, and always a glyph.
    static_cast<ButtonGlyph*>(m_leading)->setIcon(icon);
    m_leading->setVisible(!m_busy);
}

// Needs a label to start from. The spinner and the icon are made together, so either pointer being
// set means the row exists. Hidden ones take no room in the layout, and the stretches at both ends
// keep what is visible centred.
void ColorButton::buildRow() {
    // The label, its icon and the arc centred together as one row on the surface.
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    m_rowSpinner = new LoadingSpinner(row);
    m_rowSpinner->setObjectName(QStringLiteral("buttonTextSpinner"));
    m_rowSpinner->setColor(QColor(Qt::white));
    m_rowSpinner->setDiameter(16);
    m_rowSpinner->setFixedSize(20, 20);
    m_rowSpinner->hide();
    layout->addWidget(m_rowSpinner);
    // The check mark only fills the place until a leading icon is set; the glyph stays hidden
    // until then.
    m_leading = new ButtonGlyph(m_leadingIcon.value_or(AppIcon::Check), row);
    m_leading->setFixedSize(20, 20);
    m_leading->setVisible(m_leadingIcon && !m_busy);
    layout->addWidget(m_leading);
    // Copies the text while the old label is still there; the surface drops that label just below.
    auto* label = buttonLabel(m_label->text(), row);
    layout->addWidget(label);
    layout->addStretch(1);
    m_surface->setChild(row);  // drops the plain label
    m_label = label;
    refresh();
    updateGeometry();
}

QSize ColorButton::sizeHint() const { return m_surface->sizeHint(); }

// The first match wins: disabled, then held down, then hovered, then plain. A colour with an HSV
// value of 200 goes to about 178 when pressed (200 / 1.12) and to 216 under the mouse (200 *
// 1.08).
void ColorButton::refresh() {
    QColor fill = m_color;
    if (!isEnabled())
        fill = NeumorphicTheme::colors().textSecondary;
    else if (isDown())
        fill = m_color.darker(112);
    else if (underMouse())
        fill = m_color.lighter(108);
    m_surface->setColor(fill);
    update();
}

void ColorButton::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    // Focus ring just outside the coloured surface.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = m_color;
    ring.setAlpha(150);
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    // Goes in by the shadow margin to the edge of the raised surface, then 4 pixels back out.
    const QRectF r = m_surface->geometry().adjusted(NeumorphicBox::shadowMargin - 4, NeumorphicBox::shadowMargin - 4,
                                                    -NeumorphicBox::shadowMargin + 4, -NeumorphicBox::shadowMargin + 4);
    // The circle takes the shorter side as its diameter, so it stays round when the button is
    // stretched.
    if (m_icon)
        p.drawEllipse(QRectF(r.center().x() - std::min(r.width(), r.height()) / 2, r.center().y() - std::min(r.width(), r.height()) / 2,
                             std::min(r.width(), r.height()), std::min(r.width(), r.height())));
    else
        p.drawRoundedRect(r, 17, 17);
}

void ColorButton::keyPressEvent(QKeyEvent* event) {
    // Swallows just the keys that press the button; other keys still reach the base class while
    // busy.
    if (m_busy && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) return;
    PressButton::keyPressEvent(event);
}

}  // namespace kesto
