#include "core/platform/qt/qt_preferences_store.h"

#include <QCoreApplication>

namespace kesto {

QtPreferencesStore::QtPreferencesStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                 QStringLiteral("preferences")) {}

QVariant QtPreferencesStore::value(const QString& key, const QVariant& fallback) const {
    return m_settings.value(key, fallback);
}

void QtPreferencesStore::setValue(const QString& key, const QVariant& value) {
    m_settings.setValue(key, value);
    m_settings.sync();
}

bool QtPreferencesStore::contains(const QString& key) const { return m_settings.contains(key); }

void QtPreferencesStore::remove(const QString& key) {
    m_settings.remove(key);
    m_settings.sync();
}

void QtPreferencesStore::clear() {
    m_settings.clear();
    m_settings.sync();
}

}  // namespace kesto
