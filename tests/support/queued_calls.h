// Counts the queued calls delivered to the objects it filters: a thread that posts to an
// object the UI thread may be deleting shows up here.
#pragma once

#include <QEvent>
#include <QObject>

namespace kesto::testing {

struct QueuedCalls : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MetaCall) ++count;
        return false;
    }
};

}  // namespace kesto::testing
