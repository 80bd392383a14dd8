#include "features/auth/data/unlock_target.h"

#include <QUrl>

namespace kesto {
namespace {

// Only a path of this program ("/invoices/detail/7?tab=1"): no scheme, no host. A router
// reads "https://host/" as the path "/", which would otherwise pass as a route.
bool isPlainLocation(const QString& target) {
    if (!target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1String("//"))) return false;
    const QUrl url(target);
    return url.isValid() && url.scheme().isEmpty() && url.host().isEmpty();
}

}  // namespace

UnlockDestination unlockDestination(const QVariant& extra, const std::function<std::optional<QString>()>& consumePending,
                                    const std::function<bool(const QString&)>& isRoute, bool canPop) {
    std::optional<QString> target;
    if (extra.isValid() && !extra.isNull())
        target = extra.toString();
    else if (consumePending)
        target = consumePending();

    if (target && isPlainLocation(*target)) {
        const QString path = QUrl(*target).path();
        if (path != QLatin1String("/unlock") && isRoute && isRoute(*target))
            return {UnlockDestination::Kind::Go, *target};
    }
    if (canPop) return {UnlockDestination::Kind::Pop, {}};
    return {UnlockDestination::Kind::Dashboard, QStringLiteral("/dashboard")};
}

}  // namespace kesto
