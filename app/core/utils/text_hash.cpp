/*
 * Folds the UTF-8 bytes into 32 bits, xor first, then a wrapping multiplication.
 */
#include "core/utils/text_hash.h"

namespace kesto {

quint32 stableTextHash(const QString& text) {
    quint32 hash = 2166136261u;
    for (const char c : text.toUtf8()) {
        hash ^= static_cast<quint8>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace kesto
