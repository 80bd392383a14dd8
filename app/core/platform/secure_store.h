// Secure credential store (the keychain). Every operation is asynchronous because the
// real store talks to the Secret Service over D-Bus.
#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QException>
#include <optional>

namespace kesto {

// Raised (inside the future) when the store cannot be reached or refuses an operation.
class SecureStoreError : public QException {
public:
    SecureStoreError(int code, QString message) : m_code(code), m_message(std::move(message)) {}
    void raise() const override { throw *this; }
    SecureStoreError* clone() const override { return new SecureStoreError(*this); }
    const char* what() const noexcept override { return m_what.constData(); }
    int code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    int m_code;
    QString m_message;
    QByteArray m_what = m_message.toUtf8();
};

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // Resolves to nullopt when the key holds nothing.
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
    virtual QFuture<void> write(const QString& key, const QString& value) = 0;
    virtual QFuture<void> remove(const QString& key) = 0;
    // Removes every key this program has ever written (the keychain cannot be listed).
    virtual QFuture<void> removeAll() = 0;
};

}  // namespace kesto
