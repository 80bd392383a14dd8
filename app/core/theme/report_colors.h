// The colours that carry meaning on the report screens: money in and out, a surplus, and the
// accents of the report tiles. Each follows the dark flag where the two themes differ.
#pragma once

#include "core/theme/neumorphic_theme.h"

#include <QColor>

namespace kesto {

struct ReportColors {
    // Income, sales, profit, money in, asset totals.
    static QColor income() { return NeumorphicTheme::isDark() ? QColor(0xFF059669) : QColor(0xFF057A55); }
    // Expenses, loss, money out, liability totals, deficits.
    static QColor expense() { return NeumorphicTheme::isDark() ? QColor(0xFFEF4444) : QColor(0xFFE02424); }
    // Selected dates, summary cards, equity totals, product amounts.
    static QColor accent() { return QColor(NeumorphicTheme::brandColor); }
    static QColor surplus() { return QColor(0xFF009688); }  // teal
    static QColor tax() { return QColor(0xFFFF9800); }      // orange
    static QColor blueGrey() { return QColor(0xFF607D8B); }
    static QColor deepPurple() { return QColor(0xFF673AB7); }
    static QColor blue() { return QColor(0xFF2196F3); }
    static QColor green() { return QColor(0xFF4CAF50); }

    // The colour at the given opacity, for tints behind icons and cards.
    static QColor tint(QColor color, double opacity) {
        color.setAlphaF(float(opacity));
        return color;
    }
};

}  // namespace kesto
