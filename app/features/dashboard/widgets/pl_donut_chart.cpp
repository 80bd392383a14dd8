/*
 * Shows a report's income and expenses as a ring of up to two sections beside a column of figures
 * and the margin. The chart widget copies both totals from the report once and hands them to the
 * ring, so new figures need a new widget. In the ring, mouse events pick a section, two animations
 * move its growth factor between 0 and 1, and each step asks for a repaint. Painting and hit
 * testing share the same section list and current widths, so what is hovered matches what is
 * drawn.
 */
#include "features/dashboard/widgets/pl_donut_chart.h"

#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/currency_utils.h"
#include "features/dashboard/widgets/chart_parts.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace kesto {
namespace {

// Sized for the grown ring, 48 + 52 = 100, so the widget is 2 * 100 + 4 = 204 units square and a
// hovered section is not clipped.
constexpr qreal outerReach = PlDonutRing::holeRadius + PlDonutRing::touchedRingWidth;

QColor sectionColor(int index) { return index == 0 ? moneyColors::income() : moneyColors::expense(); }

}  // namespace

PlDonutRing::PlDonutRing(double income, double expenses, QString baseCurrency, QWidget* parent)
    : QWidget(parent), m_income(income), m_expenses(expenses), m_currency(std::move(baseCurrency)) {
    setObjectName(QStringLiteral("plDonutRing"));
    const int side = int(2 * outerReach) + 4;
    setFixedSize(side, side);
    // Without tracking, Qt sends move events only while a button is held, and hovering would do
    // nothing.
    setMouseTracking(true);
    for (int i = 0; i < 2; ++i) {
        auto* growth = new QVariantAnimation(this);
        growth->setDuration(150);
        connect(growth, &QVariantAnimation::valueChanged, this, [this, i](const QVariant& v) {
            m_grow[size_t(i)] = v.toReal();
            update();
        });
        m_growth[size_t(i)] = growth;
    }
}

// Interpolates between the resting and the touched width: a growth factor of 0.5 gives 44 + 8 *
// 0.5 = 48. An index outside 0 and 1 gets the resting width and never reaches the array.
qreal PlDonutRing::ringWidthOf(int section) const {
    if (section < 0 || section > 1) return ringWidth;
    return ringWidth + (touchedRingWidth - ringWidth) * m_grow[size_t(section)];
}

// Splits the circle in proportion to the values, income first. Income 300 and expenses 100 give
// 270 degrees from 0 and 90 degrees from 270. A skipped section leaves the other's index
// unchanged, so expenses alone still carry index 1 and the expense colour.
QList<PlDonutRing::Section> PlDonutRing::sections() const {
    QList<Section> list;
    const double total = m_income + m_expenses;
    if (total <= 0) return list;
    qreal start = 0;
    const std::pair<int, double> values[] = {{0, m_income}, {1, m_expenses}};
    for (const auto& [index, value] : values) {
        if (value <= 0) continue;  // a section of 0 is not drawn
        const qreal span = 360.0 * value / total;
        list.append({index, value, start, span});
        start += span;
    }
    return list;
}

// Works in polar coordinates around the widget's centre. The outer limit is the section's current
// width, so a pointer 95 units out misses a ring at rest (92) but stays inside one grown to 100.
int PlDonutRing::sectionAt(const QPointF& point) const {
    const QPointF d = point - QRectF(rect()).center();
    const qreal r = std::hypot(d.x(), d.y());
    if (r < holeRadius) return -1;
    // Clockwise from 12 o'clock.
    qreal angle = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    // atan2 gives -180 to 180 degrees, while sections run from 0 to 360: a point straight left of
    // the centre comes out as -90 and becomes 270.
    if (angle < 0) angle += 360;
    for (const Section& s : sections()) {
        const qreal width = ringWidthOf(s.index);
        if (r <= holeRadius + width && angle >= s.startDeg && angle < s.startDeg + s.spanDeg) return s.index;
    }
    return -1;
}

QString PlDonutRing::titleOf(int section) const {
    // The second test matters when nothing is touched, since -1 would then equal the touched
    // index.
    if (section != m_touched || section < 0) return {};
    return CurrencyUtils::formatCompact(m_currency, section == 0 ? m_income : m_expenses);
}

void PlDonutRing::setTouched(int index) {
    // Mouse moves arrive continuously, so staying on one section must not restart its animation.
    if (index == m_touched) return;
    m_touched = index;
    for (int i = 0; i < 2; ++i) {
        QVariantAnimation* growth = m_growth[size_t(i)];
        const qreal target = i == index ? 1.0 : 0.0;
        // Stopped before the comparison, so a run towards the old target cannot carry on when the
        // factor already equals the new one. Otherwise the new run starts from the current factor,
        // and a section left halfway shrinks back without a jump.
        growth->stop();
        if (m_grow[size_t(i)] == target) continue;
        growth->setStartValue(m_grow[size_t(i)]);
        growth->setEndValue(target);
        growth->start();
    }
    update();
}

void PlDonutRing::mouseMoveEvent(QMouseEvent* event) { setTouched(sectionAt(event->position())); }

// No more moves arrive once the pointer is outside, so the last section would otherwise stay
// grown.
void PlDonutRing::leaveEvent(QEvent*) { setTouched(-1); }

void PlDonutRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const QList<Section> list = sections();
    for (const Section& s : list) {
        const qreal width = ringWidthOf(s.index);
        // A length of 3 at radius 48 + 22 = 70 is 3 / 70 radians, about 2.5 degrees; half is taken
        // off each end. A lone section gets no gap and closes into a full ring.
        const qreal outer = holeRadius + width;
        // The space between sections, as an angle at the middle of the ring.
        const qreal gapDeg = list.size() > 1 ? qRadiansToDegrees(sectionSpace / (holeRadius + width / 2)) : 0;
        const qreal start = s.startDeg + gapDeg / 2;
        // Keeps a sliver visible when the gap is wider than the section itself.
        const qreal span = qMax<qreal>(0.5, s.spanDeg - gapDeg);
        // Qt counts counter-clockwise from 3 o'clock.
        const qreal qtStart = 90 - start;
        QPainterPath path;
        const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
        const QRectF innerBox(c.x() - holeRadius, c.y() - holeRadius, 2 * holeRadius, 2 * holeRadius);
        path.arcMoveTo(outerBox, qtStart);
        // The negative span runs clockwise along the outer edge; the inner arc then runs back the
        // other way, which leaves the hole unfilled.
        path.arcTo(outerBox, qtStart, -span);
        path.arcTo(innerBox, qtStart - span, span);
        path.closeSubpath();
        p.fillPath(path, sectionColor(s.index));

        const QString title = titleOf(s.index);
        if (!title.isEmpty()) {
            // Angles start at 12 o'clock and y grows downwards, hence sine for x and minus cosine
            // for y.
            const qreal mid = qDegreesToRadians(s.startDeg + s.spanDeg / 2);
            const qreal r = holeRadius + width / 2;
            const QPointF at(c.x() + r * std::sin(mid), c.y() - r * std::cos(mid));
            QFont f = font();
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(at.x() - 50, at.y() - 10, 100, 20), Qt::AlignCenter, title);
        }
    }
}

// Income 400 with expenses 300 gives 25; income 100 with expenses 250 gives -150. The test on
// income also avoids dividing by zero.
double PlDonutChart::marginOf(double income, double expenses) {
    return income > 0 ? (income - expenses) / income * 100.0 : 0.0;
}

PlDonutChart::PlDonutChart(const ProfitLossReport& report, QString baseCurrency, QWidget* parent)
    : QWidget(parent), m_income(report.totalIncome), m_expenses(report.totalExpenses), m_currency(std::move(baseCurrency)) {
    setObjectName(QStringLiteral("PlDonutChart"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Returning here leaves the ring and all labels null, so callers of ring() must expect that.
    if (m_income + m_expenses == 0) {
        hide();
        return;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = new TextLabel(QStringLiteral("Income vs Expenses"), 15, QFont::Bold, TextLabel::Tone::Primary, body);
    column->addWidget(m_title);
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    m_ring = new PlDonutRing(m_income, m_expenses, m_currency, body);
    row->addWidget(m_ring);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(8);
    figures->addStretch(1);
    m_incomeRow = new StatRow([] { return moneyColors::income(); }, QStringLiteral("Income"), body);
    m_incomeRow->setValue(CurrencyUtils::formatCompact(m_currency, m_income));
    m_expensesRow = new StatRow([] { return moneyColors::expense(); }, QStringLiteral("Expenses"), body);
    m_expensesRow->setValue(CurrencyUtils::formatCompact(m_currency, m_expenses));
    figures->addWidget(m_incomeRow);
    figures->addWidget(m_expensesRow);
    m_divider = new QWidget(body);
    m_divider->setFixedHeight(1);
    figures->addWidget(m_divider);
    m_marginCaption = new TextLabel(QStringLiteral("Margin"), 11, QFont::Normal, TextLabel::Tone::Primary, body);
    m_margin = new TextLabel(marginText(), 22, QFont::Bold, TextLabel::Tone::Primary, body);
    m_result = new TextLabel(resultText(), 11, QFont::Medium, TextLabel::Tone::Primary, body);
    figures->addWidget(m_marginCaption);
    figures->addWidget(m_margin);
    figures->addWidget(m_result);
    figures->addStretch(1);
    row->addLayout(figures, 1);
    column->addLayout(row);
    auto* card = new NeumorphicBox(body, this);
    card->setRadius(20);
    outer->addWidget(card);
    restyle();
}

QString PlDonutChart::marginText() const {
    return QString::number(marginOf(m_income, m_expenses), 'f', 1) + QLatin1Char('%');
}

QString PlDonutChart::resultText() const {
    // Breaking even counts as a profit; restyle() uses the same test for the colour, and the two
    // must stay in step.
    return m_income - m_expenses >= 0 ? QStringLiteral("Profit") : QStringLiteral("Loss");
}

void PlDonutChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) restyle();
}

void PlDonutChart::restyle() {
    // The title stands for all the child widgets: it is null only when the constructor returned
    // early, and a palette change can still arrive then.
    if (!m_title) return;
    const QColor result = m_income - m_expenses >= 0 ? moneyColors::income() : moneyColors::expense();
    m_title->setColor(moneyColors::chartPrimaryText());
    m_marginCaption->setColor(moneyColors::chartSecondaryText());
    m_margin->setColor(result);
    m_result->setColor(result);
    m_incomeRow->restyle();
    m_expensesRow->restyle();
    QColor line = moneyColors::chartSecondaryText();
    line.setAlphaF(0.3f);
    // HexArgb keeps the alpha set above; the plain colour name would drop it.
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(line.name(QColor::HexArgb)));
    // The ring looks up its colours while painting, so a repaint is enough.
    m_ring->update();
}

}  // namespace kesto
