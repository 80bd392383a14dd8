/*
 * Draws the navigation column and turns its taps into route changes. The constructor builds the
 * expanded and the collapsed widgets once; applyCollapsed then shows one set and hides the other.
 * State lives in the cells of CellContainer::root(): listeners for the collapsed flag, the company
 * and the theme call the matching apply method, and the buttons that change a flag write to its
 * cell instead of touching the widgets. Tiles and buttons share SidebarTap, whose onTap leads to
 * navigate, signOut or a cell. The build methods must run before the apply methods, which walk the
 * widget lists that building fills.
 */
#include "shared/widgets/desktop_sidebar.h"
#include "shared/widgets/divider.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/routing/way_back.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/cloud_sync_service.h"
#include "core/state/app_providers.h"
#include "core/state/when_finished.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_style.h"
#include "core/theme/neumorphic_theme.h"
#include "features/notifications/data/unread_notifications_count.h"
#include "shared/widgets/cached_paint.h"
#include "shared/widgets/shaped_line.h"
#include "shared/widgets/snack_bar.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDebug>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QPainterPath>
#include <QPromise>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace kesto {

// This table drives the middle of the sidebar: buildGroups makes titles and tiles in this order.
// An item's labelKey goes through tx() for the label and also forms the tile's object name; its
// path is both the target of a tap and the prefix that isActive tests. The list is built on the
// first call and kept, so the returned reference stays valid.
const QList<NavGroup>& sidebarGroups() {
    static const QList<NavGroup> groups = {
        {"Overview", {{"dashboard", AppIcon::House, "/dashboard", 0xFF1A56DB}}},
        {"Sales", {{"invoices", AppIcon::Document, "/invoices", 0xFFFF9800}, {"customers", AppIcon::People, "/customers", 0xFF1A56DB}}},
        {"Procurement",
         {{"suppliers", AppIcon::Truck, "/suppliers", 0xFF9C27B0},
          {"purchases", AppIcon::Cart, "/purchases", 0xFF795548},
          {"expenses", AppIcon::Wallet, "/expenses", 0xFFF44336}}},
        {"Vudevov",
         {{"banking", AppIcon::Bank, "/banking", 0xFF2196F3},
          {"inventory", AppIcon::Box, "/inventory", 0xFF009688},
          {"accounts", AppIcon::AccountTree, "/accounts", 0xFF3F51B5},
          {"reports", AppIcon::Chart, "/reports", 0xFF4CAF50},
          {"taxes", AppIcon::Receipt, "/taxes", 0xFF607D8B}}},
        {"System", {{"settings", AppIcon::Gear, "/settings", 0xFF9E9E9E}}},
    };
    return groups;
}

// The empty text for zero or less means no badge: SidebarIconButton::paintEvent then draws no
// pill. 9 gives "9", while 10 and 250 both give "9+", which keeps the pill small enough for the
// button's corner.
QString sidebarBadgeText(int count) {
    if (count <= 0) return {};
    return count >= 10 ? QStringLiteral("9+") : QString::number(count);
}

namespace {

// The product name in the header, inked with the theme's text colour at every paint: it stays
// readable however the theme was switched (a style sheet colour would keep the old theme's).
class HeaderName : public QLabel {
public:
    HeaderName(const QString& text, bool muted, QWidget* parent) : QLabel(text, parent), m_muted(muted) {}

protected:
    // This replaces QLabel's own painting, so the palette ink that applyTheme sets on the label
    // has no effect here, while the font it sets does.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto& c = NeumorphicTheme::colors();
        p.setPen(m_muted ? c.textSecondary : c.textPrimary);
        p.setFont(font());
        // visualAlignment turns a leading or trailing alignment into a physical side; one that
        // carries Qt::AlignAbsolute, as applyDirection sets, keeps its side.
        p.drawText(contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), text());
    }

private:
    bool m_muted;
};

QColor withAlpha(QColor c, qreal alpha) {
    c.setAlphaF(alpha);
    return c;
}

// Blends all four channels, alpha included: t = 0 gives a and t = 1 gives b. Between white at
// alpha 10 and white at alpha 28, t = 0.5 gives white at about alpha 19. t is not clamped here, so
// callers must keep it between 0 and 1.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Hover fades over a short time.
class HoverFade : public QObject {
public:
    // The fade is a child of its owner and also a member of SidebarTap. The member is destroyed
    // before the QWidget base deletes its children, so it is not deleted twice. An animation step
    // only asks the owner to repaint; the paint code then reads value().
    explicit HoverFade(QWidget* owner, int ms) : QObject(owner) {
        m_animation.setDuration(ms);
        connect(&m_animation, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
    }
    void to(qreal target) {
        m_animation.stop();
        m_animation.setStartValue(value());
        m_animation.setEndValue(target);
        m_animation.start();
        m_target = target;
    }
    // At rest this is the last target, 0 before the first hover; during a fade it is the
    // animation's current value. Paint code can therefore use it as a factor from 0 to 1 at any
    // moment.
    qreal value() const {
        return m_animation.state() == QAbstractAnimation::Running ? m_animation.currentValue().toReal() : m_target;
    }

private:
    QVariantAnimation m_animation;
    qreal m_target = 0;
};

}  // namespace

