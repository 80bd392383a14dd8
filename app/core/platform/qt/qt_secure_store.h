// SecureStore over QtKeychain (the Secret Service on Linux). Never falls back to a plain file.
// The keychain cannot be listed, so the names of written keys are kept in a small index
// (names only, never values) for removeAll.
#pragma once

#include "core/platform/secure_store.h"

namespace kesto {

class QtSecureStore : public SecureStore {
public:
    explicit QtSecureStore(QString serviceName = QStringLiteral("com.kesto.business_manager"));
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;
    QFuture<void> removeAll() override;

private:
    QStringList knownKeys() const;
    void remember(const QString& key, bool present) const;
    QString m_service;
};

}  // namespace kesto
