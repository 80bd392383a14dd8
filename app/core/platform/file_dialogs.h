// Open and save dialogs. Each returns the chosen path, or nullopt when the user cancels.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kesto {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // allowedExtensions are given without the dot ("kesto", "pdf").
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                            const QStringList& allowedExtensions) = 0;
    virtual std::optional<QString> openFile(const QString& title, const QStringList& allowedExtensions) = 0;
    virtual std::optional<QString> pickImage(const QString& title) = 0;
};

}  // namespace kesto
