#include "core/theme/neumorphic_theme.h"

#include "core/state/theme_flag.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

namespace kesto {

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
    return QColor(0xFF9E9E9E);
}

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

QString NeumorphicTheme::styleSheet() {
    const auto& c = colors();
    const bool dark = isDark();
    const QString text = c.textPrimary.name();
    const QString muted = c.textSecondary.name();
    const QString field = (dark ? c.background.lighter(125) : c.background.lighter(106)).name();
    const QString line = (dark ? QColor(255, 255, 255, 28) : QColor(45, 55, 72, 36)).name(QColor::HexArgb);
    const QString brand = c.brand.name();
    return QStringLiteral(
               "QToolTip { color: #F7FAFC; background: #2D3748; border: none; border-radius: 6px; padding: 5px 8px; }"
               "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
               "QScrollBar::handle:vertical { background: %4; border-radius: 3px; min-height: 28px; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
               "QScrollBar::handle:horizontal { background: %4; border-radius: 3px; min-width: 28px; }"
               "QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page { background: none; border: none; }"
               "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit {"
               "  color: %1; background: %3; border: 1px solid %4; border-radius: 10px; padding: 7px 10px;"
               "  selection-background-color: %5; }"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,"
               "QDoubleSpinBox:focus, QDateEdit:focus { border: 1px solid %5; }"
               "QPushButton { color: white; background: %5; border: none; border-radius: 10px; padding: 8px 18px;"
               "  font-weight: 600; }"
               "QPushButton:hover { background: %6; }"
               "QPushButton:disabled { background: %4; color: %2; }"
               "QPushButton[flat=\"true\"] { color: %5; background: transparent; }"
               "QComboBox QAbstractItemView { background: %3; color: %1; border: 1px solid %4; border-radius: 8px;"
               "  padding: 4px; outline: 0; selection-background-color: %7; selection-color: %1; }"
               "QComboBox QAbstractItemView::item { min-height: 30px; padding: 2px 10px; border-radius: 6px; color: %1; }"
               "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover { background: %7; color: %1; }"
               "QCalendarWidget QWidget { color: %1; background: %3; }"
               "QCalendarWidget QToolButton { color: %1; background: transparent; border: none; padding: 4px 8px; font-weight: 600; }"
               "QCalendarWidget QAbstractItemView { color: %1; background: %3; selection-background-color: %5; selection-color: white; outline: 0; }"
               "QCalendarWidget QAbstractItemView:disabled { color: %2; }"
               "QMenu { background: %3; color: %1; border: 1px solid %4; border-radius: 8px; padding: 4px; }"
               "QMenu::item { padding: 6px 16px; border-radius: 6px; }"
               "QMenu::item:selected { background: %5; color: white; }")
        .arg(text, muted, field, line, brand, c.brand.lighter(112).name(),
             withAlpha(c.brand, dark ? 0.45 : 0.16).name(QColor::HexArgb));
}

void NeumorphicTheme::apply(QApplication& app) {
    if (!app.style() || app.style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(current());
    app.setFont(font());
    app.setStyleSheet(styleSheet());
}

}  // namespace kesto
