// Code 128 bars from libzint's vector output (code sets A, B and C chosen by libzint), ready to
// paint at any size as plain rectangles, so the PDF holds vector bars rather than a bitmap.
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace kesto {

class Code128 {
public:
    // Bars in a 1 x 1 box (fractions of the symbol's width and height); nothing when the text
    // is empty or holds a character outside ASCII, which Code 128 cannot carry.
    static std::optional<QList<QRectF>> bars(const QString& text);
    // Paints the bars stretched over `box`.
    static void paint(QPainter& p, const QList<QRectF>& bars, const QRectF& box, const QColor& color);
};

}  // namespace kesto
