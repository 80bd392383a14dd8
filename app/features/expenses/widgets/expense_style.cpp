#include "features/expenses/widgets/expense_style.h"

#include "core/theme/accent_colors.h"
#include "shared/widgets/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <initializer_list>

namespace kesto {

namespace {

bool hasAny(const QString& lower, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (lower.contains(QLatin1String(w))) return true;
    return false;
}

QPainterPath line(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath arc(qreal cx, qreal cy, qreal r, qreal start, qreal sweep) {
    QPainterPath path;
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    return path;
}

// Outlines on the 24 x 24 grid of the application's icons.
QList<QPainterPath> outline(ExpenseIcon icon) {
    switch (icon) {
    case ExpenseIcon::Bolt:
        return {line({{13.5, 2.5}, {5.5, 13.5}, {11.5, 13.5}, {10.5, 21.5}, {18.5, 10.5}, {12.5, 10.5}, {13.5, 2.5}})};
    case ExpenseIcon::Wifi:
        return {arc(12, 19, 15, 50, 80), arc(12, 19, 10, 50, 80), arc(12, 19, 5, 50, 80), ellipse(12, 19, 0.8, 0.8)};
    case ExpenseIcon::WaterDrop: {
        QPainterPath drop;
        drop.moveTo(12, 2.8);
        drop.cubicTo(12, 2.8, 5, 11, 5, 15);
        drop.cubicTo(5, 19, 8.2, 21.5, 12, 21.5);
        drop.cubicTo(15.8, 21.5, 19, 19, 19, 15);
        drop.cubicTo(19, 11, 12, 2.8, 12, 2.8);
        return {drop};
    }
    case ExpenseIcon::Flame: {
        QPainterPath flame;
        flame.moveTo(12, 21.5);
        flame.cubicTo(7.5, 21.5, 5, 18.5, 5, 15);
        flame.cubicTo(5, 10.5, 9.5, 8.5, 11, 2.5);
        flame.cubicTo(14, 5.5, 19, 10, 19, 15);
        flame.cubicTo(19, 18.5, 16.5, 21.5, 12, 21.5);
        QPainterPath inner;
        inner.moveTo(12, 21.5);
        inner.cubicTo(10, 21.5, 9, 20, 9, 18.3);
        inner.cubicTo(9, 16.3, 11, 15, 12, 12.8);
        inner.cubicTo(13.5, 14.5, 15, 16.3, 15, 18.3);
        inner.cubicTo(15, 20, 14, 21.5, 12, 21.5);
        return {flame, inner};
    }
    case ExpenseIcon::Phone:
        return {rounded(7, 2.5, 10, 19, 2), line({{10.5, 18.5}, {13.5, 18.5}})};
    case ExpenseIcon::StorageBox:
        return {rounded(3, 4, 18, 5, 1), line({{4.5, 9}, {4.5, 20}, {19.5, 20}, {19.5, 9}}), line({{10, 12.5}, {14, 12.5}})};
    case ExpenseIcon::Printer:
        return {line({{7, 8}, {7, 3.5}, {17, 3.5}, {17, 8}}), rounded(3, 8, 18, 9, 1.5), rounded(7, 13.5, 10, 7, 0.5),
                line({{17, 11}, {18, 11}})};
    case ExpenseIcon::Restaurant:
        return {line({{6, 2.5}, {6, 8}}), line({{9, 2.5}, {9, 8}}), line({{12, 2.5}, {12, 8}}),
                line({{6, 8}, {12, 8}}), line({{9, 8}, {9, 21.5}}),
                line({{17.5, 21.5}, {17.5, 2.5}, {15, 6}, {15, 13}, {17.5, 13}})};
    case ExpenseIcon::Car:
        return {line({{3.5, 12}, {5.5, 6}, {18.5, 6}, {20.5, 12}}), rounded(2.5, 12, 19, 6, 1.5),
                line({{5, 18}, {5, 20.5}, {7.5, 20.5}, {7.5, 18}}), line({{16.5, 18}, {16.5, 20.5}, {19, 20.5}, {19, 18}}),
                ellipse(7, 15, 1, 1), ellipse(17, 15, 1, 1)};
    case ExpenseIcon::CarRepair:
        return {line({{3.5, 14}, {5, 9.5}, {15, 9.5}, {16.5, 14}}), rounded(2.5, 14, 15, 4.5, 1.2),
                line({{4.5, 18.5}, {4.5, 20.5}, {6.5, 20.5}, {6.5, 18.5}}), line({{13.5, 18.5}, {13.5, 20.5}, {15.5, 20.5}, {15.5, 18.5}}),
                arc(18.5, 5.5, 3, -60, 300), line({{18.5, 8.5}, {18.5, 12}})};
    case ExpenseIcon::Megaphone:
        return {line({{3.5, 9.5}, {3.5, 14.5}, {8, 14.5}, {17, 19.5}, {17, 4.5}, {8, 9.5}, {3.5, 9.5}}),
                line({{8, 14.5}, {9.5, 20.5}, {12, 20.5}, {11, 16}}), arc(17, 12, 3.5, -60, 120)};
    case ExpenseIcon::Wrench:
        return {line({{14.5, 3.5}, {12.5, 6}, {13, 9}, {3.5, 18.5}, {5.5, 20.5}, {15, 11}, {18, 11.5}, {20.5, 9.5},
                      {19.5, 6.5}, {17.5, 8.5}, {15.5, 8.5}, {15.5, 6.5}, {17.5, 4.5}, {14.5, 3.5}})};
    case ExpenseIcon::Cleaning:
        return {line({{10, 2.5}, {14, 2.5}, {14, 10}, {10, 10}, {10, 2.5}}), line({{6, 10}, {18, 10}, {19, 14}, {5, 14}, {6, 10}}),
                line({{5, 14}, {4, 21.5}, {20, 21.5}, {19, 14}}), line({{9, 21.5}, {9.5, 17}}), line({{12, 21.5}, {12, 17}}),
                line({{15, 21.5}, {14.5, 17}})};
    case ExpenseIcon::Shield:
        return {line({{12, 2.5}, {19.5, 5.5}, {19.5, 11}, {18, 16}, {12, 21.5}, {6, 16}, {4.5, 11}, {4.5, 5.5}, {12, 2.5}})};
    case ExpenseIcon::ShieldCheck:
        return {line({{12, 2.5}, {19.5, 5.5}, {19.5, 11}, {18, 16}, {12, 21.5}, {6, 16}, {4.5, 11}, {4.5, 5.5}, {12, 2.5}}),
                line({{8.5, 12}, {11, 14.5}, {15.5, 9.5}})};
    case ExpenseIcon::Clipboard:
        return {rounded(5, 4.5, 14, 17, 1.5), rounded(9, 2.5, 6, 3.5, 1), line({{8.5, 10.5}, {15.5, 10.5}}),
                line({{8.5, 14}, {15.5, 14}}), line({{8.5, 17.5}, {13, 17.5}})};
    case ExpenseIcon::Plane:
        return {line({{12, 2.5}, {13.2, 3.8}, {13.2, 9.5}, {21, 14}, {21, 15.5}, {13.2, 13}, {13.2, 18}, {15.5, 20},
                      {15.5, 21.2}, {12, 20.2}, {8.5, 21.2}, {8.5, 20}, {10.8, 18}, {10.8, 13}, {3, 15.5}, {3, 14},
                      {10.8, 9.5}, {10.8, 3.8}, {12, 2.5}})};
    case ExpenseIcon::Calendar:
        return {rounded(3.5, 5, 17, 15.5, 2), line({{3.5, 9.5}, {20.5, 9.5}}), line({{8, 3}, {8, 6.5}}), line({{16, 3}, {16, 6.5}}),
                ellipse(8.5, 13.5, 0.6, 0.6), ellipse(12, 13.5, 0.6, 0.6), ellipse(15.5, 13.5, 0.6, 0.6), ellipse(8.5, 17, 0.6, 0.6)};
    case ExpenseIcon::Info:
        return {ellipse(12, 12, 9, 9), line({{12, 11}, {12, 16.5}}), ellipse(12, 7.8, 0.5, 0.5)};
    case ExpenseIcon::Notes:
        return {rounded(4.5, 3, 15, 18, 2), line({{8, 8}, {16, 8}}), line({{8, 12}, {16, 12}}), line({{8, 16}, {13, 16}})};
    case ExpenseIcon::Payment:
        return {rounded(2.5, 5.5, 19, 13, 2), line({{2.5, 9.5}, {21.5, 9.5}}), line({{6, 14.5}, {10, 14.5}})};
    case ExpenseIcon::Dots:
        return {ellipse(5.5, 12, 1.6, 1.6), ellipse(12, 12, 1.6, 1.6), ellipse(18.5, 12, 1.6, 1.6)};
    default:
        return {};
    }
}

std::optional<AppIcon> sharedIcon(ExpenseIcon icon) {
    switch (icon) {
    case ExpenseIcon::House: return AppIcon::House;
    case ExpenseIcon::People: return AppIcon::People;
    case ExpenseIcon::Bank: return AppIcon::Bank;
    case ExpenseIcon::Cart: return AppIcon::Cart;
    case ExpenseIcon::Receipt: return AppIcon::Receipt;
    default: return std::nullopt;
    }
}

}  // namespace

ExpenseIcon getExpenseIcon(const QString& name) {
    const QString n = name.toLower();
    if (hasAny(n, {"electric"})) return ExpenseIcon::Bolt;
    if (hasAny(n, {"internet", "wifi", "broadband"})) return ExpenseIcon::Wifi;
    if (hasAny(n, {"water"})) return ExpenseIcon::WaterDrop;
    if (hasAny(n, {"gas bill"})) return ExpenseIcon::Flame;
    if (hasAny(n, {"gas"}) && !hasAny(n, {"fuel"})) return ExpenseIcon::Flame;
    if (hasAny(n, {"telephone", "mobile", "phone"})) return ExpenseIcon::Phone;
    if (hasAny(n, {"rent"})) return ExpenseIcon::House;
    if (hasAny(n, {"office supplies"})) return ExpenseIcon::StorageBox;
    if (hasAny(n, {"printing", "stationery"})) return ExpenseIcon::Printer;
    if (hasAny(n, {"salary", "wage", "salaries"})) return ExpenseIcon::People;
    if (hasAny(n, {"staff meal", "food", "beverage"})) return ExpenseIcon::Restaurant;
    if (hasAny(n, {"transport", "fuel"})) return ExpenseIcon::Car;
    if (hasAny(n, {"vehicle"})) return ExpenseIcon::CarRepair;
    if (hasAny(n, {"advertis", "marketing"})) return ExpenseIcon::Megaphone;
    if (hasAny(n, {"repair", "maintenance"})) return ExpenseIcon::Wrench;
    if (hasAny(n, {"cleaning"})) return ExpenseIcon::Cleaning;
    if (hasAny(n, {"security"})) return ExpenseIcon::Shield;
    if (hasAny(n, {"insurance"})) return ExpenseIcon::ShieldCheck;
    if (hasAny(n, {"professional", "legal", "accounti"})) return ExpenseIcon::Clipboard;
    if (hasAny(n, {"bank", "charge", "fee"})) return ExpenseIcon::Bank;
    if (hasAny(n, {"cost of goods", "cogs"})) return ExpenseIcon::Cart;
    if (hasAny(n, {"travel", "accommodation"})) return ExpenseIcon::Plane;
    if (hasAny(n, {"miscellaneous"})) return ExpenseIcon::Dots;
    return ExpenseIcon::Receipt;
}

QColor getExpenseColor(const QString& name) {
    const QString n = name.toLower();
    if (hasAny(n, {"electric"})) return AccentColors::amber700();
    if (hasAny(n, {"internet", "wifi"})) return AccentColors::blue600();
    if (hasAny(n, {"water"})) return AccentColors::cyan600();
    if (hasAny(n, {"gas"})) return AccentColors::orange700();
    if (hasAny(n, {"telephone", "mobile", "phone"})) return AccentColors::indigo500();
    if (hasAny(n, {"rent"})) return AccentColors::brown500();
    if (hasAny(n, {"office", "stationery", "printing"})) return AccentColors::blueGrey500();
    if (hasAny(n, {"salary", "wage"})) return AccentColors::green600();
    if (hasAny(n, {"meal", "food", "beverage"})) return AccentColors::deepOrange400();
    if (hasAny(n, {"transport", "fuel", "vehicle"})) return AccentColors::teal500();
    if (hasAny(n, {"advertis", "marketing"})) return AccentColors::purple500();
    if (hasAny(n, {"repair", "maintenance"})) return AccentColors::grey600();
    if (hasAny(n, {"cleaning"})) return AccentColors::lightBlue500();
    if (hasAny(n, {"security"})) return AccentColors::red700();
    if (hasAny(n, {"insurance"})) return AccentColors::deepPurple400();
    if (hasAny(n, {"professional", "legal"})) return AccentColors::indigo700();
    if (hasAny(n, {"bank", "charge", "fee"})) return AccentColors::blueGrey700();
    if (hasAny(n, {"travel"})) return AccentColors::cyan800();
    if (hasAny(n, {"cost of goods"})) return AccentColors::red600();
    return AccentColors::grey600();
}

void paintExpenseIcon(QPainter& painter, ExpenseIcon icon, const QRectF& box, const QColor& color) {
    if (const auto shared = sharedIcon(icon)) {
        paintAppIcon(painter, *shared, box, color);
        return;
    }
    const qreal side = std::min(box.width(), box.height());
    const qreal scale = side / 24.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(scale, scale);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath& path : outline(icon)) painter.drawPath(path);
    painter.restore();
}

QPixmap expenseIconPixmap(ExpenseIcon icon, const QColor& color, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintExpenseIcon(p, icon, QRectF(0, 0, size, size), color);
    return pixmap;
}

ExpenseBadge::ExpenseBadge(const QString& categoryName, int diameter, qreal tint, QWidget* parent)
    : QWidget(parent), m_icon(getExpenseIcon(categoryName)), m_color(getExpenseColor(categoryName)), m_tint(tint) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ExpenseBadge::setTint(qreal tint) {
    m_tint = tint;
    update();
}

void ExpenseBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(m_tint);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(rect());
    const qreal inset = width() * 0.25;
    paintExpenseIcon(p, m_icon, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_color);
}

}  // namespace kesto
