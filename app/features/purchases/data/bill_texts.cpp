#include "features/purchases/data/bill_texts.h"

#include <QLocale>
#include <cmath>

namespace kesto {

QString quantityText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 6);
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}

QString plainNumber(double value) {
    QString text = quantityText(value);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace kesto
