// The start's background work (the notification pass and its reminders, the start's sync)
// waits until the home screen has shown its first figures, so it does not compete with them.
// The start-up routing holds the gate when it goes home; the home screen opens it once its
// figures are there, and a fallback opens it anyway after `fallbackMs` (a lock screen first,
// figures that never come). Only the first hold counts: later visits home hold nothing.
//
//   QFuture<void> ready = startupGate::opened();   // ready at once when nothing holds it
#pragma once

#include <QFuture>

namespace kesto::startupGate {

inline constexpr int fallbackMs = 3000;

void hold();
void open();
bool isHeld();
// Ready once the gate is open.
QFuture<void> opened();

}  // namespace kesto::startupGate
