// How an item type looks wherever items are shown: its colour and icon, and the colour of a
// stock figure.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QString>

namespace kesto {

// Teal products, orange services, blue other income, grey for anything else.
QColor itemTypeColor(const QString& type);
AppIcon itemTypeIcon(const QString& type);
// Green above zero, red at zero and below, in the shade of the present theme.
QColor stockColor(double quantity);

}  // namespace kesto
