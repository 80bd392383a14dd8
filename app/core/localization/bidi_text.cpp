/*
 * Keeps codes, numbers and addresses readable inside right-to-left text by adding invisible
 * Unicode isolate characters. The text is split into runs at right-to-left letters and paragraph
 * breaks, each run is trimmed at its edges, and only those holding a digit or "@" are wrapped.
 * Elided text is wrapped whole instead, so its first strong letter sets its direction.
 */
#include "core/localization/bidi_text.h"

#include <QFontMetrics>

#include <algorithm>

namespace kesto {

namespace {

constexpr char16_t leftToRightIsolate = 0x2066;
constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popIsolate = 0x2069;

bool rightToLeftLetter(QChar c) {
    const auto d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

// A paragraph separator ends a run because an isolate does not reach past its paragraph.
bool breaksRun(QChar c) { return rightToLeftLetter(c) || c.direction() == QChar::DirB; }

// Blanks and punctuation that belong to the surrounding sentence ("Code: ", " • ").
bool edgeNeutral(QChar c) {
    // The minus sign (ES) and the percent sign (ET) are not listed, so "-250" keeps its sign
    // inside the isolate.
    switch (c.direction()) {
    case QChar::DirWS:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirS:
    case QChar::DirBN:
        return true;
    default:
        return false;
    }
}

bool needsIsolating(QStringView run) {
    for (const QChar c : run)
        if (c.isDigit() || c == QLatin1Char('@') || c.direction() == QChar::DirEN || c.direction() == QChar::DirAN) return true;
    return false;
}

}  // namespace

QString isolateLeftToRightRuns(const QString& text) {
    QString out;
    qsizetype copied = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (breaksRun(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !breaksRun(text[end])) ++end;
        qsizetype first = i, last = end;
        while (first < last && edgeNeutral(text[first])) ++first;
        while (last > first && edgeNeutral(text[last - 1])) --last;
        if (last > first && needsIsolating(QStringView(text).mid(first, last - first))) {
            if (out.isEmpty()) out.reserve(n + 8);
            out += QStringView(text).mid(copied, first - copied);
            out += QChar(leftToRightIsolate);
            out += QStringView(text).mid(first, last - first);
            out += QChar(popIsolate);
            copied = last;
        }
        i = end;
    }
    // A wrapped run is never empty, so `copied` is still 0 only when nothing was wrapped.
    if (copied == 0) return text;
    out += QStringView(text).mid(copied);
    return out;
}

QString elidedInOwnDirection(const QString& text, const QFontMetrics& metrics, int width) {
    const QString cut = metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
    if (cut == text) return text;
    return QChar(firstStrongIsolate) + cut + QChar(popIsolate);
}

}  // namespace kesto
