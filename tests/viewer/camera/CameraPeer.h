#pragma once

#include "tests/support/PeerProcess.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace vexa::test {

// nginx on 127.0.0.1 for the camera window tests. Besides plain files it serves:
//   /nolm/...  without Last-Modified (so no 304 is possible and only the checksum tells an
//              unchanged picture),
//   /slow/...  at 1 KB a second, so a fetch stays in its body for a long time.
class CameraPeer : public PeerProcess {
public:
    CameraPeer();
    bool start();

    // Writes a served file with the given modification time.
    void putFile(const QString& path, const QByteArray& content, const QDateTime& modified);
    QString url(const QString& path) const;

private:
    QTemporaryDir dir_;
};

} // namespace vexa::test
