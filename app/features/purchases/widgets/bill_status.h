// How a bill's status shows: its label and its colour.
#pragma once

#include <QColor>
#include <QString>

namespace kesto {

// "paid", "sent", "cancelled"; every other status (unpaid, partial) reads as pending.
QString billStatusLabel(const QString& status);
QColor billStatusColor(const QString& status);

}  // namespace kesto
