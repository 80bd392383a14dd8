/*
 * Plain text in and out of a clipboard, behind a replaceable interface.
 */
#pragma once

#include <QString>

namespace kesto {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

}  // namespace kesto
