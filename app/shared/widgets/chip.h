// A small rounded label on a tint of its colour: a currency code, "2 Accounts", "2/3". The text
// keeps its case; filled, it is white on the solid colour ("ACTIVE"). Text, colour and icon can
// change after it is built; it paints its own background, so no style sheet can hide the tint.
#pragma once

#include "shared/widgets/app_icons.h"
#include "shared/widgets/tap_surface.h"

#include <QColor>
#include <optional>

namespace kesto {

class Chip : public TapSurface {
    Q_OBJECT
public:
    // No colour: the theme's brand colour.
    explicit Chip(const QString& text = {}, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(std::optional<QColor> color);
    QColor color() const;
    // A line icon before the text.
    void setIcon(std::optional<AppIcon> icon);
    void setFilled(bool filled);
    bool isFilled() const { return m_filled; }
    void setPixelSize(int pixelSize);
    // Room around the text (10 by 4 unless set).
    void setPadding(int horizontal, int vertical);
    // A fixed tint of the colour under the text in both themes, the text in the colour itself
    // (a status on a detail page); unset, the tint and the text follow the theme.
    void setTint(qreal alpha);
    // Corner radius; unset, the ends are round.
    void setRadius(qreal radius);
    // A clickable chip takes focus, shows the pointer and emits clicked on a click, Enter or Space.
    void setClickable(bool clickable);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont chipFont() const;
    QString m_text;
    std::optional<QColor> m_color;
    std::optional<AppIcon> m_icon;
    bool m_filled = false;
    int m_pixelSize = 12;
    int m_padX = 10;
    int m_padY = 4;
    std::optional<qreal> m_tint;
    std::optional<qreal> m_radius;
};

}  // namespace kesto
