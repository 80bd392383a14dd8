/*
 * Declares the file choosers built on Qt's own dialogs, all opened over one optional parent
 * widget.
 */
#pragma once

#include "core/platform/file_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace kesto {

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& allowedExtensions) override;
    std::optional<QString> openFile(const QString& title, const QStringList& allowedExtensions) override;
    std::optional<QString> pickImage(const QString& title) override;

private:
    // Becomes null if the widget is destroyed first; dialogs then open without a parent.
    QPointer<QWidget> m_parent;
};

}  // namespace kesto
