#include "tests/support/Swallower.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexa::test {

Swallower::Swallower(Family family, quint16 port) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == Family::V6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        a->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    }
    auto* target = reinterpret_cast<sockaddr*>(&address);
    listener_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ok_ = listener_ >= 0 && ::bind(listener_, target, length) == 0 && ::listen(listener_, 0) == 0 &&
          ::getsockname(listener_, target, &length) == 0;
    if (ok_) {
        port_ = ntohs(family == Family::V6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    for (int i = 0; ok_ && i < 4; ++i) {
        const int s = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(s, target, length);
        fillers_.push_back(s);
    }
}

Swallower::~Swallower() {
    for (const int s : fillers_) {
        ::close(s);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

} // namespace vexa::test