// ---- tiles and buttons -----------------------------------------------------------------------

// A pressable piece of the sidebar: a click inside it, Enter or Space runs onTap; the pointer
// fades its hover in and out.
class SidebarTap : public QWidget {
public:
    explicit SidebarTap(QWidget* parent) : QWidget(parent), m_hover(this, 140) {
        setCursor(Qt::PointingHandCursor);
        // Focus arrives by Tab and not by a click, so the focus outline that the subclasses draw
        // does not appear after a mouse tap.
        setFocusPolicy(Qt::TabFocus);
    }
    std::function<void()> onTap;

protected:
    void enterEvent(QEnterEvent*) override { m_hover.to(1); }
    void leaveEvent(QEvent*) override { m_hover.to(0); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release position decides: pressing, dragging out of the widget and letting go
        // cancels the tap. While onTap is unset nothing happens, as calling an empty std::function
        // would throw.
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
    }
    // Other keys, and these three while onTap is unset, go to QWidget, which ignores them so that
    // a parent can still handle them.
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onTap)
            onTap();
        else
            QWidget::keyPressEvent(e);
    }
    HoverFade m_hover;
};

// One row of the sidebar, painted entirely by hand. The sidebar owns both of its states:
// setCurrentPath decides m_active and applyCollapsed decides m_collapsed, and the tile only
// repaints itself to match.
class NavTile : public SidebarTap {
public:
    NavTile(const NavItem& item, QWidget* parent) : SidebarTap(parent), m_item(item) {
        setObjectName(QStringLiteral("NavTile_") + QLatin1String(item.labelKey));
        setFixedHeight(40);
        setAttribute(Qt::WA_Hover);
        m_tooltipTimer.setSingleShot(true);
        m_tooltipTimer.setInterval(400);
        // Both conditions are tested when the wait is over, since the sidebar may have been
        // expanded or the pointer may have gone meanwhile. Expanded tiles show their label anyway
        // and need no tooltip.
        connect(&m_tooltipTimer, &QTimer::timeout, this, [this] {
            if (m_collapsed && underMouse())
                QToolTip::showText(mapToGlobal(QPoint(width() / 2, -28)), label(), this);
        });
    }
    const NavItem& item() const { return m_item; }
    // The text is looked up on each call, so a repaint after a language change shows the new label
    // without rebuilding the tile.
    QString label() const { return tx(m_item.labelKey); }
    bool isActive() const { return m_active; }
    void setActive(bool active) {
        // The sidebar calls this on all its tiles at each route change; the early return spares
        // the unchanged ones a repaint.
        if (active == m_active) return;
        m_active = active;
        setAccessibleName(label());
        update();
    }
    void setCollapsed(bool collapsed) {
        m_collapsed = collapsed;
        setToolTip(QString());  // ours comes after 400 ms, above the tile
        update();
    }

protected:
    void enterEvent(QEnterEvent* e) override {
        SidebarTap::enterEvent(e);
        if (m_collapsed) m_tooltipTimer.start();
    }
    // Stopping the timer keeps a pointer that merely crosses the tiles from leaving tooltips
    // behind.
    void leaveEvent(QEvent* e) override {
        SidebarTap::leaveEvent(e);
        m_tooltipTimer.stop();
        QToolTip::hideText();
    }
    void paintEvent(QPaintEvent*) override {
        const auto& c = NeumorphicTheme::colors();
        const QColor accent(m_item.accent);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(rect()).adjusted(10, 2, -10, -2);
        // An idle tile reaches 7 % of the shadow colour at full hover and is fully transparent at
        // rest. An active tile keeps its 11 % accent tint and ignores the hover.
        QColor background = Qt::transparent;
        if (m_active)
            background = withAlpha(accent, 0.11);
        else
            background = withAlpha(c.darkShadow, 0.07 * m_hover.value());
        QPainterPath shape;
        shape.addRoundedRect(row, 10, 10);
        p.fillPath(shape, background);
        if (hasFocus()) {
            p.setPen(QPen(withAlpha(c.brand, 0.6), 1.2));
            p.drawPath(shape);
        }
        const QColor fg = m_active ? accent : c.textPrimary;
        const QColor iconColor = m_active ? accent : mix(c.textSecondary, c.textPrimary, 0.35);
        // Right-to-left languages mirror the row: icon and accent border at the right, text
        // right-aligned beside the icon, the dot at the left end.
        const bool rtl = isRTL();
        // Reflects a rectangle about the middle of the row. With a row from x = 10 to 230, the
        // icon at 24 to 42 moves to 10 + 230 - 42 = 198, so it spans 198 to 216 and keeps its 14
        // px distance from the other end.
        const auto mirrored = [&](const QRectF& r) {
            return rtl ? QRectF(row.left() + row.right() - r.right(), r.top(), r.width(), r.height()) : r;
        };
        // The 3 px bar is clipped to the rounded row so that it follows the corners. The save and
        // restore pair matters: without it the clip would stay on for the icon, dot and text drawn
        // afterwards.
        const auto paintBorder = [&] {
            p.save();
            p.setClipPath(shape);
            p.fillRect(mirrored(QRectF(row.left(), row.top(), 3, row.height())), accent);
            p.restore();
        };
        // The icon is drawn once per look and copied after: stroking its paths was a third of a tile.
        const auto paintIcon = [&](const QRectF& box) {
            // The colour is part of the key because the same icon is drawn in several inks: accent
            // when active, and a grey that changes with the theme. Without it an image made for
            // one look could be copied into another.
            const QString key = QStringLiteral("nav-icon:") + QString::number(int(m_item.icon)) + QLatin1Char(':') +
                                keyPart(iconColor.rgba());
            paintCachedAt(p, *this, box.topLeft(), box.size().toSize(), key, [&](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing);
                paintAppIcon(q, m_item.icon, QRectF(QPointF(0, 0), box.size()), iconColor);
            });
        };
        // A collapsed tile has room for the icon alone, so the dot and the label are skipped. The
        // centred icon needs no mirroring, but the accent bar still follows the reading direction.
        if (m_collapsed) {
            paintIcon(QRectF(row.center().x() - 10, row.center().y() - 10, 20, 20));
            if (m_active) paintBorder();
            return;
        }
        if (m_active) {
            paintBorder();
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawEllipse(mirrored(QRectF(row.right() - 18, row.center().y() - 3, 6, 6)));
        }
        paintIcon(mirrored(QRectF(row.left() + 14, row.center().y() - 9, 18, 18)));
        QFont f = NeumorphicTheme::font();
        f.setPixelSize(14);  // 13.5 rounds to the nearest whole pixel of the UI font
        f.setWeight(m_active ? QFont::DemiBold : QFont::Medium);
        p.setFont(f);
        p.setPen(fg);
        // The text starts 44 px in, 12 px after the icon, which ends at 14 + 18 = 32. An active
        // tile gives up 28 px at the far end because the dot starts 18 px from it, which leaves a
        // 10 px gap. In a row 220 px wide the label gets 148 px when active and 166 px when idle.
        const QRectF text = mirrored(QRectF(row.left() + 44, row.top(), row.width() - 44 - (m_active ? 28 : 10), row.height()));
        // Qt::AlignAbsolute keeps the side chosen here; without it a right-to-left layout
        // direction would swap left and right a second time.
        const Qt::Alignment side = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
        // A label that fits is drawn from its shaping, kept for every tile and paint.
        const QString name = label();
        const ShapedLine line = drawnAsShapedLine(name) ? shapedLine(name, f, this) : ShapedLine{};
        // The shaped line is drawn only if it fits whole, since it cannot be shortened. It has no
        // alignment of its own either, so x is worked out by hand: in right-to-left rows the line
        // ends at the right edge of the text box. Other labels take the branch below, which elides
        // them.
        if (line.layout && line.advance <= int(text.width())) {
            const qreal x = rtl ? text.right() - line.advance : text.left();
            line.layout->lineAt(0).draw(&p, QPointF(x, text.top() + (text.height() - line.height) / 2));
        } else {
            p.drawText(text, Qt::AlignVCenter | side, QFontMetrics(f).elidedText(name, Qt::ElideRight, int(text.width())));
        }
    }

