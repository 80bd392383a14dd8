#include "features/inventory/widgets/item_type_style.h"

#include "core/theme/neumorphic_theme.h"
#include "features/inventory/data/inventory_rules.h"

namespace kesto {

QColor itemTypeColor(const QString& type) {
    if (type == productType) return QColor(0xFF009688);
    if (type == serviceType) return QColor(0xFFFF9800);
    if (type == otherIncomeType) return QColor(0xFF2196F3);
    return QColor(0xFF9E9E9E);
}

AppIcon itemTypeIcon(const QString& type) {
    if (type == productType) return AppIcon::Box;
    if (type == serviceType) return AppIcon::Services;
    if (type == otherIncomeType) return AppIcon::HandHeart;
    return AppIcon::Category;
}

QColor stockColor(double quantity) {
    const bool dark = NeumorphicTheme::isDark();
    if (quantity > 0) return dark ? QColor(0xFF059669) : QColor(0xFF057A55);
    return dark ? QColor(0xFFEF4444) : QColor(0xFFE02424);
}

}  // namespace kesto
