/*
 * Asks the user for a file through Qt's static dialog functions, which block until the dialog
 * closes, and turns a cancelled dialog into nullopt.
 */
#include "core/platform/qt_widgets/qt_file_dialogs.h"

#include "core/services/document_paint.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace kesto {
namespace {

// Extensions come without their dot: "pdf" and "png" give "*.pdf *.png". An empty list gives an
// empty filter, which hides no files.
QString filterFor(const QStringList& extensions) {
    if (extensions.isEmpty()) return {};
    QStringList patterns;
    for (const auto& ext : extensions) patterns << QStringLiteral("*.") + ext;
    return patterns.join(' ');
}

// Qt reports a cancelled dialog as an empty path.
std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<QString> QtFileDialogs::saveFile(const QString& title, const QString& suggestedName,
                                               const QStringList& allowedExtensions) {
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + '/' + suggestedName;
    return chosen(QFileDialog::getSaveFileName(m_parent, title, start, filterFor(allowedExtensions)));
}

std::optional<QString> QtFileDialogs::openFile(const QString& title, const QStringList& allowedExtensions) {
    return chosen(QFileDialog::getOpenFileName(m_parent, title, QString(), filterFor(allowedExtensions)));
}

std::optional<QString> QtFileDialogs::pickImage(const QString& title) {
    QStringList patterns;
    for (const QString& suffix : docpaint::logoImageSuffixes()) patterns << QStringLiteral("*.") + suffix;
    // Qt takes the patterns from between the parentheses and shows the whole text as the filter's
    // name.
    return chosen(QFileDialog::getOpenFileName(m_parent, title, QString(),
                                               QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + u')'));
}

}  // namespace kesto