private:
    NavItem m_item;
    bool m_active = false;
    bool m_collapsed = false;
    QTimer m_tooltipTimer;
};

// The square button of the header and the bottom bar, with an optional count badge. Its tooltip
// doubles as the accessible name, so setIcon has to change both along with the icon.
class SidebarIconButton : public SidebarTap {
public:
    SidebarIconButton(AppIcon icon, const QString& tooltip, QWidget* parent) : SidebarTap(parent), m_icon(icon) {
        setFixedSize(40, 40);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
    }
    void setIcon(AppIcon icon, const QString& tooltip) {
        m_icon = icon;
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        update();
    }
    AppIcon icon() const { return m_icon; }
    // The raw count is stored; badge() shortens it when it is painted.
    void setBadge(int count) {
        m_badge = count;
        update();
    }
    QString badge() const { return sidebarBadgeText(m_badge); }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& c = NeumorphicTheme::colors();
        const bool dark = NeumorphicTheme::isDark();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The visible box is 32 × 32 inside the 40 × 40 widget, from x = 3 to 35 and y = 5 to 37.
        // The free strip at the top and right lets the badge stick out over the corner without
        // being cut off by the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(3, 5, -5, -3);
        QPainterPath shape;
        shape.addRoundedRect(box, 9, 9);
        // Both fills are white and differ only in alpha, so the hover changes the strength of the
        // fill: 10 to 28 in the dark theme, 90 to 200 in the light one.
        const QColor idle = dark ? QColor(255, 255, 255, 10) : QColor(255, 255, 255, 90);
        const QColor hovered = dark ? QColor(255, 255, 255, 28) : QColor(255, 255, 255, 200);
        p.fillPath(shape, mix(idle, hovered, m_hover.value()));
        p.setPen(QPen(hasFocus() ? withAlpha(c.brand, 0.7) : withAlpha(c.textSecondary, dark ? 0.22 : 0.25), 1));
        p.drawPath(shape);
        paintAppIcon(p, m_icon, box.adjusted(8.5, 8.5, -8.5, -8.5), mix(c.textSecondary, c.textPrimary, 0.3 + 0.5 * m_hover.value()),
                     1.7);
        const QString text = badge();
        if (!text.isEmpty()) {
            QFont f = NeumorphicTheme::font();
            f.setPixelSize(9);
            f.setBold(true);
            // The pill is at least as wide as it is high, so a single digit sits in a circle: a
            // text 6 px wide needs 14 and gets 16. One 12 px wide gets 20, and the pill grows to
            // the left because its right end is fixed to the widget's edge.
            const qreal w = std::max<qreal>(16, QFontMetricsF(f).horizontalAdvance(text) + 8);
            const QRectF pill(width() - w, 0, w, 16);
            // The outline in the background colour sets the red pill apart from the button beneath
            // it.
            p.setPen(QPen(c.background, 1.5));
            p.setBrush(QColor(0xFFEF4444));
            p.drawRoundedRect(pill, 8, 8);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(pill, Qt::AlignCenter, text);
        }
    }

