/*
 * Gathers key texts into a run and returns it, trimmed, on Enter; a stale run is cleared by the
 * next key.
 */
#include "features/scanner/data/gun_scan_buffer.h"

namespace kesto {

bool GunScanBuffer::continues(qint64 nowMs) const {
    return !m_buffer.isEmpty() && m_lastKey && nowMs - *m_lastKey <= resetGapMs;
}

std::optional<QString> GunScanBuffer::key(qint64 nowMs, bool isEnter, const QString& text) {
    if (m_lastKey && nowMs - *m_lastKey > resetGapMs) m_buffer.clear();
    m_lastKey = nowMs;
    if (isEnter) {
        const QString code = m_buffer.trimmed();
        m_buffer.clear();
        // A lone "7" before Enter gives no code, yet the run is used up.
        if (code.size() >= 2) return code;
        return std::nullopt;
    }
    m_buffer += text;
    return std::nullopt;
}

}  // namespace kesto
