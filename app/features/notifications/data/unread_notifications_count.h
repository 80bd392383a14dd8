// How many of a company's notifications are unread; the sidebar's bell shows it.
#pragma once

#include "core/state/cell.h"

#include <QString>

namespace kesto {

namespace cellBuilds {
void unreadNotificationsCount(CellRef ref, const QString& companyId, StreamSink<int> sink);
}

// The unread rows of the business's notification centre; 0 while it loads or after a failure.
inline const CellFamily<StreamCell<int>, QString> unreadNotificationsCountProvider{
    "unreadNotificationsCountProvider", &cellBuilds::unreadNotificationsCount};

}  // namespace kesto
