// The plain failure of the business layer: an English message that screens show behind their
// own prefix, in the text form "Exception: " + message.
#pragma once

#include <QString>
#include <exception>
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

// How a screen shows a failure after its own prefix: the text form of a plain failure, the
// message of any other exception.
inline QString failureText(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.textForm();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace kesto
