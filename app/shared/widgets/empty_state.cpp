/*
 * Shows the message as a child label centred by a column layout, while the icon is painted by the
 * widget itself in a gap kept free above that label. The constructor reserves the gap and
 * paintEvent() finds it again from the label's position, so both must use the same sizes.
 */
#include "shared/widgets/empty_state.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/text_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

namespace {
constexpr int iconSize = 72;
}

EmptyState::EmptyState(std::optional<AppIcon> icon, QWidget* parent) : QWidget(parent), m_icon(icon) {
    setObjectName(QStringLiteral("EmptyState"));
    m_text = new TextLabel({}, 15, QFont::Medium, TextLabel::Tone::Secondary, this);
    m_text->setObjectName(QStringLiteral("emptyText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    // Reserves 72 + 16 = 88 pixels; the 16 is the distance between icon and text that paintEvent()
    // subtracts again.
    if (icon) column->addSpacing(iconSize + 16);
    column->addWidget(m_text);
    column->addStretch(1);
}

void EmptyState::setText(const QString& text) { m_text->setText(text); }
QString EmptyState::text() const { return m_text->fullText(); }

void EmptyState::paintEvent(QPaintEvent*) {
    if (!m_icon) return;
    QPainter p(this);
    QColor faded = NeumorphicTheme::colors().textSecondary;
    faded.setAlphaF(0.35);
    const QRect label = m_text->geometry();
    // Measured upwards from the label, so the icon follows it when wrapping or resizing moves it.
    // A label top at 200 puts the icon from 112 to 184.
    const QRectF box(width() / 2.0 - iconSize / 2.0, label.top() - 16 - iconSize, iconSize, iconSize);
    paintAppIcon(p, *m_icon, box, faded, 1.4);
}

// The label is made without a parent, so it is the caller's until a layout or widget adopts it.
QLabel* centredMessage(const QString& text, const QString& objectName) {
    auto* label = new TextLabel(text, 15, QFont::Medium, TextLabel::Tone::Secondary);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return label;
}

}  // namespace kesto
