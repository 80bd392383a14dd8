// The plain failure of the business layer: an English message that screens show behind their
// own prefix, in the text form "Exception: " + message.
#pragma once

#include <QString>
#include <stdexcept>

namespace kesto {

class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }
    QString textForm() const { return QStringLiteral("Exception: ") + m_message; }

private:
    QString m_message;
};

}  // namespace kesto
