/*
 * Encoding and drawing are separate: one call turns the text into unitless fractions, the other
 * only scales them, so one result can fill boxes of different sizes without encoding again.
 */
#include "core/services/code128.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace kesto {

std::optional<QList<QRectF>> Code128::bars(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text)
        if (c.unicode() > 127) return std::nullopt;
    // Only ASCII is left here, so each character becomes exactly one byte.
    const QByteArray data = text.toLatin1();
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;  // the number is printed beneath in the document's own font
    symbol->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                     int(data.size()), 0);
    // Zint's warnings rank below ZINT_ERROR and still give a usable symbol; the size checks keep
    // the divisions below from dividing by zero.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0)
        return std::nullopt;
    const double w = symbol->vector->width, h = symbol->vector->height;
    QList<QRectF> out;
    // The symbol owns this list and frees it on return, hence the copies. In a symbol 200 wide, x
    // 20 becomes 0.1.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        out.append(QRectF(r->x / w, r->y / h, r->width / w, r->height / h));
    if (out.isEmpty()) return std::nullopt;
    return out;
}

void Code128::paint(QPainter& p, const QList<QRectF>& bars, const QRectF& box, const QColor& color) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // With a box at left 50 and 300 wide, 0.1 lands at 80.
    for (const QRectF& r : bars)
        p.drawRect(QRectF(box.left() + r.left() * box.width(), box.top() + r.top() * box.height(),
                          r.width() * box.width(), r.height() * box.height()));
    p.restore();
}

}  // namespace kesto
