#pragma once

#include "tests/support/PeerProcess.h"

#include <QTemporaryDir>

namespace vexa::test {

// tinyproxy on 127.0.0.1 as the HTTP proxy, allowing only 127.0.0.1.
class TinyproxyPeer : public PeerProcess {
public:
    bool start();
    // The proxy's log, to see which requests went through.
    QByteArray log() const;

private:
    QTemporaryDir dir_;
};

} // namespace vexa::test
