// An icon on a pale disc or rounded square of its own colour (10 % opacity), at the start of
// the report tiles.
#pragma once

#include "features/reports/widgets/report_icons.h"
#include "shared/widgets/app_icons.h"

#include <QWidget>
#include <variant>

namespace kesto {

class IconBadge : public QWidget {
    Q_OBJECT
public:
    enum class Shape { RoundedSquare, Circle };
    using Icon = std::variant<AppIcon, ReportIcon>;

    IconBadge(Icon icon, QColor color, int size = 50, Shape shape = Shape::RoundedSquare, QWidget* parent = nullptr);
    Icon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    QColor m_color;
    Shape m_shape;
};

}  // namespace kesto
