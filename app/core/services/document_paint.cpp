/*
 * Turns a TextStyle into a font, measures and draws text with it, and handles contrast, logos,
 * name parts and file writing for documents. Measuring and drawing both get their font from
 * font(), so a caller can size a rectangle with wrappedHeight() and hand it to drawText(). No
 * state is kept between calls, and the painting functions restore the painter before they return.
 * A logo that cannot be used gives an empty result, while a failed write throws.
 */
#include "core/services/document_paint.h"

#include "core/pdf/pdf_fonts.h"
#include "core/utils/app_exception.h"

#include <algorithm>
#include <cmath>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace kesto::docpaint {


QFont font(const TextStyle& style) {
    QFont f = pdfFont(style.size, style.bold);
    f.setItalic(style.italic);
    if (style.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return f;
}

double lineHeight(const TextStyle& style) { return QFontMetricsF(font(style), pdfMeasureDevice()).height(); }

double textWidth(const TextStyle& style, const QString& text) {
    return QFontMetricsF(font(style), pdfMeasureDevice()).horizontalAdvance(text);
}

// An empty text still takes one line, so a caller that wants no space for it has to leave it out.
// The width is held to at least 1 against zero or negative columns, and the 1e6 height only gives
// the wrapped lines room to grow.
double wrappedHeight(const TextStyle& style, const QString& text, double width) {
    if (text.isEmpty()) return lineHeight(style);
    const QFontMetricsF fm(font(style), pdfMeasureDevice());
    return fm.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), Qt::TextWordWrap, text)
        .height();
}

void drawText(QPainter& p, const QRectF& rect, const TextStyle& style, const QString& text, Qt::Alignment align,
              bool singleLine) {
    if (text.isEmpty()) return;
    p.save();
    p.setFont(font(style));
    p.setPen(style.color);
    // The clip is one unit larger on each side, so glyph edges that slightly overhang the measured
    // box are not cut. Intersecting keeps a clip the caller has already set.
    p.setClipRect(rect.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    const int flags = int(align) | (singleLine ? Qt::TextSingleLine : (Qt::TextWordWrap));
    p.drawText(rect, flags, text);
    p.restore();
}

namespace {
double relativeLuminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}
}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21 and equal colours give 1. Taking max and
    // min makes the order of the arguments irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColorOn(const QColor& fill) {
    const QColor white(Qt::white), ink = QColor::fromRgb(0x212121);
    return contrastRatio(fill, white) >= contrastRatio(fill, ink) ? white : ink;
}

std::optional<QImage> loadLogo(const std::optional<QString>& path) {
    if (!path || path->isEmpty()) return std::nullopt;
    const QFileInfo info(*path);
    // isFile() follows links, so a link to a device or a folder is refused as well.
    if (!info.exists() || !info.isFile() || info.size() > maxLogoBytes) return std::nullopt;
    QImageReader reader(*path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The dimensions are checked before read() decodes the pixels, because a small compressed file
    // can unfold into a huge image. The product is taken in 64 bits, as it could overflow an int.
    if (!reader.canRead() || (size.isValid() && qint64(size.width()) * size.height() > 40'000'000)) return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

QStringList logoImageSuffixes() {
    // WebP and others need image-format plugins that a build may lack.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList suffixes;
    for (const char* suffix : {"png", "jpg", "jpeg", "bmp", "gif", "webp"})
        if (readable.contains(QByteArray(suffix))) suffixes << QString::fromLatin1(suffix);
    return suffixes;
}

void drawImageFitted(QPainter& p, const QImage& image, const QRectF& box) {
    if (image.isNull() || box.isEmpty()) return;
    QSizeF size = image.size();
    // A 200 x 100 image in a 48 x 48 box becomes 48 x 24, and the centring below leaves 12 above
    // and under it.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                        size.height());
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
}

QString safeFileNamePart(const QString& number) {
    QString out;
    out.reserve(number.size());
    for (const QChar c : number) {
        const bool keep = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                          c == QLatin1Char('_') || c == QLatin1Char('-');
        out.append(keep ? c : QLatin1Char('_'));
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // before that leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.errorString());
}

}  // namespace kesto::docpaint
