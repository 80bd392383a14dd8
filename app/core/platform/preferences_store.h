// Key-value preferences (theme, language, tour flags, invoice template). Synchronous.
#pragma once

#include <QString>
#include <QVariant>

namespace kesto {

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual QVariant value(const QString& key, const QVariant& fallback = {}) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual bool contains(const QString& key) const = 0;
    virtual void remove(const QString& key) = 0;
    virtual void clear() = 0;

    // These readers convert whatever value() returns, so the fallback does not cover a stored
    // value of the wrong kind. If value() returns the text "abc", integer(key, 5) gives 0, not 5,
    // because QVariant::toInt() yields 0 when it cannot convert.
    QString string(const QString& key, const QString& fallback = {}) const { return value(key, fallback).toString(); }
    bool boolean(const QString& key, bool fallback = false) const { return value(key, fallback).toBool(); }
    int integer(const QString& key, int fallback = 0) const { return value(key, fallback).toInt(); }
};

}  // namespace kesto
