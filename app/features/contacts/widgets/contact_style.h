// Identity colours of the contact screens: blue for customers, purple for suppliers.
#pragma once

#include "features/contacts/data/contact_rules.h"
#include "core/theme/neumorphic_theme.h"

#include <QColor>

namespace kesto {

inline QColor contactColor(const QString& kind) {
    return kind == supplierKind ? NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Purple) : NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Blue);
}

}  // namespace kesto
