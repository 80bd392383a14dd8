/*
 * Turns a stored status into a translated label and a theme colour through two matching chains of
 * exact, case-sensitive comparisons. A status added to one has to be added to the other, or label
 * and colour will disagree.
 */
#include "features/purchases/widgets/bill_status.h"

#include "core/localization/app_localization.h"
#include "core/theme/accent_colors.h"

namespace kesto {

QString billStatusLabel(const QString& status) {
    if (status == QLatin1String("paid")) return tx("paid");
    if (status == QLatin1String("sent")) return tx("sent");
    if (status == QLatin1String("cancelled")) return tx("cancelled");
    return tx("pending");
}

QColor billStatusColor(const QString& status) {
    if (status == QLatin1String("paid")) return AccentColors::paid();
    if (status == QLatin1String("sent")) return AccentColors::sent();
    if (status == QLatin1String("cancelled")) return AccentColors::cancelled();
    return AccentColors::pending();
}

}  // namespace kesto
