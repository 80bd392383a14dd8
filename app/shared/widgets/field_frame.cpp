/*
 * Creates the caption, the input row and the error label, then leaves their arrangement to
 * layOutField(), which puts the row on the pressed surface between the other two. Subclasses fill
 * the row, and setError() decides whether the message takes up room. The error colour is set by
 * hand rather than through a tone, so changeEvent() has to renew it.
 */
#include "shared/widgets/field_frame.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

Qt::Alignment readingSide(Qt::LayoutDirection direction) {
    // Absolute: a line edit mirrors a plain "right" once more in right-to-left, and draws its
    // placeholder there on the left.
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

FieldFrame::FieldFrame(const QString& label, QWidget* parent) : QWidget(parent) {
    m_caption = new TextLabel(label, 14, QFont::Bold, TextLabel::Tone::Primary, this);
    m_caption->setObjectName(QStringLiteral("fieldCaption"));

    auto* inner = new QWidget;
    m_row = new QHBoxLayout(inner);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_surface = new NeumorphicBox(nullptr, this);

    m_error = new TextLabel({}, 12, QFont::Normal, TextLabel::Tone::Primary, this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setColor(NeumorphicTheme::fieldError());
    m_error->setWordWrap(true);
    m_error->setVisible(false);

    layOutField(this, m_caption, m_surface, inner, m_error, 4);
}

void layOutField(QWidget* field, QWidget* caption, NeumorphicBox* surface, QWidget* inner, QWidget* error, int errorGap,
                 bool errorFills) {
    // With the 4-pixel insets above and below, the pressed area is at least 44 pixels high,
    // whatever input is put in it.
    inner->setMinimumHeight(36);
    surface->setChild(inner);
    surface->setPressed(true);
    surface->setRadius(15);
    surface->setInsets(QMargins(12, 4, 12, 4));
    // Leading gaps: the first item of a row sits on the right in right-to-left.
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->addSpacing(NeumorphicBox::shadowMargin + 8);
    captionRow->addWidget(caption);
    captionRow->addStretch(1);
    auto* errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(0, 0, 0, errorGap);
    errorRow->addSpacing(NeumorphicBox::shadowMargin + 12);
    // A filling error gets the whole row to wrap in; otherwise the stretch after it takes the
    // spare width.
    errorRow->addWidget(error, errorFills ? 1 : 0);
    if (!errorFills) errorRow->addStretch(1);
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    // The box's shadow band already leaves room between caption, surface and error text.
    column->setSpacing(0);
    column->addLayout(captionRow);
    column->addWidget(surface);
    column->addLayout(errorRow);
}

void FieldFrame::setLabel(const QString& label) {
    m_caption->setText(label);
    // Runs after the caption is updated, so label() already returns the new text inside the hook.
    // The constructor does not call it, so a subclass has to set its first hint itself.
    labelChanged(label);
}

QString FieldFrame::label() const { return m_caption->fullText(); }
void FieldFrame::setCaptionVisible(bool visible) { m_caption->setVisible(visible); }

void FieldFrame::setError(const QString& message) {
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

// isHidden() tells only whether the label itself was hidden. isVisible() would also be false while
// the form around it is not on screen, and a message set by then would read as empty.
QString FieldFrame::error() const { return m_error->isHidden() ? QString() : m_error->fullText(); }

void FieldFrame::changeEvent(QEvent* event) {
    // The theme's error colour may differ after such a change, and a message already showing must
    // follow it.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        m_error->setColor(NeumorphicTheme::fieldError());
    QWidget::changeEvent(event);
}

}  // namespace kesto
