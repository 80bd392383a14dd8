/*
 * Formats a double through quantityText, then adds ".0" to finite values that lack a point.
 */
#include "features/purchases/data/bill_texts.h"

#include <QLocale>
#include <cmath>

namespace kesto {

QString plainNumber(double value) {
    QString text = quantityText(value);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace kesto
