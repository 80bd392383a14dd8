// One row of a query that is stepped through rather than collected (Connection::forEachRow):
// its values are read in place while the callback runs and are gone after it. For reads of
// thousands of rows where building a ResultRow per row costs more than the query itself.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace kesto {

class QueryRow {
public:
    explicit QueryRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}

    bool isNull(int column) const;
    double number(int column) const;  // NULL reads as 0; integers widen
    qint64 integer(int column) const;
    // The text as SQLite holds it (UTF-8), valid until the callback returns.
    QByteArrayView bytes(int column) const;
    QString text(int column) const { return QString::fromUtf8(bytes(column)); }

private:
    sqlite3_stmt* m_stmt;
};

// Gives back the same QString while a column repeats the previous row's bytes, so that a
// value shared by many rows in a row (an invoice's date on each of its lines) is decoded and
// stored once.
class RepeatedText {
public:
    const QString& operator()(QByteArrayView bytes) {
        if (!m_primed || std::string_view(bytes.data(), size_t(bytes.size())) != m_bytes) {
            m_bytes.assign(bytes.data(), size_t(bytes.size()));  // keeps its buffer
            m_text = QString::fromUtf8(bytes);
            m_primed = true;
        }
        return m_text;
    }

private:
    bool m_primed = false;
    std::string m_bytes;
    QString m_text;
};

// A hash of text bytes for maps keyed by std::string that are asked with a std::string_view
// (a column's bytes as SQLite holds them) without making a string of them.
struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Gives back one QString for all rows whose column holds the same bytes (a status, a date, a
// customer's name), so that a list of thousands of rows stores each distinct value once. Keep
// it for one read: what it handed out stays shared after it is gone.
class TextPool {
public:
    const QString& operator()(QByteArrayView bytes) { return find(bytes)->second; }
    // The same for column `column` of a read, whose values often come again within a few rows
    // (a date in a list by date, a status, a currency): the last few distinct values of each
    // column are compared first, which costs a compare or two, not a lookup.
    const QString& operator()(int column, QByteArrayView bytes) {
        if (size_t(column) >= m_recent.size()) m_recent.resize(size_t(column) + 1);
        Recent& recent = m_recent[size_t(column)];
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        int at = 0;
        while (at < recent.count && recent.bytes[at] != key) ++at;
        std::string_view kept;
        const QString* text;
        if (at < recent.count) {
            kept = recent.bytes[at];
            text = recent.texts[at];
        } else {
            const auto& found = *find(bytes);
            kept = found.first;
            text = &found.second;
            // A new value takes a free place, or the least recent one's.
            at = std::min(recent.count, Recent::capacity - 1);
            recent.count = std::min(recent.count + 1, Recent::capacity);
        }
        // To the front: a run of equal values costs one compare a row.
        for (; at > 0; --at) {
            recent.bytes[at] = recent.bytes[at - 1];
            recent.texts[at] = recent.texts[at - 1];
        }
        recent.bytes[0] = kept;
        recent.texts[0] = text;
        return *text;
    }

private:
    // Most recent first; the views are of the pool's own copies, the texts in its nodes (which
    // stay put).
    struct Recent {
        static constexpr int capacity = 4;
        std::string_view bytes[capacity];
        const QString* texts[capacity] = {};
        int count = 0;
    };
    std::vector<Recent> m_recent;
    using Texts = std::unordered_map<std::string, QString, BytesHash, std::equal_to<>>;
    Texts m_texts;
    Texts::const_iterator find(QByteArrayView bytes) {
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        auto it = m_texts.find(key);
        if (it == m_texts.end()) it = m_texts.emplace(std::string(key), QString::fromUtf8(bytes)).first;
        return it;
    }
};

}  // namespace kesto
