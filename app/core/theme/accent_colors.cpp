/*
 * Answers each colour request afresh, either from a light and dark pair, from the theme's palette
 * or from a constant. Nothing is cached, so a caller that keeps a QColor must ask again after the
 * theme changes.
 */
#include "core/theme/accent_colors.h"

#include "core/theme/neumorphic_theme.h"

namespace kesto {

namespace {

bool dark() { return NeumorphicTheme::isDark(); }

}  // namespace

// The literals are 0xAARRGGBB, but QColor ignores the alpha byte of such a number and is opaque;
// transparency needs a separate call, as in expenseWash().
QColor AccentColors::paid() { return dark() ? QColor(0xFF66BB6A) : QColor(0xFF43A047); }
QColor AccentColors::sent() { return dark() ? QColor(0xFF64B5F6) : QColor(0xFF1E88E5); }
QColor AccentColors::pending() { return dark() ? QColor(0xFFFFB74D) : QColor(0xFFFB8C00); }
QColor AccentColors::cancelled() { return NeumorphicTheme::colors().textSecondary; }
QColor AccentColors::purchases() { return dark() ? QColor(0xFFAB47BC) : QColor(0xFF8E24AA); }

QColor AccentColors::expense() { return dark() ? QColor(0xFFEF5350) : QColor(0xFFE53935); }
QColor AccentColors::expenseSoft() { return dark() ? QColor(0xFFE57373) : QColor(0xFFEF5350); }
// Opaque in the light theme. In the dark one it is the red of expense() at 14 percent, so the
// surface below shows through: over black, the red channel of 239 comes out near 33.
QColor AccentColors::expenseWash() {
    if (!dark()) return QColor(0xFFFFEBEE);
    QColor c(0xFFEF5350);
    c.setAlphaF(0.14);
    return c;
}
// Opaque in both themes, unlike the wash.
QColor AccentColors::expenseSwipe() { return dark() ? QColor(0xFF5C2B2B) : QColor(0xFFFFCDD2); }
QColor AccentColors::notice() { return QColor(0xFFFB8C00); }
QColor AccentColors::sectionIcon() { return dark() ? QColor(0xFF60A5FA) : QColor(NeumorphicTheme::brandColor); }

// From here on the theme is not asked. Some values equal the light side of a pair above, such as
// green600 and paid(), but they are separate literals, so changing one leaves the other as it was.
QColor AccentColors::amber700() { return QColor(0xFFFFA000); }
QColor AccentColors::blue600() { return QColor(0xFF1E88E5); }
QColor AccentColors::cyan600() { return QColor(0xFF00ACC1); }
QColor AccentColors::orange700() { return QColor(0xFFF57C00); }
QColor AccentColors::indigo500() { return QColor(0xFF3F51B5); }
QColor AccentColors::brown500() { return QColor(0xFF795548); }
QColor AccentColors::blueGrey500() { return QColor(0xFF607D8B); }
QColor AccentColors::green600() { return QColor(0xFF43A047); }
QColor AccentColors::deepOrange400() { return QColor(0xFFFF7043); }
QColor AccentColors::teal500() { return QColor(0xFF009688); }
QColor AccentColors::purple500() { return QColor(0xFF9C27B0); }
QColor AccentColors::grey600() { return QColor(0xFF757575); }
QColor AccentColors::lightBlue500() { return QColor(0xFF03A9F4); }
QColor AccentColors::red700() { return QColor(0xFFD32F2F); }
QColor AccentColors::deepPurple400() { return QColor(0xFF7E57C2); }
QColor AccentColors::indigo700() { return QColor(0xFF303F9F); }
QColor AccentColors::blueGrey700() { return QColor(0xFF455A64); }
QColor AccentColors::cyan800() { return QColor(0xFF00838F); }
QColor AccentColors::red600() { return QColor(0xFFE53935); }

}  // namespace kesto
