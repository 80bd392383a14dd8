#include "core/network/json_writer.h"


#include <charconv>
#include <cmath>

namespace kesto {
namespace {

// Clean stretches go in whole; the body grows geometrically (reserving just enough for each
// string would reallocate the whole body every time).
void escapeInto(QByteArray& out, const char* data, qsizetype length) {
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    qsizetype clean = 0;  // start of the stretch not yet written
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(data + clean, i - clean);
        clean = i + 1;
        switch (c) {
        case '"': out.append("\\\"", 2); break;
        case '\\': out.append("\\\\", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '\t': out.append("\\t", 2); break;
        case '\b': out.append("\\b", 2); break;
        case '\f': out.append("\\f", 2); break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(esc, 6);
        }
        }
    }
    out.append(data + clean, length - clean);
    out.append('"');
}

}  // namespace

void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back()) m_out.append(',');
        m_first.back() = false;
    }
}

void JsonWriter::open(char c) {
    separate();
    m_out.append(c);
    m_first.push_back(true);
}

void JsonWriter::close(char c) {
    m_out.append(c);
    m_first.pop_back();
}

void JsonWriter::key(QLatin1StringView name) {
    separate();
    escapeInto(m_out, name.data(), name.size());
    m_out.append(':');
    m_afterKey = true;
}

void JsonWriter::string(QStringView text) {
    separate();
    const QByteArray utf8 = text.toUtf8();
    escapeInto(m_out, utf8.constData(), utf8.size());
}

void JsonWriter::utf8String(const char* text, int length) {
    separate();
    escapeInto(m_out, text, length);
}

void JsonWriter::null() {
    separate();
    m_out.append("null", 4);
}

void JsonWriter::boolean(bool value) {
    separate();
    if (value)
        m_out.append("true", 4);
    else
        m_out.append("false", 5);
}

void JsonWriter::integer(qint64 value) {
    separate();
    m_out.append(QByteArray::number(value));
}

void JsonWriter::real(double value) {
    separate();
    if (!std::isfinite(value)) {
        m_out.append("null", 4);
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
    m_out.append(text.data(), qsizetype(text.size()));
    if (text.find('.') == std::string_view::npos && text.find('e') == std::string_view::npos) m_out.append(".0", 2);
}

}  // namespace kesto