private:
    AppIcon m_icon;
    int m_badge = 0;
};

namespace {

// 36 × 36 rounded square, brand gradient, white briefcase.
class AppMark : public QWidget {
public:
    explicit AppMark(QWidget* parent) : QWidget(parent) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 36, 36);
        g.setColorAt(0, QColor(0xFF1A56DB));
        g.setColorAt(1, QColor(0xFF5B8DEF));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, 36, 36), 10, 10);
        p.fillPath(shape, g);
        paintAppIcon(p, AppIcon::Briefcase, QRectF(8, 8, 20, 20), Qt::white, 1.9);
    }
};

class IconLabel : public QWidget {
public:
    IconLabel(AppIcon icon, QColor color, int size, QWidget* parent) : QWidget(parent), m_icon(icon), m_color(color) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintAppIcon(p, m_icon, rect(), m_color, 1.7);
    }

private:
    AppIcon m_icon;
    QColor m_color;
};

// The company chip: storefront and name on a faint brand tint.
class CompanyChip : public QWidget {
public:
    explicit CompanyChip(QWidget* parent) : QWidget(parent) {
        setFixedHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(10);
        row->addWidget(new IconLabel(AppIcon::Storefront, QColor(0xFF1A56DB), 18, this));
        name = new QLabel(this);
        name->setObjectName(QStringLiteral("CompanyName"));
        row->addWidget(name, 1);
    }
    // This is public because buildHeader replaces the plain label with an eliding one and must
    // repoint it.
    QLabel* name;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the 1 px outline on pixel centres, so it is drawn sharp and
        // stays inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(shape, withAlpha(QColor(0xFF1A56DB), NeumorphicTheme::isDark() ? 0.16 : 0.09));
        p.setPen(QPen(withAlpha(QColor(0xFF1A56DB), 0.22), 1));
        p.drawPath(shape);
    }
};

// A label that shortens its text to its width. The full text is kept apart in m_full because
// text() returns the shortened form; reading the name back from there would lose its end, and a
// wider label could not restore it.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& t) {
        m_full = t;
        setToolTip(t);
        relabel();
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        relabel();
    }

private:
    // The lower bound of 0 covers a label that is narrower than 2 px, where the subtraction would
    // give a negative width.
    void relabel() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width() - 2))); }
    QString m_full;
};

}  // namespace

