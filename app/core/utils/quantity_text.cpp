#include "core/utils/quantity_text.h"

#include <QLocale>
#include <cmath>

namespace kesto {

QString quantityText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    if (text.contains(QLatin1Char('e'))) {
        // Very large or very small: plain digits, six decimals at most, no trailing zeros.
        text = QString::number(value, 'f', 6);
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}

}  // namespace kesto
