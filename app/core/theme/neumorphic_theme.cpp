/*
 * Turns one dark flag into the colours, palette, fonts and style the application shows. The flag
 * is kept by themeFlag, and the theme-dependent getters read it anew at each call, so a colour a
 * caller has stored goes stale when the flag changes. Setting the flag repaints nothing by itself:
 * setDark must come first, then apply, which pushes palette, font and style into the QApplication.
 * The swatches and fonts do not depend on the flag.
 */
#include "core/theme/neumorphic_theme.h"

#include "core/state/theme_flag.h"
#include "core/theme/neumorphic_style.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace kesto {

// Built once, on the first call, and kept until the program ends, so the reference may be held.
// The values fill the struct by position: reordering the fields of NeumorphicPalette would
// silently swap colours here and in dark().
const NeumorphicPalette& NeumorphicPalette::light() {
    static const NeumorphicPalette p{QColor(0xFFE0E5EC), QColor(0xFFFFFFFF), QColor(0xFFA3B1C6),
                                     QColor(0xFF2D3748), QColor(0xFF718096), QColor(0xFF1A56DB)};
    return p;
}

const NeumorphicPalette& NeumorphicPalette::dark() {
    static const NeumorphicPalette p{QColor(0xFF1E1E2C), QColor(0xFF2A2A3D), QColor(0xFF12121A),
                                     QColor(0xFFE2E8F0), QColor(0xFFA0AEC0), QColor(0xFF1A56DB)};
    return p;
}

bool NeumorphicTheme::isDark() { return themeFlag::isDark(); }
void NeumorphicTheme::setDark(bool dark) { themeFlag::setDark(dark); }

const NeumorphicPalette& NeumorphicTheme::colors() { return isDark() ? NeumorphicPalette::dark() : NeumorphicPalette::light(); }

QPalette NeumorphicTheme::current() {
    const auto& c = colors();
    const bool dark = isDark();
    QPalette p;
    // Input fields stand slightly off the page. lighter(118) raises the HSV value by 18 percent,
    // so the dark background goes from 44 to about 52; the light one is already at 236, and 104
    // takes it to about 245, still below the limit of 255.
    const QColor base = dark ? c.background.lighter(118) : c.background.lighter(104);
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.textPrimary);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, dark ? c.background.lighter(110) : c.background.darker(103));
    p.setColor(QPalette::Text, c.textPrimary);
    p.setColor(QPalette::PlaceholderText, c.textSecondary);
    p.setColor(QPalette::Button, c.background);
    p.setColor(QPalette::ButtonText, c.textPrimary);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, c.brand);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, dark ? QColor(0xFF7EA6F4) : c.brand);
    p.setColor(QPalette::ToolTipBase, dark ? QColor(0xFF2D3748) : QColor(0xFF2D3748));
    p.setColor(QPalette::ToolTipText, QColor(0xFFF7FAFC));
    p.setColor(QPalette::Light, c.lightShadow);
    p.setColor(QPalette::Midlight, c.background.lighter(104));
    p.setColor(QPalette::Mid, c.darkShadow);
    p.setColor(QPalette::Dark, c.darkShadow);
    p.setColor(QPalette::Shadow, c.darkShadow);
    // Must follow the calls above: setColor without a group writes every group, Disabled included,
    // and would overwrite these muted colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.textSecondary);
    return p;
}

QColor NeumorphicTheme::danger() { return isDark() ? QColor(0xFFEF4444) : QColor(0xFFE02424); }
QColor NeumorphicTheme::success() { return isDark() ? QColor(0xFF059669) : QColor(0xFF057A55); }
QColor NeumorphicTheme::warning() { return isDark() ? QColor(0xFFFBBF24) : QColor(0xFFD97706); }
QColor NeumorphicTheme::errorText() { return isDark() ? QColor(0xFFF87171) : QColor(0xFFE02424); }
QColor NeumorphicTheme::fieldError() { return isDark() ? QColor(0xFFF87171) : QColor(0xFFD32F2F); }
QColor NeumorphicTheme::inactive() { return isDark() ? QColor(0xFF3F3F52) : QColor(0xFFCBD2DC); }
QColor NeumorphicTheme::link() { return isDark() ? QColor(0xFF8AB4F8) : QColor(brandColor); }

QColor NeumorphicTheme::swatch(Swatch swatch) {
    switch (swatch) {
        case Swatch::Blue: return QColor(0xFF2196F3);
        case Swatch::Green: return QColor(0xFF4CAF50);
        case Swatch::Orange: return QColor(0xFFFF9800);
        case Swatch::Purple: return QColor(0xFF9C27B0);
        case Swatch::Red: return QColor(0xFFF44336);
        case Swatch::Teal: return QColor(0xFF009688);
        case Swatch::Grey: return QColor(0xFF9E9E9E);
        case Swatch::Indigo: return QColor(0xFF1A56DB);
        case Swatch::SkyBlue: return QColor(0xFF3F83F8);
        case Swatch::DeepGreen: return QColor(0xFF2E7D32);
        case Swatch::DeepRed: return QColor(0xFFD32F2F);
        case Swatch::Slate: return QColor(0xFF9CA3AF);
    }
    // Reached only by a value outside the enum, such as a cast integer, which gets the same grey
    // as Swatch::Grey.
    return QColor(0xFF9E9E9E);
}

// Scales the opacity the colour already has instead of replacing it: 0.5 applied to a
// half-transparent colour gives about 0.25. A share outside 0 to 1 is clamped, and the caller's
// colour is untouched because it is passed by value.
QColor NeumorphicTheme::withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(std::clamp(alpha, 0.0, 1.0) * color.alphaF());
    return color;
}

QFont NeumorphicTheme::font() {
    QFont f;
    // Inter when installed; otherwise the Noto faces, which also carry Arabic and Urdu. The
    // emoji of a few messages (and the country flags) come from the colour emoji face.
    f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic UI"),
                   QStringLiteral("Noto Nastaliq Urdu"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
    // Sized in pixels, not points, so the fixed pixel sizes of layouts and text keep their
    // proportion whatever the screen's DPI.
    f.setPixelSize(14);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont NeumorphicTheme::headlineLarge() {
    QFont f = font();
    f.setPixelSize(24);
    f.setWeight(QFont::Bold);
    return f;
}

QFont NeumorphicTheme::bodyLarge() {
    QFont f = font();
    f.setPixelSize(16);
    return f;
}

QFont NeumorphicTheme::bodyMedium() {
    QFont f = font();
    f.setPixelSize(14);
    return f;
}

void NeumorphicTheme::apply(QApplication& app) {
    app.setPalette(current());
    // Windows take a new application palette from an event of their own, after this returns; a
    // page made before then would inherit the old colours from its window. They take it now.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // sendEvent delivers before it returns and does not take ownership, so an event on the
        // stack is enough; postEvent would need one on the heap.
        QEvent changed(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &changed);
    }
    app.setFont(font());
    // A new style on a change of theme: every widget hears a StyleChange and restyles.
    const auto* style = qobject_cast<const NeumorphicStyle*>(app.style());
    // The cast gives null while another style is set, as on a first call, and the style is then
    // installed. If the theme is unchanged the present style stays, which spares restyling every
    // widget. setStyle takes ownership of the new style and deletes the old one, so `style` must
    // not be used after it.
    if (!style || style->isDark() != isDark()) app.setStyle(new NeumorphicStyle(isDark()));
}

}  // namespace kesto
