// What a barcode gun types: keys in a quick run, ended by Enter. Keys more than 300 ms apart
// start a new run. An Enter with at least two characters (trimmed) gathered is a scan.
#pragma once

#include <QString>
#include <optional>

namespace kesto {

class GunScanBuffer {
public:
    static constexpr qint64 resetGapMs = 300;

    // A key with its text at the given time (ms). Returns the code when the key was an Enter
    // that ends a scan.
    std::optional<QString> key(qint64 nowMs, bool isEnter, const QString& text);
    // Whether a key at this time belongs to the run gathered so far (there is one, and its
    // last key came at most resetGapMs before).
    bool continues(qint64 nowMs) const;
    QString buffer() const { return m_buffer; }
    // Forgets the run (its keys went somewhere the gun does not listen).
    void clear() {
        m_buffer.clear();
        m_lastKey.reset();
    }

private:
    QString m_buffer;
    std::optional<qint64> m_lastKey;
};

}  // namespace kesto
