// Saved-account profiles for the auth tests.
#pragma once

#include "core/services/account_profile.h"

#include <QList>
#include <QStringList>

namespace kesto::testing {

inline AccountProfile profile(const QString& id, qint64 stamp = 0, const QString& name = QStringLiteral("Shop")) {
    AccountProfile p;
    p.userId = id;
    p.companyId = id;
    p.email = id + QStringLiteral("@example.com");
    p.displayName = name;
    p.lastUsedTimestamp = stamp;
    return p;
}

inline QStringList idsOf(const QList<AccountProfile>& list) {
    QStringList ids;
    for (const auto& p : list) ids << p.companyId;
    return ids;
}

}  // namespace kesto::testing
