#include "features/auth/data/unlock_target.h"

#include <QUrl>

namespace kesto {

UnlockDestination unlockDestination(const QVariant& extra, const std::function<std::optional<QString>()>& consumePending,
                                    const std::function<bool(const QString&)>& isRoute, bool canPop) {
    std::optional<QString> target;
    if (extra.isValid() && !extra.isNull())
        target = extra.toString();
    else if (consumePending)
        target = consumePending();

    if (target && !target->isEmpty()) {
        const QString path = QUrl(*target).path();
        if (path != QLatin1String("/unlock") && isRoute && isRoute(*target))
            return {UnlockDestination::Kind::Go, *target};
    }
    if (canPop) return {UnlockDestination::Kind::Pop, {}};
    return {UnlockDestination::Kind::Dashboard, QStringLiteral("/dashboard")};
}

}  // namespace kesto