// ---- the sidebar -------------------------------------------------------------------------------

DesktopSidebar::DesktopSidebar(const QString& currentPath, QWidget* parent) : QWidget(parent), m_currentPath(currentPath) {
    setObjectName(QStringLiteral("DesktopSidebar"));
    // No style background is needed, since paintEvent fills the whole area itself.
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 12);
    column->setSpacing(0);
    buildHeader(column);
    buildGroups(column);
    buildBottomBar(column);

    m_widthAnimation.setDuration(animationMs);
    m_widthAnimation.setEasingCurve(QEasingCurve::InOutCubic);
    // The width is fixed anew at each step, so the layout around the sidebar gives the routed page
    // the rest of the window while the animation runs.
    connect(&m_widthAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setFixedWidth(v.toInt()); });

    auto& cells = CellContainer::root();
    cells.listen(sidebarCollapsedProvider, this, [this](bool collapsed) { applyCollapsed(collapsed, true); });
    // The starting state is applied without animation; only later changes of the cell, which come
    // through the listener above, slide.
    applyCollapsed(cells.read(sidebarCollapsedProvider), false);
    cells.listen(
        currentCompanyProvider, this,
        [this](const AsyncValue<std::optional<Company>>& company) {
            // There are two levels to unwrap: valueOrNull() is null when there is no value, and
            // the optional inside it is empty when there is no company. Both cases end as an empty
            // id and name, which applyCompany turns into the placeholder and a zero badge.
            const Company* row = company.valueOrNull() && *company.valueOrNull() ? &**company.valueOrNull() : nullptr;
            applyCompany(row ? row->id() : QString(), row ? row->name() : QString());
        },
        true);
    cells.listen(themeModeProvider, this, [this](bool) { applyTheme(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &DesktopSidebar::applyDirection);
    setCurrentPath(currentPath);
    applyTheme();
    applyDirection();
}

void DesktopSidebar::buildHeader(QVBoxLayout* column) {
    // Expanded: mark, name, collapse button; the company chip below.
    m_expandedHeader = new QWidget(this);
    auto* block = new QVBoxLayout(m_expandedHeader);
    block->setContentsMargins(16, 0, 12, 14);
    block->setSpacing(14);
    auto* top = new QHBoxLayout();
    top->setSpacing(11);
    top->addWidget(new AppMark(m_expandedHeader));
    auto* names = new QVBoxLayout();
    names->setSpacing(0);
    auto* product = new HeaderName(QStringLiteral("Kesto"), false, m_expandedHeader);
    product->setObjectName(QStringLiteral("ProductName"));
    auto* subtitle = new HeaderName(QStringLiteral("Business Manager"), true, m_expandedHeader);
    subtitle->setObjectName(QStringLiteral("ProductSubtitle"));
    names->addWidget(product);
    names->addWidget(subtitle);
    top->addLayout(names, 1);
    auto* collapse = new SidebarIconButton(AppIcon::ChevronsLeft, QStringLiteral("Collapse"), m_expandedHeader);
    collapse->setObjectName(QStringLiteral("CollapseButton"));
    // The button only sets the cell; the listener made in the constructor then runs
    // applyCollapsed, so the stored flag and the visible state change together.
    collapse->onTap = [] { CellContainer::root().set(sidebarCollapsedProvider, true); };
    top->addWidget(collapse);
    block->addLayout(top);
    auto* chip = new CompanyChip(m_expandedHeader);
    m_companyChip = chip;
    auto* elided = new ElidedLabel(chip);
    elided->setObjectName(QStringLiteral("CompanyName"));
    // replaceWidget puts the new label in the old one's place and returns the old layout item,
    // which now belongs to the caller and so is deleted here. The old label itself is not deleted
    // by that and goes on the next line; the pointer must be set to the new label right after.
    delete chip->layout()->replaceWidget(chip->name, elided);
    delete chip->name;
    chip->name = elided;
    // This must stay an ElidedLabel: companyName and applyCompany cast it back with static_cast,
    // which checks nothing at run time.
    m_companyLabel = elided;
    block->addWidget(chip);
    column->addWidget(m_expandedHeader);

    // Collapsed: the mark above the expand button.
    m_collapsedHeader = new QWidget(this);
    auto* stack = new QVBoxLayout(m_collapsedHeader);
    stack->setContentsMargins(0, 0, 0, 12);
    stack->setSpacing(10);
    stack->addWidget(new AppMark(m_collapsedHeader), 0, Qt::AlignHCenter);
    auto* expand = new SidebarIconButton(AppIcon::ChevronsRight, QStringLiteral("Expand"), m_collapsedHeader);
    expand->setObjectName(QStringLiteral("ExpandButton"));
    expand->onTap = [] { CellContainer::root().set(sidebarCollapsedProvider, false); };
    stack->addWidget(expand, 0, Qt::AlignHCenter);
    column->addWidget(m_collapsedHeader);

    column->addWidget(new Divider(this));
}

// Each group gets both a title and a divider row in the layout. applyCollapsed shows the titles
// when the sidebar is expanded and the divider rows when it is collapsed, so neither has to be
// created or moved later.
void DesktopSidebar::buildGroups(QVBoxLayout* column) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SidebarGroups"));
    scroll->setFrameShape(QFrame::NoFrame);
    styleLook::setNarrowScrollBars(scroll);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    auto* groups = new QVBoxLayout(list);
    groups->setContentsMargins(0, 10, 0, 10);
    groups->setSpacing(2);
    for (const auto& group : sidebarGroups()) {
        auto* title = new QLabel(QString::fromLatin1(group.title).toUpper(), list);
        title->setObjectName(QStringLiteral("GroupTitle"));

        m_groupTitles << title;
        groups->addWidget(title);
        auto* divider = new Divider(list);
        divider->setInset(18);
        m_groupDividers << divider;
        auto* dividerRow = new QWidget(list);
        auto* dl = new QVBoxLayout(dividerRow);
        dl->setContentsMargins(0, 9, 0, 9);
        dl->addWidget(divider);
        // The wrapper row takes the divider's place in the list, so hiding it also removes its 9
        // px margins above and below. With the bare divider in the list, an empty 18 px strip
        // would remain in the expanded look.
        m_groupDividers.last() = dividerRow;
        groups->addWidget(dividerRow);
        for (const auto& item : group.items) {
            auto* tile = new NavTile(item, list);
            const QString path = QString::fromLatin1(item.path);
            // The path is captured by value, as the local variable is gone by the time the tile is
            // tapped.
            tile->onTap = [this, path] { navigate(path, false); };
            m_tiles << tile;
            groups->addWidget(tile);
        }
    }
    // The stretch takes up the spare height, so the tiles stay together at the top in a tall
    // window.
    groups->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

void DesktopSidebar::buildBottomBar(QVBoxLayout* column) {
    column->addWidget(new Divider(this));
    struct Spec {
        AppIcon icon;
        const char* tooltip;
        const char* name;
        std::function<void()> tap;
    };
    const QList<Spec> specs = {
        {AppIcon::Search, "Search", "SearchButton", [this] { navigate(QStringLiteral("/search"), true); }},
        {AppIcon::Sync, "Cloud Sync", "CloudSyncButton", [this] { navigate(QStringLiteral("/cloud-sync"), true); }},
        {AppIcon::Bell, "Notifications", "NotificationsButton", [this] { navigate(QStringLiteral("/notifications"), true); }},
        {AppIcon::Logout, "Sign Out", "SignOutButton", [this] { signOut(); }},
    };
    m_bottomRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_bottomRow);
    row->setContentsMargins(14, 10, 14, 0);
    row->setSpacing(6);
    m_bottomColumn = new QWidget(this);
    auto* stack = new QVBoxLayout(m_bottomColumn);
    stack->setContentsMargins(0, 10, 0, 0);
    stack->setSpacing(8);
    // The same four buttons are made twice, side by side for the expanded look and stacked for the
    // collapsed one, because a widget can sit in only one layout. The casts give the two layouts
    // the common type that the loop needs.
    for (auto* layout : {static_cast<QBoxLayout*>(row), static_cast<QBoxLayout*>(stack)}) {
        QWidget* owner = layout == row ? m_bottomRow : m_bottomColumn;
        for (const auto& s : specs) {
            auto* button = new SidebarIconButton(s.icon, QString::fromLatin1(s.tooltip), owner);
            button->setObjectName(QLatin1String(s.name));
            button->onTap = s.tap;
            // Both bells are collected, so a new count reaches the hidden one too and is already
            // right when the sidebar is collapsed or expanded.
            if (s.icon == AppIcon::Bell) m_bells << button;
            if (layout == row)
                layout->addWidget(button);
            else
                layout->addWidget(button, 0, Qt::AlignHCenter);
        }
    }
    // The stretch pushes the theme button to the far end of the row. It is added to this row only,
    // so the collapsed look has none.
    row->addStretch(1);
    m_themeButton = new SidebarIconButton(AppIcon::Moon, QStringLiteral("Dark mode"), m_bottomRow);
    m_themeButton->setObjectName(QStringLiteral("ThemeButton"));
    m_themeButton->onTap = [] {
        auto& cells = CellContainer::root();
        // The current mode is read at the time of the tap, so a change made elsewhere is
        // respected. The button's own icon is changed by applyTheme.
        cells.notifier(themeModeProvider).toggle(!cells.read(themeModeProvider));
    };
    row->addWidget(m_themeButton);
    column->addWidget(m_bottomRow);
    column->addWidget(m_bottomColumn);
}

