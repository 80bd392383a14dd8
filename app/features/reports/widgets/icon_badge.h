// An icon on a pale disc or rounded square of its own colour (10 % opacity), at the start of
// the report tiles: the kit's IconTile with the report icons beside the kit's.
#pragma once

#include "features/reports/widgets/report_icons.h"
#include "shared/widgets/badges.h"

#include <variant>

namespace kesto {

class IconBadge : public IconTile {
    Q_OBJECT
public:
    enum class Shape { RoundedSquare, Circle };
    using Icon = std::variant<AppIcon, ReportIcon>;

    IconBadge(Icon icon, QColor color, int size = 50, Shape shape = Shape::RoundedSquare, QWidget* parent = nullptr);
    Icon icon() const { return m_icon; }

protected:
    void paintGlyph(QPainter& painter, const QRectF& box) const override;
    QString glyphKey() const override;

private:
    Icon m_icon;
};

}  // namespace kesto
