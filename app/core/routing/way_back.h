// The one place that gives a page its back keys. A page pushed on top of another: a header
// without a back arrow gets one that pops, and Escape and Alt+Left that no widget of the page
// took pop as well; a screen that wires its own back arrow keeps it. A page the router went to
// without a push gets the keys only when it names a fallback: they go there.
#pragma once

#include <QFuture>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace kesto {

class AppRouter;

void giveWayBack(AppRouter& router, QWidget* page, bool pushed = true);
// Back keys that reach the router's window without passing through the shown page (the focus
// fell to nothing, or to the sidebar, when a sheet or dialog over the page closed) are handed
// to the page, which takes the focus when nothing had it: its back step works again.
void catchStrayBackKeys(AppRouter& router);
// A back arrow, by its accessible name ("Back", or the word in the chosen language).
bool isBackButton(const QAbstractButton* button);
// Where back leads from a page with nothing below it ("/settings"); empty: nowhere.
void setBackFallback(QWidget* page, const QString& location);
QString backFallback(const QWidget* page);
// What a page asks before the user leaves it (back keys, back arrow, sidebar): true lets go.
// A page with unsaved input asks the user; one with nothing typed answers true at once.
using LeaveCheck = std::function<QFuture<bool>()>;
void setLeaveCheck(QWidget* page, LeaveCheck check);
// Runs `leave` once the page may be left: at once when it has no check, after its answer
// otherwise (never when the answer is no).
void whenMayLeave(QWidget* page, std::function<void()> leave);
// What a page's own back arrow does: only while the page is shown, back to the page below, or to
// its fallback when nothing is below.
void leavePage(AppRouter& router, const QWidget* page);

}  // namespace kesto
