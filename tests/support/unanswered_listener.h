// A TCP listener on 127.0.0.1 whose accept queue is full, so a new connection attempt gets no
// answer at all (its SYN is dropped): what a client sees of a host that never accepts.
#pragma once

#include <QtGlobal>

namespace kesto::testing {

class UnansweredListener {
public:
    UnansweredListener();
    ~UnansweredListener();
    UnansweredListener(const UnansweredListener&) = delete;
    UnansweredListener& operator=(const UnansweredListener&) = delete;

    bool isValid() const { return m_port != 0; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_fillers[4] = {-1, -1, -1, -1};
    quint16 m_port = 0;
};

}  // namespace kesto::testing
