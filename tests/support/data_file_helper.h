// Runs kesto_data_file_helper (data_file_helper_main.cpp) as a second, real process: another
// copy of the program on the same data file, or another program holding it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace kesto::testing {

// SHA-256 of a file's bytes (empty when it cannot be read): "left as it was" checks.
QByteArray fileHash(const QString& path);
// Runs SQL on a file through a plain SQLite connection, behind the program's back.
void sqlOnFile(const QString& path, const QString& sql);

class DataFileHelper {
public:
    // Starts it with `arguments` and waits (up to 30 s) for its first line.
    explicit DataFileHelper(const QStringList& arguments);
    // Closes its input and waits for it to end (it lets go of what it holds).
    ~DataFileHelper();
    DataFileHelper(const DataFileHelper&) = delete;
    DataFileHelper& operator=(const DataFileHelper&) = delete;

    QString firstLine() const { return m_firstLine; }
    // Its next line, waiting for it (up to `ms`); empty when none came or it ended.
    QString nextLine(int ms = 30000);
    qint64 pid() const { return m_process.processId(); }
    // Ends it with SIGKILL, as a crash would, and waits until it is gone.
    void kill();
    // Waits for it to end by itself; false when it did not within `ms`.
    bool waitForEnd(int ms = 30000);

private:
    QProcess m_process;
    QString m_firstLine;
};

}  // namespace kesto::testing
