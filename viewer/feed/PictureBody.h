#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstdint>

namespace vexa {

// A fetch's body kept in memory as it arrives, with its CRC-32 (as zip computes it) counted on
// the way, so a finished picture is judged and decoded without being read again. The engine's
// limit on a body's size holds here too. reset() starts over (a Digest answer, a redirect).
class PictureBody : public QIODevice {
    Q_OBJECT
public:
    PictureBody();

    const QByteArray& Bytes() const { return bytes_; }
    std::uint32_t Crc() const { return crc_; }

    bool isSequential() const override { return true; }
    bool reset() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray bytes_;
    std::uint32_t crc_ = 0;
};

} // namespace vexa
