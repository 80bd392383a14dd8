/*
 * Provides a raised text card and a coloured banner, which share the small icon painter Glyph.
 * InfoCard builds its optional heading in the constructor and then grows downwards, as paragraphs,
 * bullets and widgets are appended to m_body in call order. GradientBanner is complete once
 * constructed and paints its own rounded background beneath its labels.
 */
#include "features/settings/widgets/info_card.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

namespace {

// A fixed square that paints one icon across its whole area. It has no Q_OBJECT because it
// declares no signals or slots.
class Glyph : public QWidget {
public:
    Glyph(AppIcon icon, QColor color, int size, QWidget* parent = nullptr)
        : QWidget(parent), m_icon(icon), m_color(color) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintAppIcon(p, m_icon, QRectF(rect()), m_color, 2.0);
    }

private:
    AppIcon m_icon;
    QColor m_color;
};

}  // namespace

// An invalid accent, such as a default QColor, falls back to the brand colour; the icon and the
// bullets then use whichever was chosen.
InfoCard::InfoCard(const QString& title, const QString& subtitle, std::optional<AppIcon> icon, QColor accent,
                   QWidget* parent)
    : QWidget(parent), m_accent(accent.isValid() ? accent : NeumorphicTheme::colors().brand) {
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    // The heading hangs on the title: without one, the icon and the subtitle are left out too,
    // even if given.
    if (!title.isEmpty()) {
        auto* head = new QHBoxLayout;
        head->setSpacing(12);
        if (icon) head->addWidget(new Glyph(*icon, m_accent, 26), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* t = new TextLabel(title, 16, QFont::Bold);
        t->setObjectName(QStringLiteral("infoCardTitle"));
        t->setWordWrap(true);
        texts->addWidget(t);
        if (!subtitle.isEmpty()) {
            auto* s = new TextLabel(subtitle, 12, QFont::Normal, TextLabel::Tone::Secondary);
            s->setWordWrap(true);
            texts->addWidget(s);
        }
        head->addLayout(texts, 1);
        m_body->addLayout(head);
    }
    auto* card = new NeumorphicBox(content, this);
    card->setInsets({20, 18, 20, 18});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

// Returns the label so that the caller can adjust it; it already sits in the card.
TextLabel* InfoCard::addParagraph(const QString& text) {
    auto* label = new TextLabel(text, 14);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_body->addWidget(label);
    return label;
}

void InfoCard::addBullet(const QString& text) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Dot and text are both aligned to the top, so the dot stays by the first line when the text
    // wraps.
    row->addWidget(new Dot(m_accent, 6, QSize(14, 18)), 0, Qt::AlignTop);
    auto* label = new TextLabel(text, 14);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    row->addWidget(label, 1);
    m_body->addLayout(row);
}

void InfoCard::addWidget(QWidget* widget) { m_body->addWidget(widget); }

GradientBanner::GradientBanner(QColor from, QColor to, AppIcon icon, const QString& title, const QStringList& lines,
                               const std::optional<QString>& badge, QWidget* parent)
    : QWidget(parent), m_from(from), m_to(to) {
    setObjectName(QStringLiteral("gradientBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(6);
    column->addWidget(new Glyph(icon, Qt::white, 40), 0, Qt::AlignHCenter);
    auto* t = new TextLabel(title, 22, QFont::Bold);
    t->setColor(Qt::white);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    column->addWidget(t);
    for (const QString& line : lines) {
        auto* l = new TextLabel(line, 13);
        // White at 220 of 255, about 86 percent, lets a little of the gradient through and sets
        // the lines back from the title.
        l->setColor(QColor(255, 255, 255, 220));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        column->addWidget(l);
    }
    // Only an absent badge is skipped; an empty string would still produce a pill.
    if (badge) {
        auto* pill = new TextLabel(*badge, 12, QFont::DemiBold);
        pill->setObjectName(QStringLiteral("bannerBadge"));
        pill->setColor(Qt::white);
        pill->setAlignment(Qt::AlignCenter);
        pill->setContentsMargins(12, 4, 12, 4);
        pill->setBox(QColor(255, 255, 255, 56), QColor(255, 255, 255, 110), 12);
        column->addSpacing(4);
        column->addWidget(pill, 0, Qt::AlignHCenter);
    }
}

void GradientBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top left corner to the bottom right one, so it follows the
    // widget's size at each repaint.
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, m_from);
    g.setColorAt(1, m_to);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // Each side is drawn in by half of shadowMargin, which makes the painted shape one full
    // shadowMargin narrower than the widget; the height is untouched. Dividing by 2.0 keeps the
    // half pixel of an odd margin.
    p.drawRoundedRect(QRectF(rect()).adjusted(NeumorphicBox::shadowMargin / 2.0, 0, -NeumorphicBox::shadowMargin / 2.0, 0), 20, 20);
}

}  // namespace kesto
