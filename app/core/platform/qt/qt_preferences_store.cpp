#include "core/platform/qt/qt_preferences_store.h"

#include "core/utils/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kesto {

QtPreferencesStore::QtPreferencesStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                 QStringLiteral("preferences")) {
    // QSettings writes through a new file that takes the old one's mode: made 0600 first, the
    // file stays readable by its owner alone.
    const QString file = m_settings.fileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!createPrivateFile(file)) keepPrivate(file);
}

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
