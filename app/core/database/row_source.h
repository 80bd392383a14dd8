// What a write takes: anything that gives its column values (row records and companions).
#pragma once

#include "core/database/sql_value.h"

#include <QList>
#include <QString>
#include <utility>

namespace kesto {

// SQL column name -> bound value, in column order.
class ColumnMap {
public:
    void reserve(qsizetype n) { m_entries.reserve(n); }
    void add(QString column, SqlValue value) { m_entries.emplace_back(std::move(column), std::move(value)); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(QStringView column) const { return find(column) != nullptr; }
    // The value under the column, or nullptr.
    const SqlValue* find(QStringView column) const {
        for (const auto& e : m_entries)
            if (e.first == column) return &e.second;
        return nullptr;
    }
    QStringList keys() const {
        QStringList k;
        for (const auto& e : m_entries) k << e.first;
        return k;
    }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    friend bool operator==(const ColumnMap& a, const ColumnMap& b) { return a.m_entries == b.m_entries; }

private:
    QList<std::pair<QString, SqlValue>> m_entries;
};

size_t qHash(const ColumnMap& map, size_t seed = 0);

// A non-owning view of a row record or companion for the duration of one call.
class RowSource {
public:
    template <typename T>
    RowSource(const T& source)  // NOLINT: implicit on purpose, every row kind is a source
        : m_object(&source),
          m_columns([](const void* o, bool nullToAbsent) { return static_cast<const T*>(o)->toColumns(nullToAbsent); }),
          m_text([](const void* o) { return static_cast<const T*>(o)->toString(); }) {}

    // The column values; nullToAbsent is passed on (neither kind of row consults it).
    ColumnMap toColumns(bool nullToAbsent) const { return m_columns(m_object, nullToAbsent); }
    QString toString() const { return m_text(m_object); }

private:
    const void* m_object;
    ColumnMap (*m_columns)(const void*, bool);
    QString (*m_text)(const void*);
};

}  // namespace kesto
