// The line icons only the report screens use (the rest come from app_icons), on the same
// 24-unit grid and stroke as the kit's.
#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace kesto {

enum class ReportIcon { List, TrendUp, Download, ChevronEnd, ChevronDown, ChevronUp, ArrowDown, ArrowUp };

void paintReportIcon(QPainter& painter, ReportIcon icon, const QRectF& box, const QColor& color,
                     qreal strokeWidth = 1.8);

// A fixed-size icon that keeps its colour; ChevronEnd points to the end side (left in RTL).
class ReportIconView : public QWidget {
    Q_OBJECT
public:
    ReportIconView(ReportIcon icon, QColor color, int size = 24, QWidget* parent = nullptr);
    void setIcon(ReportIcon icon);
    ReportIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReportIcon m_icon;
    QColor m_color;
};

}  // namespace kesto
