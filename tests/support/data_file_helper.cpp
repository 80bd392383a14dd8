/*
 * Starts the helper program as a child process and reads its standard output line by line, with
 * two functions beside it that hash or change a file. The constructor takes the first line,
 * nextLine() the later ones, and the destructor ends the child by closing its input, or through
 * kill() if it stays.
 */
#include "data_file_helper.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kesto::testing {

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void sqlOnFile(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    // ASSERT_EQ leaves the function when the file does not open, which it can do only in a
    // function returning void; the SQL is then not run.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql.toStdString();
    sqlite3_free(error);
    sqlite3_close(db);
}

DataFileHelper::DataFileHelper(const QStringList& arguments) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(KESTO_DATA_FILE_HELPER), arguments);
    if (!m_process.waitForStarted(30000)) return;
    QElapsedTimer timer;
    timer.start();
    while (!m_process.canReadLine() && timer.elapsed() < 30000 && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(100);
    if (!m_process.canReadLine()) m_process.waitForFinished(1000);  // it may have said its line and ended
    m_firstLine = QString::fromUtf8(m_process.readLine()).trimmed();
}

DataFileHelper::~DataFileHelper() {
    if (m_process.state() == QProcess::NotRunning) return;
    // End of input is what the helper's waiting modes watch for in waitForStdinToClose(); a child
    // still running 30 s later is killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000)) kill();
}

void DataFileHelper::kill() {
    m_process.kill();
    m_process.waitForFinished(30000);
}

QString DataFileHelper::nextLine(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!m_process.canReadLine() && timer.elapsed() < ms && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(100);
    return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed() : QString();
}

bool DataFileHelper::waitForEnd(int ms) { return m_process.waitForFinished(ms); }

}  // namespace kesto::testing
