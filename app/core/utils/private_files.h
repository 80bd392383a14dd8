// Files that hold the books or the settings are for their owner alone (mode 0600). A file is
// made with that mode from the start, so it is never readable by others for a moment; SQLite
// gives its journal and WAL files the mode of the database file, so they follow.
#pragma once

#include <QString>

namespace kesto {

inline constexpr unsigned privateFileMode = 0600;

// Creates `path` empty with mode 0600 when nothing is there (the folder must exist). True
// when it made the file; false when the file was there already or could not be made.
bool createPrivateFile(const QString& path);

// Takes the group's and others' permission bits off an existing file of ours; a file that is
// missing, or not ours to change, is left as it is.
void keepPrivate(const QString& path);

}  // namespace kesto
