// Pieces only the banking screens share: the account type in the reader's language.
// (Everything else comes from the screen kit in shared/widgets.)
#pragma once

#include "core/utils/app_exception.h"  // failureText

#include <QString>

namespace kesto {

// An account type as the reader's language writes it ("SAVINGS", "توفير"); a type with no
// translation shows upper-cased as stored.
QString bankTypeText(const QString& type);

}  // namespace kesto
