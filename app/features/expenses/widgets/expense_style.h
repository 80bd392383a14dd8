// The look of an expense category, found from keywords in its name: an icon and a colour.
// The two rule tables are separate: "Staff Salaries" gets the people icon but the default
// grey, because the colour rule knows "salary" and "wage" only.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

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
class ExpenseBadge : public QWidget {
    Q_OBJECT
public:
    ExpenseBadge(const QString& categoryName, int diameter, qreal tint, QWidget* parent = nullptr);
    void setTint(qreal tint);
    ExpenseIcon icon() const { return m_icon; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ExpenseIcon m_icon;
    QColor m_color;
    qreal m_tint;
};

}  // namespace kesto
