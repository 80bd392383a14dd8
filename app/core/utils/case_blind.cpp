#include "core/utils/case_blind.h"

#include <QString>

namespace kesto {

namespace {

constexpr char16_t fold(char16_t c) { return char16_t(unsigned(c - u'A') < 26u ? c + 32 : c); }

}  // namespace

bool containsCaseBlind(QStringView haystack, QStringView needle) {
    const qsizetype n = needle.size(), h = haystack.size();
    if (n == 0) return true;
    if (n > h) return false;
    const char16_t* hs = haystack.utf16();
    const char16_t* ns = needle.utf16();
    for (qsizetype j = 0; j < n; ++j)
        if (ns[j] >= 0x80) return haystack.contains(needle, Qt::CaseInsensitive);
    const char16_t first = fold(ns[0]);
    for (qsizetype i = 0; i < h; ++i) {
        const char16_t c = hs[i];
        // Beyond ASCII a letter can fold to an ASCII one (the Kelvin sign to k): Qt's rule decides.
        if (c >= 0x80) return haystack.contains(needle, Qt::CaseInsensitive);
        if (fold(c) != first || i > h - n) continue;
        qsizetype j = 1;
        while (j < n && hs[i + j] < 0x80 && fold(hs[i + j]) == fold(ns[j])) ++j;
        if (j == n) return true;
    }
    return false;
}

}  // namespace kesto
