// The rows of the settings screens: a raised tile with its icon on a square tinted in the
// tile's accent, a title, a one-line subtitle and a chevron (or a trailing control). Click,
// Enter or Space runs it; it mirrors in right-to-left languages.
#pragma once

#include "shared/widgets/app_icons.h"
#include "shared/widgets/tap_surface.h"

#include <QColor>

class QHBoxLayout;

namespace kesto {

class IconTile;
class NeumorphicBox;
class TextLabel;

class SettingsTile : public TapSurface {
    Q_OBJECT
public:
    SettingsTile(AppIcon icon, const QColor& accent, const QString& title, const QString& subtitle,
                 QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    // Red title and icon on a tinted circle: the danger zone's tiles.
    void setDanger(bool danger);
    // A control in place of the chevron (a switch); the tile takes ownership and stops reacting
    // to clicks itself.
    void setTrailing(QWidget* widget);
    // A text before the chevron (the chosen language, say).
    void setValueText(const QString& text);
    NeumorphicBox* surface() const { return m_surface; }

protected:
    void tapStateChanged() override;

private:
    NeumorphicBox* m_surface;
    IconTile* m_icon;
    TextLabel* m_title;
    TextLabel* m_subtitle;
    TextLabel* m_value;
    QWidget* m_chevron;
    QHBoxLayout* m_row;
};

// The small upper-case heading above a group of tiles; red for the danger zone.
TextLabel* settingsSectionHeader(const QString& text, bool danger = false);

}  // namespace kesto
