// Colours with a meaning, each a light/dark pair: money in (sales, income, profit) green, money
// out (expenses, loss) red, and the few fixed tones the charts and the login panel use.
#pragma once

#include "core/theme/neumorphic_theme.h"

#include <QColor>

namespace kesto::moneyColors {

inline QColor income() { return NeumorphicTheme::isDark() ? QColor(0xFF059669u) : QColor(0xFF057A55u); }
inline QColor expense() { return NeumorphicTheme::isDark() ? QColor(0xFFEF4444u) : QColor(0xFFE02424u); }
inline QColor brand() { return QColor(NeumorphicTheme::brandColor); }

// Chart texts, surfaces and grid lines.
inline QColor chartSecondaryText() { return NeumorphicTheme::isDark() ? QColor(0xFFA0AEC0u) : QColor(0xFF718096u); }
inline QColor chartPrimaryText() { return NeumorphicTheme::isDark() ? QColor(0xFFE2E8F0u) : QColor(0xFF2D3748u); }
inline QColor chartSurface() { return NeumorphicTheme::isDark() ? QColor(0xFF1E1E2Cu) : QColor(0xFFE0E5ECu); }
inline QColor chartGrid() {
    QColor c = NeumorphicTheme::isDark() ? QColor(0xFF12121Au) : QColor(0xFFA3B1C6u);
    c.setAlphaF(0.15f);
    return c;
}

// The deep blues of the login panel's gradient, top left to bottom right.
inline QColor loginGradientStart() { return QColor(0xFF0F172Au); }
inline QColor loginGradientMiddle() { return QColor(0xFF1E3A8Au); }
inline QColor loginGradientEnd() { return QColor(0xFF1A56DBu); }
// A lighter brand blue, the top of the logo tile.
inline QColor brandLight() { return QColor(0xFF3F83F8u); }

}  // namespace kesto::moneyColors
