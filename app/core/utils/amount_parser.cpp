#include "core/utils/amount_parser.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace kesto {

std::optional<double> parseAmount(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value == 0.0 ? 0.0 : value;
}

}  // namespace kesto
