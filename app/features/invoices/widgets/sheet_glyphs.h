// The few line glyphs of the invoice sheets that the app's icon set lacks, drawn on a 24 grid.
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace kesto {

enum class SheetGlyph { Chat, Phone, Copy, Send, Share, Print, PdfPage, Slip, ChevronEnd };

void paintSheetGlyph(QPainter& p, SheetGlyph glyph, const QRectF& box, const QColor& color, bool rtl = false);

// A glyph as a button's icon: a square pixmap of `size`, the glyph `inset` from its edges.
QIcon sheetGlyphIcon(SheetGlyph glyph, const QColor& color, int size, qreal inset = 0);

// A glyph on a rounded tile of its colour at low alpha.
void paintTintedTile(QPainter& p, SheetGlyph glyph, const QRectF& tile, const QColor& color, const QColor& tint);

}  // namespace kesto
