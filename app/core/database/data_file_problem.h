// Why the data file cannot be used, as the start-up page tells it. The opening raises a
// DataFileError for what it finds wrong before it writes anything; dataFileProblem() also
// reads SQLite's own failures to open the file (a damaged file, a disk that says no).
#pragma once

#include "core/database/database_errors.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

namespace kesto {

struct DataFileProblem {
    enum class Kind {
        NewerVersion,    // written by a newer program: `version` is the file's
        ForeignFile,     // another program's database: `tables` holds some of its tables
        MissingTables,   // ours, but `tables` are missing
        Damaged,         // cannot be read as a database: `detail` says what SQLite found
        ReadOnly,        // the file cannot be written
        ReadOnlyFolder,  // its folder cannot be written (SQLite keeps its journal there)
        AlreadyOpen,     // another copy of the program has it open
        CannotOpen,      // anything else: `detail` holds the failure's text
    };
    Kind kind = Kind::CannotOpen;
    QString path;
    int version = 0;
    QStringList tables;
    QString detail;

    // Whether restoring a backup over the file is the way out (and loses nothing of worth).
    bool restoreHelps() const { return kind == Kind::MissingTables || kind == Kind::Damaged; }
    // One English line for the log.
    QString describe() const;
};

class DataFileError : public DatabaseError {
public:
    explicit DataFileError(DataFileProblem problem);
    const DataFileProblem& problem() const { return m_problem; }

private:
    DataFileProblem m_problem;
};

// The problem behind a failed opening of the data file at `path`: a DataFileError's own, a
// damaged or read-only file by SQLite's result code, or any other failure as CannotOpen.
DataFileProblem dataFileProblem(std::exception_ptr failure, const QString& path);

}  // namespace kesto
