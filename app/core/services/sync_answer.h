// The server's answer to a sync, read without building a document of it. One validating pass
// notes where the values the client needs lie in the body; each row list is then read again,
// element by element, while it is applied. The body is held once, and no more than one row
// is in memory beside it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QVarLengthArray>
#include <QString>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace kesto {

// Where one JSON value lies in the body.
struct JsonSpan {
    qsizetype begin = -1;
    qsizetype end = -1;
    QJsonValue::Type type = QJsonValue::Undefined;
    bool present() const { return begin >= 0; }
};

// One element of a pulled list: its members as JSON values; a key given twice keeps the last.
class PulledRow {
public:
    QJsonValue value(QLatin1StringView key) const {
        for (qsizetype i = m_members.size() - 1; i >= 0; --i)
            if (m_members[i].key() == key) return m_members[i].value;
        return QJsonValue(QJsonValue::Undefined);
    }
    // Keys are kept inline; one longer than any column's key is never looked up and is dropped.
    void add(const char* key, qsizetype size, QJsonValue value) {
        if (size > Member::keyCapacity) return;
        Member& m = m_members.emplace_back();
        std::memcpy(m.text, key, size_t(size));
        m.size = quint8(size);
        m.value = std::move(value);
    }
    void clear() { m_members.clear(); }

private:
    struct Member {
        static constexpr qsizetype keyCapacity = 31;
        char text[keyCapacity];
        quint8 size = 0;
        QJsonValue value;
        QLatin1StringView key() const { return QLatin1StringView(text, size); }
    };
    QVarLengthArray<Member, 24> m_members;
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
