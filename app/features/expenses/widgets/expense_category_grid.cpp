/*
 * Lays out one clickable cell per expense account in rows of five and keeps at most one of them
 * selected. setAccounts rebuilds the cells; a click goes through select, which updates every cell
 * before it emits selected. Arrow keys make a cell emit moveRequested, and the grid moves the
 * focus without changing the selection. heightForWidth and place use the same cell measurements,
 * so the height the grid asks for fits what it lays out.
 */
#include "features/expenses/widgets/expense_category_grid.h"

#include "core/theme/neumorphic_theme.h"
#include "features/expenses/widgets/expense_style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

namespace kesto {

namespace {

constexpr qreal cellRatio = 0.9;  // width to height
constexpr int badge = 44;

// The name in at most two centred lines, the second cut with an ellipsis.
void drawName(QPainter& p, const QString& text, const QRectF& box, const QFont& font) {
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    // Breaks between words where it can, and inside a word that is wider than the cell.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        // The text has run out; an empty name draws nothing.
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        // The last line takes all the remaining text, not just what fits, so that elidedText can
        // see the excess and add the ellipsis.
        if (lines.size() == 1) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
        } else {
            // Wrapping can leave a space at the end, which would pull the centred line to one
            // side.
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    p.setFont(font);
    qreal y = box.top();
    for (const QString& l : lines) {
        p.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, l);
        y += metrics.height();
    }
}

}  // namespace

ExpenseCategoryGrid::ExpenseCategoryGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The old cells are deleted at once, so pointers from cells() or cell() are no longer valid after
// this call. The selection is set without emitting selected.
void ExpenseCategoryGrid::setAccounts(const QList<Account>& accounts, const QString& selectedId) {
    qDeleteAll(m_cells);
    m_cells.clear();
    m_accounts = accounts;
    m_selected.clear();
    for (const Account& a : m_accounts) {
        auto* cell = new CategoryCell(a, this);
        cell->setObjectName(QStringLiteral("categoryCell"));
        connect(cell, &CategoryCell::clicked, this, [this, id = a.id()] { select(id); });
        connect(cell, &CategoryCell::moveRequested, this, [this, cell](int step) {
            // A step off either end is ignored. With 12 cells, Down moves from index 3 to 8, but
            // from 9 it would reach 14 and does nothing.
            const int at = static_cast<int>(m_cells.indexOf(cell)) + step;
            if (at >= 0 && at < m_cells.size()) m_cells.at(at)->setFocus(Qt::TabFocusReason);
        });
        m_cells.append(cell);
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
    }
    for (const Account& a : m_accounts)
        if (a.id() == selectedId) m_selected = selectedId;
    for (CategoryCell* c : m_cells) c->setSelected(c->account().id() == m_selected);
    // The width may not have changed, so no resize event can be counted on to place the new cells.
    // updateGeometry then tells the layout that the number of rows may differ.
    place();
    updateGeometry();
}

// An unknown id changes nothing and emits nothing; choosing the selected cell again still emits.
void ExpenseCategoryGrid::select(const QString& accountId) {
    for (CategoryCell* c : m_cells) {
        if (c->account().id() != accountId) continue;
        m_selected = accountId;
        for (CategoryCell* other : m_cells) other->setSelected(other == c);
        emit selected(c->account());
        return;
    }
}

CategoryCell* ExpenseCategoryGrid::cell(const QString& accountId) const {
    for (CategoryCell* c : m_cells)
        if (c->account().id() == accountId) return c;
    return nullptr;
}

// The row count rounds up. At width 600, four gaps of 12 leave 552, so a cell is 110.4 wide and
// about 122.7 high; 7 accounts make 2 rows, and with the gap between them the result is 257.
int ExpenseCategoryGrid::heightForWidth(int width) const {
    if (m_cells.isEmpty()) return 0;
    const qreal cellWidth = (width - gap * (columns - 1)) / qreal(columns);
    const int rows = static_cast<int>((m_cells.size() + columns - 1) / columns);
    return static_cast<int>(rows * (cellWidth / cellRatio) + (rows - 1) * gap);
}

