// One line of plain text shaped once for every widget that draws it: shaping (finding each
// glyph in the font) is most of what drawing or measuring a new text costs, and a list shows
// the same words on many cards and again each time it opens.
//
//   const ShapedLine line = shapedLine(text, font(), this);
//   if (line.layout) line.layout->lineAt(0).draw(&painter, topLeft);
//
// The text is laid out as QPainter lays out what it draws: on one unbounded line, in the
// text's own direction. Lines are kept by text, font and the device's resolution, up to a
// bound; a new font in the program's font database drops them all.
#pragma once

#include <QFont>
#include <QString>
#include <memory>

class QPaintDevice;
class QTextLayout;

namespace kesto {

struct ShapedLine {
    // Null when the text does not lie on one line (a line separator in it); tabs and line feeds
    // are drawn as QTextLayout draws them, so a caller that means QPainter's rules leaves them out.
    std::shared_ptr<QTextLayout> layout;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    qreal width = 0;    // the ink's natural width
    qreal advance = 0;  // the pen's advance
    qreal height = 0;   // ascent and descent
};

ShapedLine shapedLine(const QString& text, const QFont& font, const QPaintDevice* device);

// The line a label draws `text` as (shapedLine's); null for a text a label leaves to QLabel's
// own rules: an empty one, one with white space at an end, a tab or a line break, or a font
// that is underlined, struck out or overlined.
ShapedLine labelLine(const QString& text, const QFont& font, const QPaintDevice* device);

// Whether QPainter::drawText would draw `text` as that one line: no line feed, tab or "&" (a
// mnemonic mark, or an escaped one) that the painter treats by rules of its own.
bool drawnAsShapedLine(const QString& text);

}  // namespace kesto
