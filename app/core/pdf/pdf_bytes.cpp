/*
 * Collects what a paint function draws as a PDF in memory; the inner scope destroys the writer
 * before the bytes are returned, so they hold the whole document.
 */
#include "core/pdf/pdf_bytes.h"

#include <QBuffer>
#include <QPdfWriter>

namespace kesto {

QByteArray pdfBytes(const QString& title, const std::function<void(QPagedPaintDevice&)>& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kesto Business Manager"));
        writer.setResolution(72);
        paint(writer);
    }  // the writer finishes the file as it goes
    return bytes;
}

}  // namespace kesto
