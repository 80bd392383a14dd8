// Writes compact JSON straight into a byte buffer with keys in the order they are given
// (QJsonObject sorts its keys, and the sync body's order is part of the contract).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace kesto {

class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The key of the next value inside an object.
    void key(QLatin1StringView name);

    void string(QStringView text);
    void utf8String(const char* text, int length);  // already UTF-8 (straight from SQLite)
    void null();
    void boolean(bool value);
    void integer(qint64 value);
    // Whole numbers keep ".0"; NaN and infinities have no JSON form and become null.
    void real(double value);

private:
    void open(char c);
    void close(char c);
    void separate();

    QByteArray& m_out;
    std::vector<bool> m_first;  // per open container: nothing written in it yet
    bool m_afterKey = false;
};

}  // namespace kesto
