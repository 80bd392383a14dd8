// One row of a query that is stepped through rather than collected (Connection::forEachRow):
// its values are read in place while the callback runs and are gone after it. For reads of
// thousands of rows where building a ResultRow per row costs more than the query itself.
#pragma once

#include <QByteArrayView>
#include <QString>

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
        if (!m_primed || bytes != QByteArrayView(m_bytes)) {
            m_bytes = bytes.toByteArray();
            m_text = QString::fromUtf8(bytes);
            m_primed = true;
        }
        return m_text;
    }

private:
    bool m_primed = false;
    QByteArray m_bytes;
    QString m_text;
};

}  // namespace kesto
