// The way back from a page pushed on top of another. A screen whose header shows no back arrow
// gets one that pops; Escape and Alt+Left that no widget of the page took pop as well. A screen
// that wires its own back (a form that asks before it drops changes) keeps it.
#pragma once

class QAbstractButton;
class QWidget;

namespace kesto {

class AppRouter;

void giveWayBack(AppRouter& router, QWidget* page);
// A back arrow, by its accessible name ("Back", or the word in the chosen language).
bool isBackButton(const QAbstractButton* button);

}  // namespace kesto
