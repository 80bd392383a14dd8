/*
 * Binds a loopback socket with the smallest backlog and points its own non-blocking connections at
 * it, keeping them open until destruction. The port is published last, so it stays 0 if setting up
 * the listener fails.
 */
#include "unanswered_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kesto::testing {

UnansweredListener::UnansweredListener() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Port 0 in the bind lets the system choose; getsockname() writes the chosen port back into
    // address, which the fillers then connect to.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 0) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    // Fill the accept queue; nobody ever accepts, so later handshakes are not answered.
    for (int& filler : m_fillers) {
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    m_port = ntohs(address.sin_port);
}

UnansweredListener::~UnansweredListener() {
    for (int filler : m_fillers)
        if (filler >= 0) ::close(filler);
    if (m_listener >= 0) ::close(m_listener);
}

}  // namespace kesto::testing
