// A number that changes whenever the fonts the program can draw with change (a font added while
// it runs): text measured or shaped before then is measured again.
#pragma once

namespace kesto {

int fontEpoch();

}  // namespace kesto
