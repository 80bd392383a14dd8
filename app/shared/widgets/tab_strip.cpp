#include "shared/widgets/tab_strip.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/shaped_line.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace kesto {

namespace {

constexpr int barHeight = 3;

// The size of a tab's text, kept for every strip: a list opened again measures none of its tabs.
// A script drawn from a fallback face (Arabic, Urdu) can stand taller than the font's own line.
QSize textSize(const QFont& font, const QString& text) {
    static QHash<std::pair<QFont, QString>, QSize> measured;
    const std::pair<QFont, QString> key(font, text);
    if (const auto hit = measured.constFind(key); hit != measured.cend()) return *hit;
    if (measured.size() > 512) measured.clear();
    const QFontMetrics fm(font);
    QSize size = fm.size(Qt::TextShowMnemonic, text);
    size.setHeight(std::max(size.height(), fm.height()));
    return *measured.insert(key, size);
}

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setUsesScrollButtons(true);
    setDrawBase(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void TabStrip::setTabPadding(int horizontal, int vertical) {
    m_padX = horizontal;
    m_padY = vertical;
    // Lays the tabs out again (QTabBar has no call of its own for a change of their sizes).
    setIconSize(iconSize());
}

QSize TabStrip::tabSizeHint(int index) const {
    if (index < 0 || index >= count()) return QTabBar::tabSizeHint(index);
    return textSize(font(), tabText(index)) + QSize(2 * m_padX, 2 * m_padY + barHeight);
}

QSize TabStrip::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

void TabStrip::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setFont(font());
    const auto& c = NeumorphicTheme::colors();
    const int hovered = underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1;
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (!r.intersects(event->rect())) continue;
        const bool selected = i == currentIndex();
        const QColor ink = selected ? c.brand : (i == hovered && isTabEnabled(i) ? c.textPrimary : c.textSecondary);
        p.setPen(ink);
        const QRect textRect = r.adjusted(m_padX, m_padY, -m_padX, -m_padY - barHeight);
        // Shaped once for every strip; a text the painter draws by rules of its own is left to it.
        const QString text = tabText(i);
        const ShapedLine line = drawnAsShapedLine(text) ? shapedLine(text, font(), this) : ShapedLine{};
        if (line.layout)
            line.layout->lineAt(0).draw(&p, QPointF(textRect.x() + (textRect.width() - line.advance) / 2,
                                                    textRect.y() + (textRect.height() - line.height) / 2));
        else
            p.drawText(textRect, int(Qt::AlignCenter | Qt::TextShowMnemonic), text);
        if (selected) p.fillRect(QRect(r.left(), r.bottom() + 1 - barHeight, r.width(), barHeight), c.brand);
    }
}

}  // namespace kesto
