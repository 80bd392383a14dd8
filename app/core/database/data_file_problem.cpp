/*
 * Turns whatever stopped the data file from opening into one DataFileProblem, and a problem into
 * log text. dataFileProblem() rethrows the captured exception so that its catch clauses can sort
 * it by type, while DataFileError carries a ready-made problem through the throw and comes back
 * out with it untouched. Nothing is kept between calls.
 */
#include "core/database/data_file_problem.h"

#include <sqlite3.h>

namespace kesto {

QString DataFileProblem::describe() const {
    switch (kind) {
    case Kind::NewerVersion:
        return QStringLiteral("the data file %1 was written by a newer version (schema version %2)").arg(path).arg(version);
    case Kind::ForeignFile:
        return QStringLiteral("the data file %1 is another program's database (tables %2)").arg(path, tables.join(QStringLiteral(", ")));
    case Kind::MissingTables:
        return QStringLiteral("the data file %1 lacks the tables %2").arg(path, tables.join(QStringLiteral(", ")));
    case Kind::Damaged: return QStringLiteral("the data file %1 is damaged: %2").arg(path, detail);
    case Kind::ReadOnly: return QStringLiteral("the data file %1 is read-only").arg(path);
    case Kind::ReadOnlyFolder: return QStringLiteral("the folder of the data file %1 is read-only").arg(path);
    case Kind::AlreadyOpen: return QStringLiteral("the data file %1 is open in another copy of the program").arg(path);
    case Kind::CannotOpen: return QStringLiteral("the data file %1 cannot be opened: %2").arg(path, detail);
    }
    return {};
}

// The base is initialised before m_problem, so describe() still reads the whole problem before the
// move empties it.
DataFileError::DataFileError(DataFileProblem problem)
    : DatabaseError(QStringLiteral("DataFileError: ") + problem.describe()), m_problem(std::move(problem)) {}

DataFileProblem dataFileProblem(std::exception_ptr failure, const QString& path) {
    DataFileProblem problem;
    problem.path = path;
    // Derived types are caught before their bases: a DatabaseError clause placed first would
    // swallow DataFileError and SqliteError and lose their kinds.
    try {
        std::rethrow_exception(failure);
    } catch (const DataFileError& e) {
        return e.problem();
    } catch (const SqliteError& e) {
        // code() keeps only the low byte, so extended codes land here too:
        // SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff is 8, SQLITE_READONLY.
        switch (e.code()) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: problem.kind = DataFileProblem::Kind::Damaged; break;
        case SQLITE_READONLY: problem.kind = DataFileProblem::Kind::ReadOnly; break;
        default: problem.kind = DataFileProblem::Kind::CannotOpen; break;
        }
        // The opening's own note of the path: the page shows the path already.
        problem.detail = e.message();
        const QString opening = QStringLiteral(" (opening ") + path + QLatin1Char(')');
        if (problem.detail.endsWith(opening)) problem.detail.chop(opening.size());
    } catch (const DatabaseError& e) {
        // The kind stays at its default, CannotOpen, here and in the clauses below.
        problem.detail = e.text();
    } catch (const std::exception& e) {
        problem.detail = QString::fromUtf8(e.what());
    } catch (...) {
        problem.detail = QStringLiteral("unknown error");
    }
    return problem;
}

}  // namespace kesto
