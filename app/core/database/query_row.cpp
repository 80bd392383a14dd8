#include "core/database/query_row.h"

#include <sqlite3.h>

namespace kesto {

bool QueryRow::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

double QueryRow::number(int column) const { return sqlite3_column_double(m_stmt, column); }

qint64 QueryRow::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

QByteArrayView QueryRow::bytes(int column) const {
    // Text first, then its length: the order SQLite asks for so the pointer stays valid.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

}  // namespace kesto
