// Case-blind search of a text, as QString::contains(needle, Qt::CaseInsensitive) answers it,
// with a quick path for texts of ASCII alone (numbers, codes, most names): a list's search runs
// this over every row at every keystroke, and Qt's general path folds each character through
// the Unicode tables.
#pragma once

#include <QStringView>

namespace kesto {

bool containsCaseBlind(QStringView haystack, QStringView needle);

}  // namespace kesto
