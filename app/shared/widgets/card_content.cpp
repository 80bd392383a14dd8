#include "shared/widgets/card_content.h"

#include "shared/widgets/text_label.h"

#include "shared/widgets/badges.h"
#include "shared/widgets/layout_room.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace kesto {

namespace {

int pixelSize(CardContent::Style style) {
    switch (style) {
    case CardContent::Title: return 15;
    case CardContent::Detail: return 12;
    case CardContent::Status: return 11;
    }
    return 12;
}

}  // namespace

CardContent::CardContent(QWidget* mark, int minimumHeight, QWidget* parent) : QWidget(parent) { build(mark, minimumHeight); }

CardContent::CardContent(const Tile& tile, int minimumHeight, QWidget* parent) : QWidget(parent), m_tile(tile) {
    build(nullptr, minimumHeight);
}

void CardContent::build(QWidget* mark, int minimumHeight) {
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(14);
    if (mark) {
        mark->setParent(this);
        m_row->addWidget(mark);
    } else if (m_tile) {
        // The room a fixed-size tile widget would take, the tile centred in it as the layout
        // would centre the widget.
        m_tileRoom = new LayoutRoom(m_tile->size, m_tile->size, QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_row->addItem(m_tileRoom);
    }
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(2);
    m_row->addLayout(m_lines, 1);
    m_figures = new QVBoxLayout;
    m_figures->setSpacing(2);
    m_row->addLayout(m_figures);
    setMinimumHeight(minimumHeight);
}

void CardContent::setTileColor(const QColor& color) {
    if (!m_tile || m_tile->color == color) return;
    m_tile->color = color;
    update(tileRect());
}

QRect CardContent::tileRect() const {
    if (!m_tileRoom) return {};
    return LayoutRoom::centred(m_tileRoom->geometry(), {m_tile->size, m_tile->size});
}

void CardContent::setChip(const QString& text, const QColor& color) {
    if (m_chipRoom && text == m_chipText && color == m_chipColor) return;
    const QSize size = Badge::chipSize(text);
    if (!m_chipRoom) {
        // The room of a chip widget: its width, and at least its height (it grows with the column).
        m_chipRoom = new LayoutRoom(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_figures->addItem(m_chipRoom);
    } else if (size != m_chipRoom->sizeHint()) {
        m_chipRoom->changeSize(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_figures->invalidate();
        updateGeometry();
    }
    m_chipText = text;
    m_chipColor = color;
    setAccessibleDescription(text);
    update(chipRect());
}

QRect CardContent::chipRect() const {
    if (!m_chipRoom) return {};
    const QRect room = m_chipRoom->geometry();
    const int width = std::min(room.width(), m_chipRoom->sizeHint().width());
    // At the trailing side, as the column aligns a chip widget.
    const int x = layoutDirection() == Qt::RightToLeft ? room.x() : room.x() + room.width() - width;
    return {x, room.y(), width, room.height()};
}

void CardContent::paintEvent(QPaintEvent*) {
    if (!m_tile && !m_chipRoom) return;
    QPainter p(this);
    if (m_tile) IconTile::paintAt(p, *this, tileRect(), m_tile->icon, m_tile->color);
    if (m_chipRoom) Badge::paintChipAt(p, *this, chipRect(), m_chipText, m_chipColor);
}

TextLabel* CardContent::addLine(const QString& text, const QString& objectName, Style style) {
    auto* label = new TextLabel(text, pixelSize(style), style == Detail ? QFont::Normal : QFont::Bold,
                                style == Detail ? TextLabel::Tone::Secondary : TextLabel::Tone::Primary, this);
    label->setObjectName(objectName);
    label->setElided(true);
    m_lines->addWidget(label);
    return label;
}

TextLabel* CardContent::addFigure(const QString& text, const QString& objectName, Style style, std::optional<QColor> color) {
    auto* label = new TextLabel(text, pixelSize(style), style == Detail ? QFont::Normal : QFont::Bold,
                                TextLabel::Tone::Primary, this);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (color) label->setColor(color);
    if (m_figureWidth > 0) label->setFixedWidth(m_figureWidth);
    m_figures->addWidget(label);
    return label;
}

void CardContent::addFigureWidget(QWidget* widget) {
    widget->setParent(this);
    m_figures->addWidget(widget, 0, Qt::AlignTrailing);
}

void CardContent::setFigureWidth(int width) {
    m_figureWidth = width;
    for (int i = 0; i < m_figures->count(); ++i)
        if (auto* label = qobject_cast<TextLabel*>(m_figures->itemAt(i)->widget())) label->setFixedWidth(width);
}

void CardContent::setFigureSpacing(int spacing) { m_figures->setSpacing(spacing); }

QWidget* statusChip(const QString& text, const QColor& color, const QString& objectName) {
    auto* chip = new Badge(text, color, Badge::Style::Chip);
    chip->setObjectName(objectName);
    return chip;
}

}  // namespace kesto
