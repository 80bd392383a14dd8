/*
 * Maps an item's stored type to a colour and an icon, and a stock quantity to a colour. Types are
 * compared exactly, and an unknown one gets a neutral look instead of failing.
 */
#include "features/inventory/widgets/item_type_style.h"

#include "core/theme/neumorphic_theme.h"
#include "features/inventory/data/inventory_rules.h"

namespace kesto {

QColor itemTypeColor(const QString& type) {
    if (type == productType) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Teal);
    if (type == serviceType) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Orange);
    if (type == otherIncomeType) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Blue);
    return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Grey);
}

AppIcon itemTypeIcon(const QString& type) {
    if (type == productType) return AppIcon::Box;
    if (type == serviceType) return AppIcon::Services;
    if (type == otherIncomeType) return AppIcon::HandHeart;
    return AppIcon::Category;
}

// The raw quantity decides, before any rounding for display: 0.4 still counts as in stock.
QColor stockColor(double quantity) {
    if (quantity > 0) return NeumorphicTheme::success();
    return NeumorphicTheme::danger();
}

}  // namespace kesto