// A tile stays lit on the pages below its path: "/invoices/42" lights "/invoices". The dashboard
// is compared whole, so a longer path that starts with "/dashboard" does not light it.
bool DesktopSidebar::isActive(const QString& entryPath, const QString& currentPath) {
    if (entryPath == QStringLiteral("/dashboard")) return currentPath == entryPath;
    return currentPath.startsWith(entryPath);
}

void DesktopSidebar::setCurrentPath(const QString& path) {
    m_currentPath = path;
    for (auto* tile : m_tiles) tile->setActive(isActive(QString::fromLatin1(tile->item().path), path));
}

// Returns the whole name, even while the label shows a shortened one.
QString DesktopSidebar::companyName() const { return static_cast<ElidedLabel*>(m_companyLabel)->fullText(); }

// The widgets are swapped at once and only the width is animated, so during the slide the sidebar
// already has its final content.
void DesktopSidebar::applyCollapsed(bool collapsed, bool animate) {
    m_collapsed = collapsed;
    m_expandedHeader->setVisible(!collapsed);
    m_collapsedHeader->setVisible(collapsed);
    for (auto* t : m_groupTitles) t->setVisible(!collapsed);
    for (auto* d : m_groupDividers) d->setVisible(collapsed);
    for (auto* tile : m_tiles) tile->setCollapsed(collapsed);
    m_bottomRow->setVisible(!collapsed);
    m_bottomColumn->setVisible(collapsed);
    const int target = collapsed ? collapsedWidth : expandedWidth;
    // A sidebar that is not on screen gets its final width directly, as nobody would see the
    // slide.
    if (animate && isVisible()) {
        m_widthAnimation.stop();
        // Starting from the present width lets a second tap during the slide turn it round from
        // where it is.
        m_widthAnimation.setStartValue(width());
        m_widthAnimation.setEndValue(target);
        m_widthAnimation.start();
    } else {
        setFixedWidth(target);
    }
}

