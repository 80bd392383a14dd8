// The one soft look of the application, light and dark: a flat grey-blue background and
// surfaces raised out of it (or pressed into it) by two soft shadows.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QApplication;

namespace kesto {

struct NeumorphicPalette {
    QColor background;   // page and surface
    QColor lightShadow;  // towards the top left
    QColor darkShadow;   // towards the bottom right
    QColor textPrimary;
    QColor textSecondary;
    QColor brand;

    static const NeumorphicPalette& light();
    static const NeumorphicPalette& dark();
};

class NeumorphicTheme {
public:
    static constexpr QRgb brandColor = 0xFF1A56DB;

    // The global dark flag every screen's colour choice reads (written by the theme notifier).
    static bool isDark();
    static void setDark(bool dark);

    // The palette for the present flag.
    static const NeumorphicPalette& colors();
    // The application theme for the present flag: palette, font and the style sheet of the
    // standard controls. MainApp applies it on every theme change.
    static QPalette current();
    static QFont font();
    static QString styleSheet();
    static void apply(QApplication& app);

    // Text styles: large headline 24 bold, large body 16, medium body 14 (secondary colour).
    static QFont headlineLarge();
    static QFont bodyLarge();
    static QFont bodyMedium();
};

}  // namespace kesto
