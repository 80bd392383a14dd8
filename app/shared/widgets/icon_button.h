// A round, borderless button showing one line icon: back arrows, edit and save actions, the
// clear cross of a search field. Takes keyboard focus and shows a ring when it has it.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QToolButton>
#include <optional>

namespace kesto {

class IconButton : public QToolButton {
    Q_OBJECT
public:
    explicit IconButton(AppIcon icon, QWidget* parent = nullptr, int size = 40);

    void setAppIcon(AppIcon icon);
    AppIcon appIcon() const { return m_icon; }
    // No colour: the theme's text colour.
    void setIconColor(std::optional<QColor> color);
    // Arrows point the other way in right-to-left layouts.
    void setMirroredInRtl(bool mirrored);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    AppIcon m_icon;
    std::optional<QColor> m_color;
    bool m_mirror = false;
};

}  // namespace kesto
