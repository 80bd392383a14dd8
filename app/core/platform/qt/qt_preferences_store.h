#pragma once

#include "core/platform/preferences_store.h"

#include <QSettings>

namespace kesto {

// Preferences in an INI file under the user's config folder, readable by that user alone.
class QtPreferencesStore : public PreferencesStore {
public:
    QtPreferencesStore();
    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override;
    bool contains(const QString& key) const override;
    void remove(const QString& key) override;
    void clear() override;

private:
    mutable QSettings m_settings;
};

}  // namespace kesto