// The label is set before the early return, so a company that is renamed but keeps its id still
// shows its new name.
void DesktopSidebar::applyCompany(const QString& companyId, const QString& name) {
    static_cast<ElidedLabel*>(m_companyLabel)->setFullText(name.isEmpty() ? QStringLiteral("Your Business") : name);
    // The same company with a live subscription needs no new one, and without a company there is
    // nothing to subscribe to. If the id is unchanged but the subscription has ended, the code
    // goes on and listens again.
    if (companyId == m_companyId && (m_unreadSubscription.active() || companyId.isEmpty())) return;
    m_companyId = companyId;
    // The old subscription is cancelled before the new one starts, so a late count of the previous
    // company cannot overwrite the badge.
    m_unreadSubscription.cancel();
    auto setCount = [this](int n) {
        m_unread = n;
        for (auto* bell : m_bells) bell->setBadge(n);
    };
    if (companyId.isEmpty()) {
        setCount(0);
        return;
    }
    // An error, or a count that has not arrived yet, is shown as 0, which means no badge.
    m_unreadSubscription = CellContainer::root().listen(
        unreadNotificationsCountProvider(companyId), this, [setCount](const AsyncValue<int>& v) { setCount(v.hasError() ? 0 : v.valueOr(0)); },
        true);
}

