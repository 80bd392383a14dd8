// The errors that database work raises. They cross from the worker thread to the caller
// unchanged (QFuture rethrows the same type), so callers catch exactly what they expect.
#pragma once

#include <QString>
#include <stdexcept>

namespace kesto {

// Base of every error raised by the database layer.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    // The full text form, as what() gives it.
    QString text() const { return m_text; }

private:
    QString m_text;
};

// SQLite refused something. code() is the primary result code (SQLITE_CONSTRAINT ...),
// extendedCode() the extended one (SQLITE_CONSTRAINT_PRIMARYKEY ...).
class SqliteError : public DatabaseError {
public:
    SqliteError(int extendedCode, const QString& message, const QString& sql = {});
    int code() const { return m_extendedCode & 0xff; }
    int extendedCode() const { return m_extendedCode; }
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

private:
    int m_extendedCode;
    QString m_message;
    QString m_sql;
};

// A read could not be turned into a row record: NULL in a NOT NULL column, or a stored value
// that does not convert to the column's type (a text "12abc" in an INTEGER column).
class MappingError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The database object was closed; it serves nothing any more.
class DatabaseClosedError : public DatabaseError {
public:
    DatabaseClosedError() : DatabaseError(QStringLiteral("DatabaseClosedError: the database is closed")) {}
};

}  // namespace kesto
