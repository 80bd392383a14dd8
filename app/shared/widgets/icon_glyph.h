// A line icon alone in a small square, with no button or tile behind it. Its colour is asked
// at every paint, so a glyph in a theme colour follows a switch of the theme:
//
//   row->addWidget(new IconGlyph(AppIcon::Info, 18, [] { return NeumorphicTheme::colors().brand; }));
//   row->addWidget(new IconGlyph(AppIcon::Sync, 22, QColor(Qt::white)));
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QWidget>
#include <functional>

namespace kesto {

class IconGlyph : public QWidget {
    Q_OBJECT
public:
    IconGlyph(AppIcon icon, int size, std::function<QColor()> color, QWidget* parent = nullptr);
    IconGlyph(AppIcon icon, int size, const QColor& color, QWidget* parent = nullptr);
    AppIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    std::function<QColor()> m_color;
};

}  // namespace kesto
