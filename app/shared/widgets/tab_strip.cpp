#include "shared/widgets/tab_strip.h"

#include "core/theme/neumorphic_theme.h"

#include <QEvent>
#include <QHash>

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

QSize TabStrip::tabSizeHint(int index) const {
    if (index < 0 || index >= count()) return QTabBar::tabSizeHint(index);
    // Kept for every strip: a list opened again measures its tabs as the last one did. The
    // text may be a shortened one (QTabBar measures that too, for the least a tab may take);
    // the place of the tab among the others counts for the sheet's first and last tabs.
    static QHash<QString, QSize> measured;
    const QChar cut(0x1f);
    QString key = tabText(index);
    for (const int n : {int(index == currentIndex()), index, int(count()), int(tabIcon(index).isNull()), iconSize().width(),
                        iconSize().height(), int(elideMode()), int(shape()), int(layoutDirection())})
        key += cut + QString::number(n);
    key += cut + font().key() + cut + styleSheet();
    if (const auto hit = measured.constFind(key); hit != measured.cend()) return *hit;
    if (measured.size() > 512) measured.clear();
    return *measured.insert(key, QTabBar::tabSizeHint(index));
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
