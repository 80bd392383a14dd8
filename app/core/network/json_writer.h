// Writes compact JSON straight into a byte buffer or a device with keys in the order they are
// given (QJsonObject sorts its keys, and the sync body's order is part of the contract).
// Bytes are gathered in a small buffer and reach `out` in pieces; `out` holds the whole text
// once the outermost value is closed (and when the writer is destroyed). A device that refuses
// bytes (a full disk) raises AppException with its error.
//
// Texts always come out as valid UTF-8: bytes that are not (a text from a restored backup, say)
// are written as U+FFFD, one for each ill-formed piece, so one bad text cannot make the whole
// document invalid.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <cstring>
#include <vector>

namespace kesto {

class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out) : m_out(&out) {}
    explicit JsonWriter(QIODevice& out) : m_device(&out) {}
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The key of the next value inside an object.
    void key(QLatin1StringView name);

    void string(QStringView text);
    void utf8String(const char* text, int length);  // UTF-8 as it is stored (straight from SQLite)
    void asciiString(const char* text, int length);  // printable ASCII needing no escapes
    void null();
    void boolean(bool value);
    void integer(qint64 value);
    // Whole numbers keep ".0"; NaN and infinities have no JSON form and become null.
    void real(double value);

private:
    void open(char c);
    void close(char c);
    void separate();
    void escaped(const char* data, qsizetype length);
    void put(const char* data, qsizetype length) {
        if (m_used + length > qsizetype(sizeof m_buffer)) {
            spill(data, length);
            return;
        }
        std::memcpy(m_buffer + m_used, data, size_t(length));
        m_used += length;
    }
    void put(char c) {
        if (m_used == qsizetype(sizeof m_buffer)) flush();
        m_buffer[m_used++] = c;
    }
    void spill(const char* data, qsizetype length);
    void flush();
    // After a value: the outermost one complete leaves the whole text in `out`.
    void done() {
        if (m_first.empty()) flush();
    }

    QByteArray* m_out = nullptr;
    QIODevice* m_device = nullptr;
    char m_buffer[16384];
    qsizetype m_used = 0;
    std::vector<bool> m_first;  // per open container: nothing written in it yet
    bool m_afterKey = false;
};

}  // namespace kesto
