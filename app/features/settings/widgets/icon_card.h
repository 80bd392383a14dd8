// The cards of the backup and cloud sync pages: a raised card headed by an icon on a square
// tinted in its accent, a bold title and a wrapped line of text, with the card's own rows (a
// button, fields, steps) below.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace kesto {

class TextLabel;

class IconCard : public QWidget {
    Q_OBJECT
public:
    IconCard(AppIcon icon, const QColor& accent, const QString& title, const QString& text = {}, int iconSize = 44,
             QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setText(const QString& text);
    void setTitleColor(std::optional<QColor> color);
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* textLabel() const { return m_text; }
    void addWidget(QWidget* widget);
    QVBoxLayout* body() const { return m_body; }

private:
    TextLabel* m_title;
    TextLabel* m_text;
    QVBoxLayout* m_body;
};

}  // namespace kesto
