// Where a finished document (an A4 invoice, a receipt slip, a report) goes on this desktop, so
// that its user finds it: the Downloads folder when there is one, else the Documents folder. A
// Linux desktop has no share sheet, and a file left in the program's own hidden folders is one
// its user never sees. The saved file is then opened with its default application, and the
// caller says where it is.
//
//   const QString path = saveDocument(fileName, bytes);  // any thread
//   openDocument(path, subject);                          // the UI thread
//   SnackBar::show(screen, QStringLiteral("PDF saved to: ") + path, SnackBar::Kind::Success);
#pragma once

#include <QByteArray>
#include <QString>

namespace kesto {

// Downloads when it exists and can be written to, else Documents.
QString documentFolder();
// Writes the bytes there under the file name (its last part only), replacing a file of that
// name, and returns the full path; throws AppException when it cannot.
QString saveDocument(const QString& fileName, const QByteArray& bytes);
// A desktop without an application for the file keeps it where it was said to be: no error.
void openDocument(const QString& path, const QString& subject);

}  // namespace kesto
