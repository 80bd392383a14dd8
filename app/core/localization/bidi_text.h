// Text laid out right to left (Arabic, Urdu) with pieces that must still read left to right:
// codes, numbers, amounts, phone numbers and e-mail addresses. Each such piece is wrapped in a
// left-to-right isolate, so "AJ-1" never shows as "1-AJ" and "-250" never as "250-".
#pragma once

#include <QString>

class QFontMetrics;

namespace kesto {

// The text with every run between right-to-left letters (and line breaks) that holds a digit
// or an "@" wrapped in U+2066 ... U+2069, its surrounding blanks and punctuation left outside.
// Text without such a run comes back unchanged.
QString isolateLeftToRightRuns(const QString& text);

// The text cut to `width` with an ellipsis at its own end: a cut text is wrapped in a
// first-strong isolate (U+2068 ... U+2069), so an English line cut short in an Arabic page ends
// in "..." at its right, and an Arabic one in an English page at its left. A text that fits comes
// back unchanged.
QString elidedInOwnDirection(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace kesto
