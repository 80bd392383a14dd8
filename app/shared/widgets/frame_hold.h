// Holds back a window's next frame for a moment while something in it waits for data, so that a
// wait of a few milliseconds is never drawn: a page whose rows come at once is drawn one time,
// with its rows, not first with a spinner and again just after. The window draws what is due
// as soon as the last holder lets go, or after `limitMs` whatever happens (a slow read then
// shows its spinner). Only drawing waits: input, timers and layouts go on as ever.
//
//   frameHold::whileShown(spinner);  // holds from each show to its hide (or until it goes)
//
// or by hand: frameHold::begin(holder) as it shows, frameHold::end(holder) as it hides.
#pragma once

class QWidget;

namespace kesto::frameHold {

inline constexpr int limitMs = 100;

// `holder` holds its window's frames (from now, at most `limitMs`); one not in a shown window
// holds nothing.
void begin(QWidget* holder);
void end(QWidget* holder);
// `holder` holds its window's frames from each time it is shown until it is hidden or goes: a
// wait indicator's one call.
void whileShown(QWidget* holder);
// Whether `window` is holding its frames back now.
bool isHolding(const QWidget* window);

}  // namespace kesto::frameHold
