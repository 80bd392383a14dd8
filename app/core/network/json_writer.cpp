#include "core/network/json_writer.h"

#include "core/utils/app_exception.h"

#include <charconv>
#include <utility>
#include <cmath>

namespace kesto {

namespace {

// The length of the well-formed UTF-8 sequence that starts at `at` (2 to 4 bytes; the byte at
// `at` is 0x80 or above), or 0 with `bad` set to the length of its ill-formed start, which one
// U+FFFD stands for (the "maximal subpart" of the Unicode standard).
int sequenceLength(const unsigned char* at, qsizetype left, int& bad) {
    const unsigned char lead = at[0];
    int tail = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        tail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        tail = 2;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        tail = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    for (int i = 1; i <= tail; ++i) {
        if (i >= left || at[i] < low || at[i] > high) {
            bad = i;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return tail + 1;
}

}  // namespace

JsonWriter::~JsonWriter() {
    try {
        flush();
    } catch (const AppException&) {
        // Only an unfinished document is left to write here, and its caller has failed already.
    }
}

void JsonWriter::flush() {
    if (m_used == 0) return;
    if (m_device) {
        const qsizetype used = std::exchange(m_used, 0);
        if (m_device->write(m_buffer, used) != used) throw AppException(m_device->errorString());
        return;
    }
    // Grown by doubling: reserving just enough for each piece would copy the whole text often.
    const qsizetype needed = m_out->size() + m_used;
    if (needed > m_out->capacity()) m_out->reserve(qMax(needed, 2 * m_out->capacity()));
    m_out->append(m_buffer, m_used);
    m_used = 0;
}

void JsonWriter::spill(const char* data, qsizetype length) {
    flush();
    if (length > qsizetype(sizeof m_buffer)) {
        if (m_device) {
            if (m_device->write(data, length) != length) throw AppException(m_device->errorString());
            return;
        }
        const qsizetype needed = m_out->size() + length;
        if (needed > m_out->capacity()) m_out->reserve(qMax(needed, 2 * m_out->capacity()));
        m_out->append(data, length);
        return;
    }
    std::memcpy(m_buffer, data, size_t(length));
    m_used = length;
}

// Clean stretches go in whole.
void JsonWriter::escaped(const char* data, qsizetype length) {
    static const char hex[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    put('"');
    qsizetype clean = 0;  // start of the stretch not yet written
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x80) {
            int bad = 0;
            const int n = sequenceLength(bytes + i, length - i, bad);
            if (n > 0) {
                i += n - 1;
                continue;
            }
            put(data + clean, i - clean);
            put("\xEF\xBF\xBD", 3);
            clean = i + bad;
            i = clean - 1;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        put(data + clean, i - clean);
        clean = i + 1;
        switch (c) {
        case '"': put("\\\"", 2); break;
        case '\\': put("\\\\", 2); break;
        case '\n': put("\\n", 2); break;
        case '\r': put("\\r", 2); break;
        case '\t': put("\\t", 2); break;
        case '\b': put("\\b", 2); break;
        case '\f': put("\\f", 2); break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            put(esc, 6);
        }
        }
    }
    put(data + clean, length - clean);
    put('"');
}

void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back()) put(',');
        m_first.back() = false;
    }
}

void JsonWriter::open(char c) {
    separate();
    put(c);
    m_first.push_back(true);
}

void JsonWriter::close(char c) {
    put(c);
    m_first.pop_back();
    done();
}

void JsonWriter::key(QLatin1StringView name) {
    separate();
    escaped(name.data(), name.size());
    put(':');
    m_afterKey = true;
}

void JsonWriter::string(QStringView text) {
    separate();
    const QByteArray utf8 = text.toUtf8();
    escaped(utf8.constData(), utf8.size());
    done();
}

void JsonWriter::utf8String(const char* text, int length) {
    separate();
    escaped(text, length);
    done();
}

void JsonWriter::asciiString(const char* text, int length) {
    separate();
    put('"');
    put(text, length);
    put('"');
    done();
}

void JsonWriter::null() {
    separate();
    put("null", 4);
    done();
}

void JsonWriter::boolean(bool value) {
    separate();
    if (value)
        put("true", 4);
    else
        put("false", 5);
    done();
}

void JsonWriter::integer(qint64 value) {
    separate();
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    put(buffer, end - buffer);
    done();
}

void JsonWriter::real(double value) {
    separate();
    if (!std::isfinite(value)) {
        put("null", 4);
        done();
        return;
    }
    // The same text as formatReal (shortest round trip, plain decimals for money's range,
    // ".0" on whole numbers), written without a QString: bodies carry hundreds of thousands.
    char buffer[400];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string_view text(buffer, size_t(end - buffer));
    if (text.find('e') != std::string_view::npos && std::fabs(value) < 1e21 && std::fabs(value) >= 1e-6) {
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
        text = std::string_view(buffer, size_t(end - buffer));
    }
    put(text.data(), qsizetype(text.size()));
    if (text.find('.') == std::string_view::npos && text.find('e') == std::string_view::npos) put(".0", 2);
    done();
}

}  // namespace kesto
