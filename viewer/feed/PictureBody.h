#pragma once

#include "viewer/imaging/JpegCodec.h"

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <memory>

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

    // Decodes the picture while it arrives, covering `atLeast` (JpegArrivingDecode), so that it
    // can be shown soon after its last byte; but not while its bytes are those of `previous`,
    // since a picture that came again is judged the same without a decode.
    void DecodeWhileArriving(PictureSize atLeast, const QByteArray& previous);
    // That decode, to be finished with Bytes(); null when none was begun.
    std::unique_ptr<JpegArrivingDecode> TakeArrivingDecode() { return std::move(arriving_); }

    bool isSequential() const override { return true; }
    bool reset() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray bytes_;
    std::uint32_t crc_ = 0;
    bool decodes_ = false;
    PictureSize atLeast_;
    QByteArray previous_;
    bool differs_ = false; // from previous_
    std::unique_ptr<JpegArrivingDecode> arriving_;
};

} // namespace vexa
