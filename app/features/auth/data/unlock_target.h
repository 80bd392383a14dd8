// Where the unlock screen sends the user after the right PIN.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace kesto {

struct UnlockDestination {
    enum class Kind { Go, Pop, Dashboard };
    Kind kind = Kind::Dashboard;
    QString location;  // for Go

    friend bool operator==(const UnlockDestination&, const UnlockDestination&) = default;
};

// The target is the route's extra when there is one (even an empty one), else the pending
// notification payload, which is then consumed. It is followed only when `isRoute` accepts
// it, so a stored or forged payload cannot lead anywhere the route table does not. The
// unlock location itself is never a target.
UnlockDestination unlockDestination(const QVariant& extra, const std::function<std::optional<QString>()>& consumePending,
                                    const std::function<bool(const QString&)>& isRoute, bool canPop);

}  // namespace kesto