void DesktopSidebar::applyDirection() {
    // The sidebar stays at the window's left edge; only its rows follow the language.
    const bool rtl = isRTL();
    setLayoutDirection(textDirection());
    // The side is worked out here and marked absolute, because setLayoutDirection above would
    // otherwise make Qt mirror the alignment once more.
    const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    for (auto* title : m_groupTitles) {
        title->setAlignment(side);
        // The 24 px indent goes on the side where reading starts, and lines the title up with the
        // tiles' icons, which begin 10 + 14 px in.
        title->setContentsMargins(rtl ? 0 : 24, 12, rtl ? 24 : 0, 4);
    }
    m_companyLabel->setAlignment(side);
    // The pattern matches the object names ProductName and ProductSubtitle, so renaming either
    // label would leave it out here.
    for (QLabel* name : m_expandedHeader->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Product"))))
        name->setAlignment(side);
    for (auto* tile : m_tiles) {
        // The accessible name is stored text and must be set again after a language change; the
        // painted label needs only the repaint.
        tile->setAccessibleName(tile->label());
        tile->update();
    }
}

void DesktopSidebar::applyTheme() {
    const auto& c = NeumorphicTheme::colors();
    const bool dark = NeumorphicTheme::isDark();
    // The button shows the mode that a tap leads to, not the present one: a sun in the dark theme,
    // a moon in the light one.
    m_themeButton->setIcon(dark ? AppIcon::Sun : AppIcon::Moon, dark ? QStringLiteral("Light mode") : QStringLiteral("Dark mode"));
    // Fonts and colours of the labels, each set on the label (no style sheet: the sidebar's
    // labels and tiles are drawn without matching rules at every repaint of the window).
    auto look = [](QLabel* label, const QColor& ink, int pixelSize, QFont::Weight weight, qreal spacing) {
        // The label's own font is the starting point, so a size or spacing of 0 leaves that
        // property as it is. The group titles use this to keep their size.
        QFont f = label->font();
        if (pixelSize > 0) f.setPixelSize(pixelSize);
        f.setWeight(weight);
        if (spacing > 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        label->setFont(f);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ink);
        label->setPalette(p);
    };
    // The labels are told apart by object name, which makes those names part of the styling: a
    // label with another name keeps its default look. Subclasses such as ElidedLabel are found as
    // well.
    for (QLabel* label : findChildren<QLabel*>()) {
        const QString name = label->objectName();
        if (name == QLatin1String("ProductName"))
            look(label, c.textPrimary, 17, QFont::Bold, 0);
        else if (name == QLatin1String("ProductSubtitle"))
            look(label, c.textSecondary, 12, QFont::Normal, 0);
        else if (name == QLatin1String("CompanyName"))
            look(label, dark ? QColor(0xFF8FB0F5) : QColor(0xFF1A56DB), 13, QFont::DemiBold, 0);
        else if (name == QLatin1String("GroupTitle"))
            look(label, withAlpha(c.textSecondary, 0.5), 0, QFont::Bold, 1.2);
    }
    update();
    for (auto* w : findChildren<QWidget*>()) w->update();
}

void DesktopSidebar::paintEvent(QPaintEvent*) {
    const auto& c = NeumorphicTheme::colors();
    QPainter p(this);
    p.fillRect(rect(), c.background);
    // A soft shadow along the right edge, drawn inside the sidebar.
    QLinearGradient edge(width() - 10, 0, width(), 0);
    // The shadow runs over the last 10 px, from fully transparent to its strongest at the edge,
    // and is stronger in the dark theme.
    edge.setColorAt(0, withAlpha(c.darkShadow, 0));
    edge.setColorAt(1, withAlpha(c.darkShadow, NeumorphicTheme::isDark() ? 0.55 : 0.35));
    p.fillRect(QRect(width() - 10, 0, 10, height()), edge);
}

void DesktopSidebar::navigate(const QString& path, bool push) {
    auto router = CellContainer::root().read(routerProvider);
    // A form with unsaved input asks before the sidebar takes the user away from it.
    QPointer<QWidget> from(router->currentPage());
    std::weak_ptr<AppRouter> weak = router;
    // The answer may come later, when the router or the page is already gone. The weak pointer
    // keeps the callback from holding the router alive, and the QPointer becomes null if the page
    // is deleted. If another page is showing by then, the tap is dropped rather than applied to a
    // page it was not meant for.
    whenMayLeave(router->currentPage(), [weak, from, path, push] {
        const auto router = weak.lock();
        if (!router || router->currentPage() != from) return;
        if (push)
            router->push(path);
        else
            router->go(path);
    });
}

void DesktopSidebar::signOut() {
    // A failure of the sign-out must never end the program: it is logged and shown here.
    auto fail = [this](const QString& message) {
        qWarning().noquote() << "[DesktopSidebar] Sign out failed:" << message;
        SnackBar::show(this, QStringLiteral("Sign out failed: ") + message, SnackBar::Kind::Error);
        emit signOutFailed(message);
    };
    QFuture<void> done;
    try {
        // logout() may throw before it returns a future; such a failure is caught here, and one
        // that the future carries is caught in the callback below.
        done = CellContainer::root().read(cloudSyncServiceProvider)->logout();
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    QPointer<DesktopSidebar> self(this);
    whenFinished(done, this, [self, fail](QFuture<void> f) {
        // This test must come first, since fail uses the raw this pointer and may run only while
        // the sidebar exists.
        if (!self) return;
        try {
            // waitForFinished is called for its side effect: it rethrows an exception stored in
            // the future, which would otherwise go unnoticed.
            f.waitForFinished();
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
            return;
        } catch (...) {
            fail(QStringLiteral("unknown error"));
            return;
        }
        // Reached only after a sign-out without an exception: the sync status is invalidated
        // before the login page opens, so the state of the ended session is not kept.
        CellContainer::root().invalidate(cloudSyncStatusProvider);
        self->navigate(QStringLiteral("/desktop-login"), false);
    });
}

}  // namespace kesto
