#include "shared/widgets/card_content.h"

#include "shared/widgets/text_label.h"

#include "shared/widgets/badges.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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

CardContent::CardContent(QWidget* mark, int minimumHeight, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    if (mark) {
        mark->setParent(this);
        row->addWidget(mark);
    }
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(2);
    row->addLayout(m_lines, 1);
    m_figures = new QVBoxLayout;
    m_figures->setSpacing(2);
    row->addLayout(m_figures);
    setMinimumHeight(minimumHeight);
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
