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
    // The application theme for the present flag: palette, font and the style that draws the
    // standard controls (NeumorphicStyle). MainApp applies it on every theme change.
    static QPalette current();
    static QFont font();
    static void apply(QApplication& app);

    // Colours with a meaning, each a little lighter in the dark theme so it reads there.
    static QColor danger();      // deletions, money going out, negative balances, no stock
    static QColor success();     // money coming in, positive balances, stock on hand
    static QColor warning();     // input to look at, overdue
    static QColor errorText();   // a failure written as text (a list that could not load)
    static QColor fieldError();  // the message under a field whose check failed
    static QColor inactive();    // an empty pin dot, a switched-off track
    static QColor link();        // a brand-coloured text on the page (links, bank names)
    // Identity colours of kinds (account types, item types, contact kinds, statuses), the
    // same in both themes.
    enum class Swatch { Blue, Green, Orange, Purple, Red, Teal, Grey, Indigo, SkyBlue, DeepGreen, DeepRed, Slate };
    static QColor swatch(Swatch swatch);
    // The colour at the share `alpha` of its opacity (tints under badges and icons).
    static QColor withAlpha(QColor color, qreal alpha);

    // Text styles: large headline 24 bold, large body 16, medium body 14 (secondary colour).
    static QFont headlineLarge();
    static QFont bodyLarge();
    static QFont bodyMedium();
};

}  // namespace kesto