QSize ExpenseCategoryGrid::sizeHint() const { return {600, heightForWidth(600)}; }

void ExpenseCategoryGrid::resizeEvent(QResizeEvent*) { place(); }

void ExpenseCategoryGrid::place() {
    const qreal cellWidth = (width() - gap * (columns - 1)) / qreal(columns);
    const qreal cellHeight = cellWidth / cellRatio;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int r = i / columns, c = i % columns;
        const qreal x = c * (cellWidth + gap);
        // Right to left, column 0 starts at the right edge: at width 600 its left side is 489.6.
        // Positions are computed as fractions and rounded only at the end, so rounding errors do
        // not add up across a row.
        const QRectF box(rtl ? width() - x - cellWidth : x, r * (cellHeight + gap), cellWidth, cellHeight);
        m_cells.at(i)->setGeometry(box.toRect());
    }
}

CategoryCell::CategoryCell(const Account& account, QWidget* parent)
    : TapSurface(parent), m_account(account), m_color(getExpenseColor(account.name())) {
    // The painted name may be cut, so the tooltip carries it whole.
    setToolTip(account.name());
    setAccessibleName(account.name());
    m_fade.setDuration(200);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_level = v.toReal();
        update();
    });
}

void CategoryCell::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    m_fade.stop();
    // Starts from the level reached so far, so a change of mind halfway does not jump: a cell
    // deselected at 0.4 fades from 0.4 to 0.
    m_fade.setStartValue(m_level);
    m_fade.setEndValue(selected ? 1.0 : 0.0);
    // A hidden cell takes its final level at once, since nobody would see the fade.
    if (isVisible())
        m_fade.start();
    else
        m_level = selected ? 1.0 : 0.0;
    update();
}

void CategoryCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 because half of the 2 pixel pen falls outside the rectangle and would be clipped.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_level > 0) {
        QColor tint = m_color;
        tint.setAlphaF(0.15 * m_level);
        QColor border = m_color;
        border.setAlphaF(m_level);
        p.setPen(QPen(border, 2));
        p.setBrush(tint);
        p.drawRoundedRect(frame, 12, 12);
    }
    if (hasFocusRing()) {
        QColor ring = NeumorphicTheme::colors().brand;
        ring.setAlphaF(0.6);
        p.setPen(QPen(ring, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // Drawn further in than the selection frame, so both can be seen on a selected cell with
        // focus.
        p.drawRoundedRect(frame.adjusted(2, 2, -2, -2), 10, 10);
    }
    const QRectF circle(width() / 2.0 - badge / 2.0, 10, badge, badge);
    QColor fill = m_color;
    // The badge goes from 10 to 20 percent opacity along with the fade.
    fill.setAlphaF(0.1 + 0.1 * m_level);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    paintExpenseIcon(p, getExpenseIcon(m_account.name()), circle.adjusted(11, 11, -11, -11), m_color);

    QFont font = NeumorphicTheme::font();
    font.setPointSizeF(11);
    // Weight and text colour follow m_selected and switch at once, while the tint follows m_level.
    font.setWeight(m_selected ? QFont::Bold : QFont::Normal);
    p.setPen(m_selected ? m_color : NeumorphicTheme::colors().textSecondary);
    // The circle ends at 54, so the name starts at 62; in a cell 123 high its box is 59 high and
    // stops 2 pixels above the bottom edge.
    drawName(p, m_account.name(), QRectF(4, circle.bottom() + 8, width() - 8, height() - circle.bottom() - 10), font);
}

void CategoryCell::keyPressEvent(QKeyEvent* event) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    // Left and right follow what the eye sees, so their steps swap when the cells run right to
    // left.
    case Qt::Key_Right: emit moveRequested(rtl ? -1 : 1); return;
    case Qt::Key_Left: emit moveRequested(rtl ? 1 : -1); return;
    case Qt::Key_Down: emit moveRequested(ExpenseCategoryGrid::columns); return;
    case Qt::Key_Up: emit moveRequested(-ExpenseCategoryGrid::columns); return;
    // The other keys keep the behaviour of TapSurface.
    default: TapSurface::keyPressEvent(event);
    }
}

}  // namespace kesto
