// Amounts typed by a user (as UTF-8 and as raw UTF-16): whatever the text, an accepted amount
// is a finite number, and its own shortest text reads back as the same number.
#include "core/utils/amount_parser.h"
#include "fuzz_check.h"

#include <QLocale>
#include <cmath>

namespace {

void readBack(const QString& text) {
    const std::optional<double> value = kesto::parseAmount(text);
    if (!value) return;
    kesto::fuzz::check(std::isfinite(*value), "an amount that is not finite");
    const QString again = QLocale::c().toString(*value, 'g', QLocale::FloatingPointShortest);
    const std::optional<double> reread = kesto::parseAmount(again);
    kesto::fuzz::check(reread && *reread == *value, "an amount whose own text reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readBack(kesto::fuzz::utf8Text(data, size));
    readBack(kesto::fuzz::utf16Text(data, size));
    return 0;
}
