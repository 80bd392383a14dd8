// What the fuzz targets share: a check that stops the run with a message (a finding), and a
// text of the input in both encodings a user or a server can hand in.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kesto::fuzz {

inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// An exact copy of the input: a sanitizer sees any read past its last byte.
inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString utf8Text(const uint8_t* data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// The input as UTF-16 code units (unpaired surrogates included), for text typed into a field.
inline QString utf16Text(const uint8_t* data, size_t size) {
    return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
}

}  // namespace kesto::fuzz
