// Small identity marks of list rows and headers: a round letter avatar on a tint of its
// colour, a rounded tile holding a line icon, a status badge and a tinted circle with a code.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

namespace kesto {

// Paints `image` scaled to cover the circle inscribed in `box`, cut to that circle (logos and
// business pictures).
void paintImageInCircle(QPainter& painter, const QImage& image, const QRectF& box);

class LetterAvatar : public QWidget {
    Q_OBJECT
public:
    // `tint` is the share of the colour under the letter (0.2 is a fifth).
    LetterAvatar(const QString& letter, const QColor& color, int radius, qreal tint, QWidget* parent = nullptr);
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_letter;
    QColor m_color;
    qreal m_tint;
};

// A line icon on a tint of its colour, in a rounded square or a circle. A feature's own icons
// take the same tile by overriding paintGlyph and naming their glyph in glyphKey:
//
//   class ThingBadge : public IconTile {
//   public:
//       ThingBadge(QColor color) : IconTile(color, 44, {.radius = 12, .glyphShare = 0.5}) { setRound(true); }
//   protected:
//       void paintGlyph(QPainter& p, const QRectF& box) const override { paintThingIcon(p, box, color()); }
//       QString glyphKey() const override { return QStringLiteral("thing"); }
//   };
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(AppIcon icon, const QColor& color, int size, QWidget* parent = nullptr);
    AppIcon icon() const { return m_icon; }
    void setIcon(AppIcon icon);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // A circle instead of the rounded square (the danger rows of the settings).
    void setRound(bool round);
    bool isRound() const { return m_round; }
    // The share of the colour under the icon (a tenth at first).
    void setTint(qreal tint);
    // A tile as this class draws one at first (the icon on a tenth of its colour, in a rounded
    // square), painted onto `on` in `box` without a widget of its own: a list card's mark.
    static void paintAt(QPainter& painter, const QWidget& on, const QRect& box, AppIcon icon, const QColor& color);

protected:
    // The square's corner radius (0: a quarter of the width, near enough) and the icon's share
    // of the width.
    struct Look {
        qreal radius = 0;
        qreal glyphShare = 0.52;
    };
    IconTile(const QColor& color, int size, Look look, QWidget* parent = nullptr);
    // Draws the icon into `box`, the tile's centre.
    virtual void paintGlyph(QPainter& painter, const QRectF& box) const;
    // Names the glyph paintGlyph draws: tiles are painted once per look and copied after, so a
    // tile that draws its own glyph must name it here.
    virtual QString glyphKey() const;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr qreal firstTint = 0.1;
    void paintTile(QPainter& p) const;
    AppIcon m_icon = AppIcon::Box;
    QColor m_color;
    Look m_look;
    qreal m_tint = firstTint;
    bool m_round = false;
};

// Bold upper-case text on a 10 % tint with a thin border: "POSTED", "INVOICE". The chip style
// is the status word of a list card: larger, rounder, and as tall as its column lets it grow.
class Badge : public QWidget {
    Q_OBJECT
public:
    enum class Style { Badge, Chip };
    Badge(const QString& text, const QColor& color, QWidget* parent = nullptr) : Badge(text, color, Style::Badge, parent) {}
    Badge(const QString& text, const QColor& color, Style style, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    // A new word and colour (a list card shown again for another record).
    void setText(const QString& text, const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The room and the drawing of a chip, for one a list card paints onto itself (`on`, in
    // `box`, its text at the leading side of `on`'s direction) without a widget of its own.
    static QSize chipSize(const QString& text);
    static void paintChipAt(QPainter& painter, const QWidget& on, const QRect& box, const QString& text, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintChip(QPainter& p, const QRect& box, const QString& text, const QColor& color, bool rtl);
    void paintBadge(QPainter& p) const;
    QString m_text;
    QColor m_color;
    Style m_style;
    // The size for m_text in the theme's font family and the fonts of the moment (layouts ask many times).
    mutable QSize m_hint;
    mutable QString m_hintFamily;
};

// A small filled circle centred in its box: the mark of an unread row, a bullet before a line.
class Dot : public QWidget {
    Q_OBJECT
public:
    // The box is the circle's own square unless given larger (a bullet's line height).
    Dot(const QColor& color, qreal diameter, QSize box = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_diameter;
};

// A filled tinted circle with a short text (an account code) or the percent sign.
class TintedCircle : public QWidget {
    Q_OBJECT
public:
    TintedCircle(const QString& text, const QColor& color, int diameter = 40, QWidget* parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

}  // namespace kesto
