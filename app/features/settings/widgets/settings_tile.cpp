/*
 * Lays out a settings row inside a raised box and leaves the handling of clicks and keys to the
 * tappable base class. The row is built once, in the order icon, texts, value, chevron; the
 * setters then change, show or hide what is there, and a trailing control is added at the end. The
 * heading for a group of tiles is a separate label made by a free function.
 */
#include "features/settings/widgets/settings_tile.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

namespace {

// A chevron pointing along the reading direction.
class Chevron : public QWidget {
public:
    explicit Chevron(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The direction is inherited from the parent and read on each paint, so a change of
        // language direction needs no new tile.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        paintAppIcon(p, rtl ? AppIcon::ArrowBack : AppIcon::ChevronRight, QRectF(rect()),
                     NeumorphicTheme::colors().textSecondary, 2.0);
    }
};

}  // namespace

SettingsTile::SettingsTile(AppIcon icon, const QColor& accent, const QString& title, const QString& subtitle,
                           QWidget* parent)
    : TapSurface(parent) {
    auto* body = new QWidget;
    m_row = new QHBoxLayout(body);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(14);
    m_icon = new IconTile(icon, accent, 44, body);
    m_row->addWidget(m_icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new TextLabel(title, 15, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_title->setElided(true);
    m_subtitle = new TextLabel(subtitle, 12, QFont::Normal, TextLabel::Tone::Secondary);
    m_subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    m_subtitle->setElided(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // Only the texts stretch, so the value and the chevron are pushed to the far end of the row.
    m_row->addLayout(texts, 1);
    m_value = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary);
    m_value->setObjectName(QStringLiteral("tileValue"));
    // Hidden explicitly, so it stays hidden when the tile is shown, until setValueText gives it
    // some text.
    m_value->hide();
    m_row->addWidget(m_value);
    m_chevron = new Chevron(body);
    m_row->addWidget(m_chevron);
    m_surface = new NeumorphicBox(body, this);
    m_surface->setInsets({16, 12, 16, 12});
    m_surface->setRadius(16);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);
}

void SettingsTile::setTitle(const QString& title) { m_title->setText(title); }
void SettingsTile::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    // A hidden label takes no room in the layout, so the title then has the column to itself.
    m_subtitle->setVisible(!subtitle.isEmpty());
}
// The labels are elided, so what is on screen may be cut short; fullText gives back the whole
// string.
QString SettingsTile::title() const { return m_title->fullText(); }
QString SettingsTile::subtitle() const { return m_subtitle->fullText(); }

void SettingsTile::setDanger(bool danger) {
    m_icon->setRound(danger);
    if (danger) {
        m_icon->setColor(NeumorphicTheme::danger());
        m_title->setColor(NeumorphicTheme::danger());
        m_title->setWeight(QFont::Bold);
    }
}

void SettingsTile::setTrailing(QWidget* widget) {
    m_chevron->hide();
    // The hidden chevron keeps its place in the layout but takes no room, so the control appears
    // at the end of the row. Joining the layout also gives the control its new parent.
    m_row->addWidget(widget);
    setTappable(false);
}

void SettingsTile::setValueText(const QString& text) {
    m_value->setText(text);
    m_value->setVisible(!text.isEmpty());
}

// The focused tile sinks in.
void SettingsTile::tapStateChanged() { m_surface->setPressed(hasFocusRing()); }

TextLabel* settingsSectionHeader(const QString& text, bool danger) {
    auto* label = new TextLabel(text.toUpper(), 12, QFont::Bold, TextLabel::Tone::Secondary);
    label->setObjectName(QStringLiteral("settingsSection"));
    // The spacing is set on a copy of the label's font, which keeps the size and weight chosen
    // above.
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    label->setFont(f);
    if (danger) label->setColor(NeumorphicTheme::danger());
    // The side margins use the box's own constant, so the heading follows when the tiles' shadow
    // margin changes.
    label->setContentsMargins(NeumorphicBox::shadowMargin, 10, NeumorphicBox::shadowMargin, 0);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

}  // namespace kesto
