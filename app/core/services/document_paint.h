// Small painting helpers shared by the invoice PDF and the thermal receipt: text in the document
// fonts measured at 72 dots per inch, the logo as documents accept it, and file names that are
// safe to build from document numbers.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;

namespace kesto::docpaint {

struct TextStyle {
    double size = 9;
    bool bold = false;
    QColor color = Qt::black;
    double letterSpacing = 0;
    bool italic = false;
};

QFont font(const TextStyle& style);
double lineHeight(const TextStyle& style);
double textWidth(const TextStyle& style, const QString& text);
// Height of the text wrapped at `width` (one line for an empty text).
double wrappedHeight(const TextStyle& style, const QString& text, double width);
// Draws inside rect with the alignment; wraps unless `singleLine`, clips to the rect.
void drawText(QPainter& p, const QRectF& rect, const TextStyle& style, const QString& text,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool singleLine = false);

// WCAG contrast of two colours, 1 to 21; body text reads from 4.5.
double contrastRatio(const QColor& a, const QColor& b);
// White or near-black, whichever reads better on the fill: the text of a filled box.
QColor textColorOn(const QColor& fill);

// The image at path, only when it is a regular file no larger than maxLogoBytes that reads as
// an image; anything else (absent, a folder, a device, too big, not an image) gives nothing.
inline constexpr qint64 maxLogoBytes = 5 * 1024 * 1024;
std::optional<QImage> loadLogo(const std::optional<QString>& path);
// The logo file types this build reads ("png", "jpg", ...): the only ones the picker offers.
QStringList logoImageSuffixes();
// Scaled to fit the box, centred, never cropped.
void drawImageFitted(QPainter& p, const QImage& image, const QRectF& box);

// A document number as part of a file name: every character outside [A-Za-z0-9._-] becomes "_",
// so a number that came by sync cannot reach another folder or form a hidden name.
QString safeFileNamePart(const QString& number);

// Writes bytes to path, replacing the file; throws AppException when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace kesto::docpaint
