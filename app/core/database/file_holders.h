// Which other processes have a file open, for a restore that must not swap the data file
// from under one of them (it would go on writing to the old file, and its saves be lost).
// Read from /proc on Linux: only the processes of this user can be seen, which are the ones
// that can write the user's data file. Elsewhere nothing is known and the list is empty.
#pragma once

#include <QList>
#include <QString>

namespace kesto {

struct FileHolder {
    qint64 pid = 0;
    QString name;  // the program's short name, as the system knows it
};

// Every process but this one that holds `path` open; empty when the file does not exist.
QList<FileHolder> otherProcessesHolding(const QString& path);

}  // namespace kesto
