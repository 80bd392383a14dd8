// Numbers of the bill screens written as the user typed them, never rounded to whole units.
#pragma once

#include "core/utils/quantity_text.h"

#include <QString>

namespace kesto {

// The shortest text that reads back as the same number, with ".0" on whole numbers
// (2 -> "2.0", 2.6 -> "2.6", 12.5 -> "12.5", 0 -> "0.0").
QString plainNumber(double value);

}  // namespace kesto
