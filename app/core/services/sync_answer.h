// The server's answer to a sync, read without building a document of it. One validating pass
// notes where the values the client needs lie in the body; each row list is then read again,
// element by element, while it is applied. The body is held once, and no more than one row
// is in memory beside it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QVarLengthArray>
#include <QString>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kesto {

// Where one JSON value lies in the body.
struct JsonSpan {
    qsizetype begin = -1;
    qsizetype end = -1;
    QJsonValue::Type type = QJsonValue::Undefined;
    bool present() const { return begin >= 0; }
};

// One member of a pulled element as read: a text as its UTF-8 bytes (escapes resolved), a
// number as a double, a nested list or object as where it lies in the body.
struct PulledValue {
    QJsonValue::Type type = QJsonValue::Undefined;
    QByteArrayView text;
    double number = 0;
    bool boolean = false;
    JsonSpan span;
    bool isUndefined() const { return type == QJsonValue::Undefined; }
    bool isNull() const { return type == QJsonValue::Null; }
    bool missing() const { return isUndefined() || isNull(); }
};

// One element of a pulled list; a key given twice keeps the last. Its storage is kept from
// element to element, so reading a long list allocates nothing per element.
class PulledRow {
public:
    PulledValue value(QLatin1StringView key) const {
        for (qsizetype i = m_members.size() - 1; i >= 0; --i) {
            const Member& m = m_members[i];
            if (m.key() != key) continue;
            PulledValue v;
            v.type = m.type;
            v.number = m.number;
            v.boolean = m.boolean;
            v.span = m.span;
            if (m.type == QJsonValue::String) v.text = QByteArrayView(m_text.data() + m.textAt, m.textSize);
            return v;
        }
        return {};
    }
    // Keys are kept inline; one longer than any column's key is never looked up and is dropped.
    void addText(const char* key, qsizetype size, const char* text, qsizetype length) {
        Member* m = add(key, size, QJsonValue::String);
        if (!m) return;
        m->textAt = qsizetype(m_text.size());
        m->textSize = length;
        m_text.append(text, size_t(length));
    }
    void addNumber(const char* key, qsizetype size, double number) {
        if (Member* m = add(key, size, QJsonValue::Double)) m->number = number;
    }
    void addBool(const char* key, qsizetype size, bool b) {
        if (Member* m = add(key, size, QJsonValue::Bool)) m->boolean = b;
    }
    void addNull(const char* key, qsizetype size) { add(key, size, QJsonValue::Null); }
    void addNested(const char* key, qsizetype size, const JsonSpan& span) {
        if (Member* m = add(key, size, span.type)) m->span = span;
    }
    void clear() {
        m_members.clear();
        m_text.clear();
    }

private:
    struct Member {
        static constexpr qsizetype keyCapacity = 31;
        char text[keyCapacity];
        quint8 size = 0;
        QJsonValue::Type type = QJsonValue::Undefined;
        bool boolean = false;
        double number = 0;
        qsizetype textAt = 0;
        qsizetype textSize = 0;
        JsonSpan span;
        QLatin1StringView key() const { return QLatin1StringView(text, size); }
    };
    Member* add(const char* key, qsizetype size, QJsonValue::Type type) {
        if (size > Member::keyCapacity) return nullptr;
        Member& m = m_members.emplace_back();
        std::memcpy(m.text, key, size_t(size));
        m.size = quint8(size);
        m.type = type;
        return &m;
    }
    QVarLengthArray<Member, 24> m_members;
    std::string m_text;  // the texts of the element, one after another
};

class SyncAnswer {
public:
    // nullopt when the body is not JSON at all.
    static std::optional<SyncAnswer> scan(QByteArray body);

    bool isObject() const { return m_isObject; }
    // The answer's member (success, message, data), read when asked for; small values only.
    QJsonValue member(const char* key) const { return valueAt(m_root.value(key)); }
    bool dataIsObject() const { return m_root.value("data").type == QJsonValue::Object; }
    // A member of "data" (for "syncedAt").
    QJsonValue dataMember(const char* key) const { return valueAt(m_data.value(key)); }

    // The pull: "data"'s "pull" object, else "data" itself; none when "data" is no object.
    bool hasPull() const { return dataIsObject(); }
    JsonSpan pullMember(const char* key) const;
    QJsonValue pullValue(const char* key) const { return valueAt(pullMember(key)); }

    // Each element of the list at `span`, in order: objects go to onRow, anything else
    // throws "<list>: an element is not an object".
    void forEachRow(const JsonSpan& span, const char* list, const std::function<void(const PulledRow&)>& onRow) const;

    // The value at `span` as a JSON value (for the small ones); Undefined when absent.
    QJsonValue valueAt(const JsonSpan& span) const;

    const QByteArray& body() const { return m_body; }

private:
    friend struct AnswerScanner;
    QByteArray m_body;
    bool m_isObject = false;
    bool m_pullIsObject = false;
    QHash<QByteArray, JsonSpan> m_root, m_data, m_pull;
};

}  // namespace kesto
