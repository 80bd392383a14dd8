/*
 * Chooses an icon and a colour for an expense category from words found in its name, and paints
 * the icon. getExpenseIcon and getExpenseColor each go down a list of tests where the first hit
 * wins, so the order of the tests matters as much as their words. paintExpenseIcon takes an icon
 * from the application's shared set when sharedIcon knows it, and otherwise strokes the paths from
 * outline. The pixmap and the badge both paint through it, so a change there shows in both.
 */
#include "features/expenses/widgets/expense_style.h"

#include "core/theme/accent_colors.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/icon_paths.h"

#include <QPainter>
#include <initializer_list>

namespace kesto {

namespace {

// Finds the words anywhere in the text, even inside longer words. The text must already be in
// lower case, and so must the words, or they never match.
bool hasAny(const QString& lower, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (lower.contains(QLatin1String(w))) return true;
    return false;
}

using namespace iconPaths;

// Outlines on the 24 x 24 grid of the application's icons.
QList<QPainterPath> outline(ExpenseIcon icon) {
    switch (icon) {
    case ExpenseIcon::Bolt:
        // The first point is repeated at the end to close the outline; other closed polylines here
        // do the same.
        return {polyline({{13.5, 2.5}, {5.5, 13.5}, {11.5, 13.5}, {10.5, 21.5}, {18.5, 10.5}, {12.5, 10.5}, {13.5, 2.5}})};
    case ExpenseIcon::Wifi:
        // Three arcs around one centre at (12, 19), with radii 15, 10 and 5. Each runs 80 degrees
        // from 50 to 130, so it is centred on straight up, and the small ellipse marks the centre.
        return {arc(12, 19, 15, 50, 80), arc(12, 19, 10, 50, 80), arc(12, 19, 5, 50, 80), ellipse(12, 19, 0.8, 0.8)};
    case ExpenseIcon::WaterDrop: {
        // Each group holds two control points and an end point. The first and last groups have a
        // control point on the tip at (12, 2.8), which makes it sharp, while the bottom is round.
        QPainterPath drop = curves({12, 2.8}, {{{12, 2.8}, {5, 11}, {5, 15}},
                                               {{5, 19}, {8.2, 21.5}, {12, 21.5}},
                                               {{15.8, 21.5}, {19, 19}, {19, 15}},
                                               {{19, 11}, {12, 2.8}, {12, 2.8}}});
        return {drop};
    }
    case ExpenseIcon::Flame: {
        QPainterPath flame = curves({12, 21.5}, {{{7.5, 21.5}, {5, 18.5}, {5, 15}},
                                                 {{5, 10.5}, {9.5, 8.5}, {11, 2.5}},
                                                 {{14, 5.5}, {19, 10}, {19, 15}},
                                                 {{19, 18.5}, {16.5, 21.5}, {12, 21.5}}});
        // The inner flame starts and ends at the same base point as the outer one, (12, 21.5), so
        // the two meet at the bottom.
        QPainterPath inner = curves({12, 21.5}, {{{10, 21.5}, {9, 20}, {9, 18.3}},
                                                 {{9, 16.3}, {11, 15}, {12, 12.8}},
                                                 {{13.5, 14.5}, {15, 16.3}, {15, 18.3}},
                                                 {{15, 20}, {14, 21.5}, {12, 21.5}}});
        return {flame, inner};
    }
    case ExpenseIcon::Phone:
        return {roundedRect(7, 2.5, 10, 19, 2), polyline({{10.5, 18.5}, {13.5, 18.5}})};
    case ExpenseIcon::StorageBox:
        // The lid covers y 4 to 9, and the box below is left open at the top because the lid's
        // lower edge closes it.
        return {roundedRect(3, 4, 18, 5, 1), polyline({{4.5, 9}, {4.5, 20}, {19.5, 20}, {19.5, 9}}), polyline({{10, 12.5}, {14, 12.5}})};
    case ExpenseIcon::Printer:
        // The sheet is open at y 8, where the top edge of the printer's body completes it.
        return {polyline({{7, 8}, {7, 3.5}, {17, 3.5}, {17, 8}}), roundedRect(3, 8, 18, 9, 1.5), roundedRect(7, 13.5, 10, 7, 0.5),
                polyline({{17, 11}, {18, 11}})};
    case ExpenseIcon::Restaurant:
        return {polyline({{6, 2.5}, {6, 8}}), polyline({{9, 2.5}, {9, 8}}), polyline({{12, 2.5}, {12, 8}}),
                polyline({{6, 8}, {12, 8}}), polyline({{9, 8}, {9, 21.5}}),
                polyline({{17.5, 21.5}, {17.5, 2.5}, {15, 6}, {15, 13}, {17.5, 13}})};
    case ExpenseIcon::Car:
        // The body ends at y 18 (12 plus a height of 6), and the wheels hang from that line as
        // open shapes.
        return {polyline({{3.5, 12}, {5.5, 6}, {18.5, 6}, {20.5, 12}}), roundedRect(2.5, 12, 19, 6, 1.5),
                polyline({{5, 18}, {5, 20.5}, {7.5, 20.5}, {7.5, 18}}), polyline({{16.5, 18}, {16.5, 20.5}, {19, 20.5}, {19, 18}}),
                ellipse(7, 15, 1, 1), ellipse(17, 15, 1, 1)};
    case ExpenseIcon::CarRepair:
        // The car is smaller and lower than the plain one, which leaves the upper right corner
        // free for the spanner. Its head is an arc of 300 degrees with the gap at the bottom,
        // where the handle starts at y 8.5.
        return {polyline({{3.5, 14}, {5, 9.5}, {15, 9.5}, {16.5, 14}}), roundedRect(2.5, 14, 15, 4.5, 1.2),
                polyline({{4.5, 18.5}, {4.5, 20.5}, {6.5, 20.5}, {6.5, 18.5}}), polyline({{13.5, 18.5}, {13.5, 20.5}, {15.5, 20.5}, {15.5, 18.5}}),
                arc(18.5, 5.5, 3, -60, 300), polyline({{18.5, 8.5}, {18.5, 12}})};
    case ExpenseIcon::Megaphone:
        // The arc runs from -60 to 60 degrees, so it bulges to the right, away from the wide end
        // of the horn at x 17.
        return {polyline({{3.5, 9.5}, {3.5, 14.5}, {8, 14.5}, {17, 19.5}, {17, 4.5}, {8, 9.5}, {3.5, 9.5}}),
                polyline({{8, 14.5}, {9.5, 20.5}, {12, 20.5}, {11, 16}}), arc(17, 12, 3.5, -60, 120)};
    case ExpenseIcon::Wrench:
        return {polyline({{14.5, 3.5}, {12.5, 6}, {13, 9}, {3.5, 18.5}, {5.5, 20.5}, {15, 11}, {18, 11.5}, {20.5, 9.5},
                      {19.5, 6.5}, {17.5, 8.5}, {15.5, 8.5}, {15.5, 6.5}, {17.5, 4.5}, {14.5, 3.5}})};
    case ExpenseIcon::Cleaning:
        return {polyline({{10, 2.5}, {14, 2.5}, {14, 10}, {10, 10}, {10, 2.5}}), polyline({{6, 10}, {18, 10}, {19, 14}, {5, 14}, {6, 10}}),
                polyline({{5, 14}, {4, 21.5}, {20, 21.5}, {19, 14}}), polyline({{9, 21.5}, {9.5, 17}}), polyline({{12, 21.5}, {12, 17}}),
                polyline({{15, 21.5}, {14.5, 17}})};
    case ExpenseIcon::Shield:
        return {polyline({{12, 2.5}, {19.5, 5.5}, {19.5, 11}, {18, 16}, {12, 21.5}, {6, 16}, {4.5, 11}, {4.5, 5.5}, {12, 2.5}})};
    case ExpenseIcon::ShieldCheck:
        // The same shield as the plain one with a tick added; the points are written out twice, so
        // a change of shape has to be made in both.
        return {polyline({{12, 2.5}, {19.5, 5.5}, {19.5, 11}, {18, 16}, {12, 21.5}, {6, 16}, {4.5, 11}, {4.5, 5.5}, {12, 2.5}}),
                polyline({{8.5, 12}, {11, 14.5}, {15.5, 9.5}})};
    case ExpenseIcon::Clipboard:
        // The clip reaches from y 2.5 to 6 and so overlaps the top edge of the board at 4.5.
        return {roundedRect(5, 4.5, 14, 17, 1.5), roundedRect(9, 2.5, 6, 3.5, 1), polyline({{8.5, 10.5}, {15.5, 10.5}}),
                polyline({{8.5, 14}, {15.5, 14}}), polyline({{8.5, 17.5}, {13, 17.5}})};
    case ExpenseIcon::Plane:
        return {polyline({{12, 2.5}, {13.2, 3.8}, {13.2, 9.5}, {21, 14}, {21, 15.5}, {13.2, 13}, {13.2, 18}, {15.5, 20},
                      {15.5, 21.2}, {12, 20.2}, {8.5, 21.2}, {8.5, 20}, {10.8, 18}, {10.8, 13}, {3, 15.5}, {3, 14},
                      {10.8, 9.5}, {10.8, 3.8}, {12, 2.5}})};
    case ExpenseIcon::Calendar:
        // The two rings run from y 3 to 6.5, across the page's top edge at 5, and the line at 9.5
        // sets off the header from the days.
        return {roundedRect(3.5, 5, 17, 15.5, 2), polyline({{3.5, 9.5}, {20.5, 9.5}}), polyline({{8, 3}, {8, 6.5}}), polyline({{16, 3}, {16, 6.5}}),
                ellipse(8.5, 13.5, 0.6, 0.6), ellipse(12, 13.5, 0.6, 0.6), ellipse(15.5, 13.5, 0.6, 0.6), ellipse(8.5, 17, 0.6, 0.6)};
    case ExpenseIcon::Info:
        return {ellipse(12, 12, 9, 9), polyline({{12, 11}, {12, 16.5}}), ellipse(12, 7.8, 0.5, 0.5)};
    case ExpenseIcon::Notes:
        return {roundedRect(4.5, 3, 15, 18, 2), polyline({{8, 8}, {16, 8}}), polyline({{8, 12}, {16, 12}}), polyline({{8, 16}, {13, 16}})};
    case ExpenseIcon::Payment:
        return {roundedRect(2.5, 5.5, 19, 13, 2), polyline({{2.5, 9.5}, {21.5, 9.5}}), polyline({{6, 14.5}, {10, 14.5}})};
    case ExpenseIcon::Dots:
        return {ellipse(5.5, 12, 1.6, 1.6), ellipse(12, 12, 1.6, 1.6), ellipse(18.5, 12, 1.6, 1.6)};
    default:
        // Reached by the icons that sharedIcon covers, which paintExpenseIcon handles before it
        // asks for an outline. A new icon needs an entry in one of the two functions, or it has no
        // paths to draw.
        return {};
    }
}

// An icon listed here is painted from the shared set even if outline also has a case for it.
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

// Narrower or more telling words are tested before general ones. Case is ignored, and a name that
// matches several tests gets the first: "Water and Electricity" gives Bolt.
ExpenseIcon getExpenseIcon(const QString& name) {
    const QString n = name.toLower();
    if (hasAny(n, {"electric"})) return ExpenseIcon::Bolt;
    if (hasAny(n, {"internet", "wifi", "broadband"})) return ExpenseIcon::Wifi;
    if (hasAny(n, {"water"})) return ExpenseIcon::WaterDrop;
    // Tested apart from plain "gas" so that a gas bill keeps the flame even when its name also
    // mentions fuel.
    if (hasAny(n, {"gas bill"})) return ExpenseIcon::Flame;
    // A name with both "gas" and "fuel" passes this test by and gets the car further down, unless
    // an earlier word claims it.
    if (hasAny(n, {"gas"}) && !hasAny(n, {"fuel"})) return ExpenseIcon::Flame;
    if (hasAny(n, {"telephone", "mobile", "phone"})) return ExpenseIcon::Phone;
    // Comes before the office tests, so "Office Rent" gets the house.
    if (hasAny(n, {"rent"})) return ExpenseIcon::House;
    if (hasAny(n, {"office supplies"})) return ExpenseIcon::StorageBox;
    if (hasAny(n, {"printing", "stationery"})) return ExpenseIcon::Printer;
    if (hasAny(n, {"salary", "wage", "salaries"})) return ExpenseIcon::People;
    if (hasAny(n, {"staff meal", "food", "beverage"})) return ExpenseIcon::Restaurant;
    if (hasAny(n, {"transport", "fuel"})) return ExpenseIcon::Car;
    // Stands after fuel and before repair: "Vehicle Fuel" is a plain car, while "Vehicle Repair"
    // gets the car with a spanner and not the wrench.
    if (hasAny(n, {"vehicle"})) return ExpenseIcon::CarRepair;
    if (hasAny(n, {"advertis", "marketing"})) return ExpenseIcon::Megaphone;
    if (hasAny(n, {"repair", "maintenance"})) return ExpenseIcon::Wrench;
    if (hasAny(n, {"cleaning"})) return ExpenseIcon::Cleaning;
    if (hasAny(n, {"security"})) return ExpenseIcon::Shield;
    if (hasAny(n, {"insurance"})) return ExpenseIcon::ShieldCheck;
    // The stem "accounti" finds "accounting" but not "accounts". The test comes before the one for
    // fees, so "Professional Fees" gets the clipboard and not the bank.
    if (hasAny(n, {"professional", "legal", "accounti"})) return ExpenseIcon::Clipboard;
    if (hasAny(n, {"bank", "charge", "fee"})) return ExpenseIcon::Bank;
    if (hasAny(n, {"cost of goods", "cogs"})) return ExpenseIcon::Cart;
    if (hasAny(n, {"travel", "accommodation"})) return ExpenseIcon::Plane;
    if (hasAny(n, {"miscellaneous"})) return ExpenseIcon::Dots;
    // Any name without a known word, an empty one included, gets the receipt.
    return ExpenseIcon::Receipt;
}

// Has its own list of tests, separate from the icons, so a new category word usually has to be
// added to both. Some groups are wider here: printing and office supplies have different icons but
// one colour.
QColor getExpenseColor(const QString& name) {
    const QString n = name.toLower();
    if (hasAny(n, {"electric"})) return AccentColors::amber700();
    if (hasAny(n, {"internet", "wifi"})) return AccentColors::blue600();
    if (hasAny(n, {"water"})) return AccentColors::cyan600();
    if (hasAny(n, {"gas"})) return AccentColors::orange700();
    if (hasAny(n, {"telephone", "mobile", "phone"})) return AccentColors::indigo500();
    // As with the icons, rent is tested before "office", so "Office Rent" is brown and not
    // blue-grey.
    if (hasAny(n, {"rent"})) return AccentColors::brown500();
    if (hasAny(n, {"office", "stationery", "printing"})) return AccentColors::blueGrey500();
    if (hasAny(n, {"salary", "wage"})) return AccentColors::green600();
    if (hasAny(n, {"meal", "food", "beverage"})) return AccentColors::deepOrange400();
    // Vehicle costs share the colour of transport and are tested before repair, so "Vehicle
    // Maintenance" is teal and not grey.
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
    // The fallback is the same grey as for repairs; "Miscellaneous" ends up here, as no test names
    // it.
    return AccentColors::grey600();
}

void paintExpenseIcon(QPainter& painter, ExpenseIcon icon, const QRectF& box, const QColor& color) {
    // The shared set is asked first, because outline has no paths for those icons.
    if (const auto shared = sharedIcon(icon)) {
        paintAppIcon(painter, *shared, box, color);
        return;
    }
    strokeIconPaths(painter, outline(icon), box, color, 1.8, StrokeUnit::Grid);
}

QPixmap expenseIconPixmap(ExpenseIcon icon, const QColor& color, int size, qreal devicePixelRatio) {
    // The pixmap is made in device pixels but painted in logical ones: size 24 at a ratio of 1.5
    // gives 36 by 36 pixels, while the icon's box stays 24 by 24.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap holds undefined pixels, so it is cleared before only the icon's own shapes are
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintExpenseIcon(p, icon, QRectF(0, 0, size, size), color);
    return pixmap;
}

// Colour and icon both come from the name and are worked out once, so a badge does not follow a
// later renaming; callers build a new one.
ExpenseBadge::ExpenseBadge(const QString& categoryName, int diameter, qreal tint, QWidget* parent)
    : IconTile(getExpenseColor(categoryName), diameter, {.glyphShare = 0.5}, parent), m_icon(getExpenseIcon(categoryName)) {
    setRound(true);
    setTint(tint);
    // Mouse events pass through to the widget beneath, so a press that begins on the badge still
    // reaches the tile around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ExpenseBadge::paintGlyph(QPainter& painter, const QRectF& box) const { paintExpenseIcon(painter, m_icon, box, color()); }
// Built from the icon's number in the enum, so badges with the same icon share a key whatever
// their category's name, and different icons never do.
QString ExpenseBadge::glyphKey() const { return QStringLiteral("expense%1").arg(int(m_icon)); }

}  // namespace kesto
