// The look of an expense category, found from keywords in its name: an icon and a colour.
// The two rule tables are separate: "Staff Salaries" gets the people icon but the default
// grey, because the colour rule knows "salary" and "wage" only.
#pragma once

#include "shared/widgets/badges.h"

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;

namespace kesto {

enum class ExpenseIcon {
    Bolt, Wifi, WaterDrop, Flame, Phone, House, StorageBox, Printer, People, Restaurant, Car, CarRepair,
    Megaphone, Wrench, Cleaning, Shield, ShieldCheck, Clipboard, Bank, Cart, Plane, Dots, Receipt,
    // Not categories: the form's section marks.
    Calendar, Info, Notes, Payment,
};

ExpenseIcon getExpenseIcon(const QString& name);
QColor getExpenseColor(const QString& name);

void paintExpenseIcon(QPainter& painter, ExpenseIcon icon, const QRectF& box, const QColor& color);
QPixmap expenseIconPixmap(ExpenseIcon icon, const QColor& color, int size, qreal devicePixelRatio = 2.0);

// The round badge of a category: its icon on a tint of its colour.
class ExpenseBadge : public IconTile {
    Q_OBJECT
public:
    ExpenseBadge(const QString& categoryName, int diameter, qreal tint, QWidget* parent = nullptr);
    ExpenseIcon icon() const { return m_icon; }

protected:
    void paintGlyph(QPainter& painter, const QRectF& box) const override;
    QString glyphKey() const override;

private:
    ExpenseIcon m_icon;
};

}  // namespace kesto
