#pragma once

#include <QtGlobal>
#include <vector>

namespace vexa::test {

// A listener on 127.0.0.1 or [::1] that never accepts, its queue filled: a further connect to
// it stays pending, as one to an address whose packets vanish would.
class Swallower {
public:
    enum class Family { V4, V6 };
    // Port 0: an ephemeral one, see port().
    explicit Swallower(Family family, quint16 port = 0);
    ~Swallower();
    Swallower(const Swallower&) = delete;
    Swallower& operator=(const Swallower&) = delete;

    bool ok() const { return ok_; }
    quint16 port() const { return port_; }

private:
    int listener_ = -1;
    bool ok_ = false;
    quint16 port_ = 0;
    std::vector<int> fillers_;
};

} // namespace vexa::test
