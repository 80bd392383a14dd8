/*
 * Builds a raised card with an icon, title and text on top, and appends further rows below them
 * through addWidget() or body(). The title and text labels are kept so they can be changed later.
 */
#include "features/settings/widgets/icon_card.h"

#include "core/theme/neumorphic_box.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

IconCard::IconCard(AppIcon icon, const QColor& accent, const QString& title, const QString& text, int iconSize, QWidget* parent)
    : QWidget(parent) {
    auto* inner = new QWidget;
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new IconTile(icon, accent, iconSize, inner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new TextLabel(title, 16, QFont::Bold, TextLabel::Tone::Primary, inner);
    m_title->setObjectName(QStringLiteral("iconCardTitle"));
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    m_text = new TextLabel(text, 13, QFont::Normal, TextLabel::Tone::Secondary, inner);
    m_text->setObjectName(QStringLiteral("iconCardText"));
    m_text->setWordWrap(true);
    // Layouts skip hidden widgets, so an empty text leaves no gap under the title; setText() keeps
    // the same rule.
    m_text->setVisible(!text.isEmpty());
    texts->addWidget(m_text);
    // The texts are centred only beside a small icon: at 32 they are, at the default 44 they start
    // at the top.
    if (iconSize < 40) texts->setAlignment(Qt::AlignVCenter);
    top->addLayout(texts, 1);
    m_body->addLayout(top);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new NeumorphicBox(inner, this));
}

void IconCard::setTitle(const QString& title) { m_title->setText(title); }

void IconCard::setText(const QString& text) {
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
}

void IconCard::setTitleColor(std::optional<QColor> color) { m_title->setColor(color); }

// Rows stack in the order of the calls, 12 pixels apart.
void IconCard::addWidget(QWidget* widget) { m_body->addWidget(widget); }

}  // namespace kesto
