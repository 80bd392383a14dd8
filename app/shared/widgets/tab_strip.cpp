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
    // A new style, font or direction measures every tab again.
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        m_measured.clear();
        break;
    default:
        break;
    }
    QTabBar::changeEvent(event);
}

QSize TabStrip::tabSizeHint(int index) const {
    if (index < 0 || index >= count()) return QTabBar::tabSizeHint(index);
    const Measured now{.text = tabText(index),
                       .font = font().key(),
                       .current = index == currentIndex(),
                       .icon = !tabIcon(index).isNull(),
                       .count = count(),
                       .iconSize = iconSize(),
                       .elide = elideMode(),
                       .size = {}};
    if (m_measured.size() <= index) m_measured.resize(index + 1);
    // A few per tab: QTabBar measures its shortened text too, for the least the tab may take.
    QList<Measured>& kept = m_measured[index];
    for (const Measured& m : std::as_const(kept))
        if (m == now) return m.size;
    if (kept.size() >= 3) kept.removeFirst();
    kept.append(now);
    kept.last().size = QTabBar::tabSizeHint(index);
    return kept.last().size;
}

void TabStrip::tabInserted(int index) {
    m_measured.clear();
    QTabBar::tabInserted(index);
}

void TabStrip::tabRemoved(int index) {
    m_measured.clear();
    QTabBar::tabRemoved(index);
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
