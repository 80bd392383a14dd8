// Income against expenses for a profit and loss report: a painted donut (hole 48, rings 44
// thick, growing to 52 over 150 ms while hovered, 3 units between the two sections) beside the
// figures and the margin.
// Draws nothing when both totals are 0.
#pragma once

#include "features/reports/data/report_models.h"

#include <QVariantAnimation>
#include <QWidget>

#include <array>

namespace kesto {

class StatRow;
class TextLabel;

class PlDonutRing : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal holeRadius = 48;
    static constexpr qreal ringWidth = 44;
    static constexpr qreal touchedRingWidth = 52;
    static constexpr qreal sectionSpace = 3;

    PlDonutRing(double income, double expenses, QString baseCurrency, QWidget* parent = nullptr);
    int touchedIndex() const { return m_touched; }
    // The section under a point of the widget: 0 income, 1 expenses, -1 none.
    int sectionAt(const QPointF& point) const;
    // The title shown on a section: the compact amount while touched, else empty.
    QString titleOf(int section) const;
    // How thick a section's ring is drawn now: 44 at rest, 52 touched, in between while it grows.
    qreal ringWidthOf(int section) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Section {
        int index;
        double value;
        qreal startDeg;  // clockwise from 12 o'clock
        qreal spanDeg;
    };
    QList<Section> sections() const;
    void setTouched(int index);

    double m_income;
    double m_expenses;
    QString m_currency;
    int m_touched = -1;
    // Per section, 0 at rest to 1 touched; each eases towards its target.
    std::array<qreal, 2> m_grow{0, 0};
    std::array<QVariantAnimation*, 2> m_growth{};
};

class PlDonutChart : public QWidget {
    Q_OBJECT
public:
    PlDonutChart(const ProfitLossReport& report, QString baseCurrency, QWidget* parent = nullptr);

    // (income - expenses) / income * 100 for a positive income, else 0.
    static double marginOf(double income, double expenses);
    QString marginText() const;
    QString resultText() const;
    PlDonutRing* ring() const { return m_ring; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    double m_income;
    double m_expenses;
    QString m_currency;
    PlDonutRing* m_ring = nullptr;
    TextLabel* m_title = nullptr;
    StatRow* m_incomeRow = nullptr;
    StatRow* m_expensesRow = nullptr;
    TextLabel* m_marginCaption = nullptr;
    TextLabel* m_margin = nullptr;
    TextLabel* m_result = nullptr;
    QWidget* m_divider = nullptr;
};

}  // namespace kesto
