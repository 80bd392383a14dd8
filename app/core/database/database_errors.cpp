/*
 * Builds the one-line text of a SqliteError for its base class, while the code, message and
 * statement are also kept apart for callers.
 */
#include "core/database/database_errors.h"

namespace kesto {

namespace {
QString sqliteText(int extendedCode, const QString& message, const QString& sql) {
    QString t = QStringLiteral("SqliteError (%1): %2").arg(extendedCode).arg(message);
    // Without a statement the text ends at the message.
    if (!sql.isEmpty()) t += QStringLiteral(", while running: ") + sql;
    return t;
}
}  // namespace

SqliteError::SqliteError(int extendedCode, const QString& message, const QString& sql)
    : DatabaseError(sqliteText(extendedCode, message, sql)), m_extendedCode(extendedCode), m_message(message), m_sql(sql) {}

}  // namespace kesto
