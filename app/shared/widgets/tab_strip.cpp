#include "shared/widgets/tab_strip.h"

#include "core/theme/neumorphic_theme.h"

#include <QEvent>

namespace kesto {

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setUsesScrollButtons(true);
    setDrawBase(false);
    setFocusPolicy(Qt::StrongFocus);
    restyle();
}

void TabStrip::changeEvent(QEvent* event) {
    if (!m_styling && (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)) restyle();
    QTabBar::changeEvent(event);
}

void TabStrip::restyle() {
    // Setting the style sheet sends a StyleChange of its own.
    m_styling = true;
    const auto& c = NeumorphicTheme::colors();
    setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; background: transparent; border: none;"
                                 "  border-bottom: 3px solid transparent; padding: 10px 18px; font-size: 14px;"
                                 "  font-weight: 600; }"
                                 "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }"
                                 "QTabBar::tab:hover:!selected { color: %3; }"
                                 "QTabBar:focus { outline: none; }")
                      .arg(c.textSecondary.name(), c.brand.name(), c.textPrimary.name()));
    m_styling = false;
}

}  // namespace kesto
