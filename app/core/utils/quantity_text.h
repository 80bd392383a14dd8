// A quantity as it was entered, for every screen and document that prints one: the shortest
// text that reads back as the stored number, without trailing zeros (2 -> "2", 2.5 -> "2.5",
// 0.125 -> "0.125"), so a line's quantity x price reads as its amount.
#pragma once

#include <QString>

namespace kesto {

QString quantityText(double value);

}  // namespace kesto
