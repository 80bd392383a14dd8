// The fonts of every PDF the program writes (reports, invoices, receipts).
//
// The font files are built into the program (a Qt resource of app_core, copied at build time
// from the Debian font packages), so a document is laid out and embedded with the same glyphs
// on every machine, whatever fonts it has installed or whatever "sans" means there:
//   - Noto Sans            Latin, Greek, Cyrillic and the currency signs;
//   - Noto Naskh Arabic    Arabic and Urdu;
//   - DejaVu Sans          last resort for symbols the two others lack (arrows, "∞", ...).
// A QFont from pdfFont() lists the three families in that order; Qt takes each character from
// the first family that has it, so Arabic-script names inside Latin text shape correctly.
//
// Painting units: documents are painted at 72 dots per inch (BlockFlow sets that resolution on
// its QPdfWriter), so one unit is one point. Measure text with pdfMetrics() or on
// pdfMeasureDevice(), never with QFontMetricsF(font) alone: that measures for the screen's
// resolution and every height would come out a third too large.
//
//   QPainter& p = ...;                     // on a 72-dpi QPdfWriter
//   const QFont f = pdfFont(9, true);
//   const double h = pdfMetrics(f).height();
//   p.setFont(f);
//   p.drawText(QRectF(x, y, w, h), Qt::AlignLeft, text);
//
// All functions need a QGuiApplication and run on the UI thread.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

class QPaintDevice;

namespace kesto {

// Registers the built-in fonts with QFontDatabase. The first call does the work, later ones
// return at once; pdfFont() calls it, so callers rarely need to. Throws AppException when a
// font file cannot be loaded (then no document could be written with the right glyphs).
void registerDocumentFonts();

// The family names in fall-back order: Latin first, then Arabic script, then symbols.
const QStringList& documentFontFamilies();

// A document font of `pointSize` points, regular or bold, with hinting off so that widths
// scale linearly and measure the same on every device.
QFont pdfFont(double pointSize, bool bold = false);

// Metrics of `font` at the documents' 72 dots per inch: one unit is one point.
QFontMetricsF pdfMetrics(const QFont& font);

// A 72-dpi device for measuring with QTextLayout and the like; never painted on.
QPaintDevice* pdfMeasureDevice();

}  // namespace kesto
