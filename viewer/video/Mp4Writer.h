#pragma once

#include "viewer/imaging/RgbPicture.h"

#include <QString>
#include <memory>

namespace vexa {

// An H.264 video in an MP4 file, written frame by frame through FFmpeg's libraries (libx264
// where libavcodec has it, else any H.264 encoder it offers). Every call returns an empty text
// on success or a one-line reason; after a failure the writer only accepts its destruction.
// A writer destroyed before Finish leaves an unfinished file: the caller removes it.
class Mp4Writer {
public:
    Mp4Writer();
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // width and height must be even (the 4:2:0 picture format of H.264 players), fps 1..240.
    QString Open(const QString& fileName, int width, int height, int fps);
    // A picture of exactly the size given to Open.
    QString Write(const RgbPicture& picture);
    // Empties the encoder and writes the file's index.
    QString Finish();

    int FramesWritten() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The largest even size not above the picture's (at least 2 × 2).
int EvenExtent(int extent);

} // namespace vexa
