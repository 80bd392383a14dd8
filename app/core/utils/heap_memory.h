// How the program keeps its resident memory to what it holds.
//
// A list read at a shop's size builds tens of thousands of rows on the database thread, and the
// list it replaces is freed on the UI thread. glibc gives a thread that allocates beside another
// an arena of its own and returns only the top of an arena by itself, so the resident size would
// stay at the high-water mark of the largest reads, and more so with each arena:
// - `configureOnce` keeps every thread on one arena (the program's allocating threads are the UI
//   thread and the database's; they rarely allocate at the same instant);
// - the database calls `releaseSoon` whenever its queue runs dry, and after `quietMs` without
//   another request the free pages of the heap go back to the system (in a pooled job, never
//   on the UI thread).
#pragma once

namespace kesto::heapMemory {

inline constexpr int quietMs = 1000;

// Before the second thread starts (the database does it); later calls do nothing.
void configureOnce();
// Safe from any thread; does nothing without a QCoreApplication.
void releaseSoon();
// Gives the free pages back now, on the calling thread (what the timer's pooled job runs).
void releaseNow();
// How many releases have run in this process (for tests).
int releaseCount();
// On the UI thread, for tests: whether a release is asked for and not yet done (a request on its
// way from another thread, the quiet moment's timer running, or the release itself), and the
// milliseconds left of the quiet moment (-1 when its timer is not running).
bool isReleaseScheduled();
int releaseDueInMs();

}  // namespace kesto::heapMemory
