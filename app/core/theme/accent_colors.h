// Named accent colours of the theme beyond its palette: document statuses, money going out
// and the expense categories. Tints meant as a light background soften in the dark theme.
#pragma once

#include <QColor>

namespace kesto {

class AccentColors {
public:
    // Document statuses.
    static QColor paid();       // green
    static QColor sent();       // blue
    static QColor pending();    // orange
    static QColor cancelled();  // muted, readable on either background
    // The identity colour of purchases (bills).
    static QColor purchases();

    // Money spent: the strong red of amounts, the softer red of day totals, the wash behind
    // the total card and behind a tile being swiped away.
    static QColor expense();
    static QColor expenseSoft();
    static QColor expenseWash();
    static QColor expenseSwipe();
    // The notice colour (no bank account yet).
    static QColor notice();
    // The small icons before form sections.
    static QColor sectionIcon();

    // Shades for categories.
    static QColor amber700();
    static QColor blue600();
    static QColor cyan600();
    static QColor orange700();
    static QColor indigo500();
    static QColor brown500();
    static QColor blueGrey500();
    static QColor green600();
    static QColor deepOrange400();
    static QColor teal500();
    static QColor purple500();
    static QColor grey600();
    static QColor lightBlue500();
    static QColor red700();
    static QColor deepPurple400();
    static QColor indigo700();
    static QColor blueGrey700();
    static QColor cyan800();
    static QColor red600();
};

}  // namespace kesto
