/*
 * Checks how an expense category name is turned into an icon and a colour, and that the icons can
 * be told apart once drawn. Two tests run tables of names through getExpenseIcon and
 * getExpenseColor, since the two lookups disagree for some names and have to be pinned separately.
 * The third paints every icon value up to Payment into a small image and works on the pixels
 * alone. The tests share no state, so they can run in any order.
 */
#include "features/expenses/widgets/expense_style.h"

#include "core/theme/accent_colors.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// Every keyword of both tables, in their order, and the names where the two tables or the
// order of rules decide differently from a first guess.
TEST(ExpenseStyleTest, IconsFollowTheFirstMatchingKeyword) {
    // Some neighbouring rows pin the order of the rules. "Gas" gives the flame and "Gas and fuel"
    // the car, yet "Gas Bill (Fuel)" stays a flame, so reordering the rules can break one of the
    // three while the others pass. "Office Chairs" shows that "office" alone selects no icon of
    // its own: it gets the receipt, as do "Expense" and the empty name.
    const std::pair<const char*, ExpenseIcon> cases[] = {
        {"Electricity Bill", ExpenseIcon::Bolt}, {"Internet Bill", ExpenseIcon::Wifi}, {"WiFi", ExpenseIcon::Wifi},
        {"Broadband", ExpenseIcon::Wifi}, {"Water Bill", ExpenseIcon::WaterDrop}, {"Gas Bill", ExpenseIcon::Flame},
        {"Gas Bill (Fuel)", ExpenseIcon::Flame}, {"Gas", ExpenseIcon::Flame}, {"Gas and fuel", ExpenseIcon::Car},
        {"Telephone & Mobile", ExpenseIcon::Phone}, {"Phone", ExpenseIcon::Phone}, {"Rent Expense", ExpenseIcon::House},
        {"Office Supplies", ExpenseIcon::StorageBox}, {"Office Chairs", ExpenseIcon::Receipt},
        {"Printing & Stationery", ExpenseIcon::Printer}, {"Stationery", ExpenseIcon::Printer},
        {"Salaries & Wages", ExpenseIcon::People}, {"Staff Salaries", ExpenseIcon::People}, {"Salary", ExpenseIcon::People},
        {"Staff Meals", ExpenseIcon::Restaurant}, {"Food & Beverages", ExpenseIcon::Restaurant},
        {"Transportation & Fuel", ExpenseIcon::Car}, {"Vehicle Fuel", ExpenseIcon::Car},
        {"Vehicle Maintenance", ExpenseIcon::CarRepair}, {"Advertising & Marketing", ExpenseIcon::Megaphone},
        {"Repairs & Maintenance", ExpenseIcon::Wrench}, {"Cleaning Services", ExpenseIcon::Cleaning},
        {"Security Services", ExpenseIcon::Shield}, {"Insurance Premium", ExpenseIcon::ShieldCheck},
        {"Professional Fees", ExpenseIcon::Clipboard}, {"Legal", ExpenseIcon::Clipboard}, {"Accounting", ExpenseIcon::Clipboard},
        {"Bank Charges & Fees", ExpenseIcon::Bank}, {"Late fee", ExpenseIcon::Bank},
        {"Cost of Goods Sold", ExpenseIcon::Cart}, {"COGS", ExpenseIcon::Cart},
        {"Travel & Accommodation", ExpenseIcon::Plane}, {"Miscellaneous Expense", ExpenseIcon::Dots},
        {"Expense", ExpenseIcon::Receipt}, {"", ExpenseIcon::Receipt},
        // Earlier rules win: "rent" inside "Current", "water" before "bill".
        {"Current account charges", ExpenseIcon::House},
    };
    for (const auto& [name, icon] : cases) EXPECT_EQ(getExpenseIcon(QString::fromUtf8(name)), icon) << name;
}

TEST(ExpenseStyleTest, ColoursFollowTheirOwnTable) {
    // The same name may have a specific icon and still get the plain grey here: "Broadband",
    // "Staff Salaries", "Accounting" and "COGS" are all grey600. The reverse happens too, as
    // "Office Chairs" has the receipt icon but a blue-grey colour. Adding a keyword to one lookup
    // therefore doesn't imply a change in the other.
    const std::pair<const char*, QColor> cases[] = {
        {"Electricity Bill", AccentColors::amber700()}, {"Internet Bill", AccentColors::blue600()},
        {"Broadband", AccentColors::grey600()}, {"Water Bill", AccentColors::cyan600()},
        {"Gas Bill (Fuel)", AccentColors::orange700()}, {"Telephone & Mobile", AccentColors::indigo500()},
        {"Rent Expense", AccentColors::brown500()}, {"Office Chairs", AccentColors::blueGrey500()},
        {"Printing & Stationery", AccentColors::blueGrey500()}, {"Salaries & Wages", AccentColors::green600()},
        {"Staff Salaries", AccentColors::grey600()}, {"Staff Meals", AccentColors::deepOrange400()},
        {"Food & Beverages", AccentColors::deepOrange400()}, {"Vehicle Fuel", AccentColors::teal500()},
        {"Vehicle Maintenance", AccentColors::teal500()}, {"Advertising & Marketing", AccentColors::purple500()},
        {"Repairs & Maintenance", AccentColors::grey600()}, {"Cleaning Services", AccentColors::lightBlue500()},
        {"Security Services", AccentColors::red700()}, {"Insurance Premium", AccentColors::deepPurple400()},
        {"Professional Fees", AccentColors::indigo700()}, {"Accounting", AccentColors::grey600()},
        {"Bank Charges & Fees", AccentColors::blueGrey700()}, {"Travel & Accommodation", AccentColors::cyan800()},
        {"Cost of Goods Sold", AccentColors::red600()}, {"COGS", AccentColors::grey600()}, {"Expense", AccentColors::grey600()},
    };
    for (const auto& [name, colour] : cases) EXPECT_EQ(getExpenseColor(QString::fromUtf8(name)), colour) << name;
    // The shades the palette names.
    EXPECT_EQ(AccentColors::amber700(), QColor(0xFFFFA000));
    // The literals are in 0xAARRGGBB order, so this one is red 0, green 150, blue 136.
    EXPECT_EQ(AccentColors::teal500(), QColor(0xFF009688));
    EXPECT_EQ(AccentColors::grey600(), QColor(0xFF757575));
}

// Each icon draws something in its colour, and no two category icons look the same.
TEST(ExpenseStyleTest, EveryIconPaintsADistinctShape) {
    QList<QImage> seen;
    // The loop casts integers to the enum, so it needs values without gaps and Payment as the last
    // one. An icon added after Payment would not be painted or compared here.
    for (int i = 0; i <= static_cast<int>(ExpenseIcon::Payment); ++i) {
        QImage image(48, 48, QImage::Format_ARGB32);
        // A new QImage has undefined contents. Without the fill, leftover pixels could count as
        // ink or make two equal icons look different.
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintExpenseIcon(p, static_cast<ExpenseIcon>(i), QRectF(0, 0, 48, 48), Qt::red);
        // Painting has to be finished before the pixels are read and the image is copied into the
        // list.
        p.end();
        int inked = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) inked += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(inked, 20) << "icon " << i;
        // All icons are painted in the same red at the same size, so only the shape can make the
        // images differ. Comparing before the append keeps an icon from being compared with
        // itself, and each pair is compared once.
        for (const QImage& other : seen) EXPECT_NE(other, image) << "icon " << i;
        seen.append(image);
    }
}

}  // namespace
}  // namespace kesto
