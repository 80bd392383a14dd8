// Closes every panel the program has open, in every one of its windows: menus and drop-down
// lists, dialogs (also those run with exec()), questions, bottom sheets, page overlays, waits,
// guided tours and snack bars. Each one ends as if the user had dismissed it (Cancel, no, an
// empty result), so the flow behind it goes on as after Escape. The lock calls this before it
// shows, so that nothing but the PIN pad is left to use.
#pragma once

class QObject;
class QWidget;

namespace kesto {

// `mainWindow` stays open; every other window of the program is closed.
void closeEveryPanel(QWidget* mainWindow);
// Whether this dialog was closed by closeEveryPanel (the lock) rather than by the user: a flow
// behind it then ends without a word about an answer nobody gave.
bool closedByLock(const QObject* dialog);

}  // namespace kesto
