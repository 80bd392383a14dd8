// A hash of a text that is the same in every run and on every machine, for ids that must be
// found again later (a reminder scheduled today is cancelled in another run). qHash is seeded
// per process and cannot serve.
#pragma once

#include <QString>

namespace kesto {

// 32-bit FNV-1a over the text's UTF-8 bytes.
quint32 stableTextHash(const QString& text);

}  // namespace kesto
