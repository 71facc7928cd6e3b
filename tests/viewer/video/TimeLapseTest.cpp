#include "viewer/video/TimeLapse.h"

#include "tests/support/TestEnvironment.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/video/Mp4Writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

using namespace vexa;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void WritePicture(const QString& path, int width, int height, std::uint32_t seed = 1) {
    WriteFile(path, EncodeJpeg(test::TexturedPicture(width, height, seed)));
}

void SetDay(const QString& path, const QDate& day) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

// What ffprobe reads from the video's first stream, counting the frames by decoding them.
std::map<QString, QString> Probe(const QString& video) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,width,height,nb_read_frames,avg_frame_rate:format=format_name"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), video});
    std::map<QString, QString> fields;
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        fields[QStringLiteral("error")] = QString::fromLocal8Bit(probe.readAllStandardError());
        return fields;
    }
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) {
            fields[line.left(eq)] = line.mid(eq + 1);
        }
    }
    return fields;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(MakeTimeLapse, EncodesEveryPictureAtTheFirstOnesSizeAndSkipsWhatDoesNotDecode) {
    test::TempDir dir;
    QStringList pictures;
    for (int i = 0; i < 6; ++i) {
        pictures << dir.file(QStringLiteral("cam%1.jpg").arg(i));
        WritePicture(pictures.back(), 160, 120, i + 1);
    }
    WritePicture(pictures[2], 320, 200); // scaled down to the first one's size
    WriteFile(pictures[4], "not a picture at all");
    QByteArray cut = EncodeJpeg(test::TexturedPicture(160, 120));
    cut.truncate(cut.size() / 2);
    WriteFile(pictures[5], cut);

    std::vector<std::pair<int, int>> steps;
    const TimeLapseRequest request{pictures, dir.file(QStringLiteral("out.mp4")), 10};
    const TimeLapseOutcome outcome =
        MakeTimeLapse(request, [&](int done, int total) { steps.emplace_back(done, total); });
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.frames, 4);
    EXPECT_EQ(outcome.skipped, 2);
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps.back(), std::make_pair(6, 6));

    auto probe = Probe(request.output);
    EXPECT_EQ(probe[QStringLiteral("codec_name")], QStringLiteral("h264"))
        << probe[QStringLiteral("error")].toStdString();
    EXPECT_EQ(probe[QStringLiteral("width")], QStringLiteral("160"));
    EXPECT_EQ(probe[QStringLiteral("height")], QStringLiteral("120"));
    EXPECT_EQ(probe[QStringLiteral("nb_read_frames")], QStringLiteral("4"));
    EXPECT_EQ(probe[QStringLiteral("avg_frame_rate")], QStringLiteral("10/1"));
    EXPECT_TRUE(probe[QStringLiteral("format_name")].contains(QStringLiteral("mp4")));
    // Nothing but the pictures and the video is left in the folder.
    EXPECT_EQ(FilesIn(dir.path()).size(), 7);
}

TEST(MakeTimeLapse, AnOddFirstPictureGivesTheEvenSizeBelowIt) {
    test::TempDir dir;
    const QStringList pictures = {dir.file(QStringLiteral("a.jpg")), dir.file(QStringLiteral("b.jpg"))};
    WritePicture(pictures[0], 101, 75);
    WritePicture(pictures[1], 64, 48);
    const TimeLapseRequest request{pictures, dir.file(QStringLiteral("odd.mp4")), 25};
    const TimeLapseOutcome outcome = MakeTimeLapse(request);
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    auto probe = Probe(request.output);
    EXPECT_EQ(probe[QStringLiteral("width")], QStringLiteral("100"));
    EXPECT_EQ(probe[QStringLiteral("height")], QStringLiteral("74"));
    EXPECT_EQ(probe[QStringLiteral("nb_read_frames")], QStringLiteral("2"));
}

TEST(MakeTimeLapse, CancelledOrFailedRunsLeaveNoFileAndKeepAnOlderVideo) {
    struct Case {
        const char* what;
        int pictures;
        int damaged;     // the first `damaged` pictures do not decode
        int cancelAfter; // 0 = never
        bool folderGone; // the output folder does not exist
        bool cancelled;
    };
    const Case cases[] = {
        {"cancelled after two pictures", 5, 0, 2, false, true}, {"cancelled before the first", 3, 0, -1, false, true},
        {"no picture decodes", 3, 3, 0, false, false},          {"no pictures at all", 0, 0, 0, false, false},
        {"output folder missing", 2, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        QStringList pictures;
        for (int i = 0; i < c.pictures; ++i) {
            pictures << dir.file(QStringLiteral("p%1.jpg").arg(i));
            if (i < c.damaged) {
                WriteFile(pictures.back(), "junk");
            } else {
                WritePicture(pictures.back(), 64, 48);
            }
        }
        const QString output =
            c.folderGone ? dir.file(QStringLiteral("gone/v.mp4")) : dir.file(QStringLiteral("v.mp4"));
        if (!c.folderGone) {
            WriteFile(output, "an older video");
        }
        std::atomic<bool> cancel{c.cancelAfter < 0};
        const TimeLapseOutcome outcome = MakeTimeLapse(
            {pictures, output, 25},
            [&](int done, int) {
                if (done == c.cancelAfter) {
                    cancel = true;
                }
            },
            &cancel);
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.cancelled, c.cancelled);
        EXPECT_EQ(outcome.error.isEmpty(), c.cancelled) << outcome.error.toStdString();
        QStringList expected;
        for (int i = 0; i < c.pictures; ++i) {
            expected << QStringLiteral("p%1.jpg").arg(i);
        }
        if (!c.folderGone) {
            expected << QStringLiteral("v.mp4");
            QFile older(output);
            ASSERT_TRUE(older.open(QIODevice::ReadOnly));
            EXPECT_EQ(older.readAll(), QByteArray("an older video"));
        }
        EXPECT_EQ(FilesIn(dir.path()), expected) << "no temporary file is left";
    }
}

TEST(MakeTimeLapse, AFinishedVideoReplacesAnOlderOne) {
    test::TempDir dir;
    const QString picture = dir.file(QStringLiteral("p.jpg"));
    WritePicture(picture, 64, 48);
    const QString output = dir.file(QStringLiteral("v.mp4"));
    WriteFile(output, "an older video");
    ASSERT_TRUE(MakeTimeLapse({{picture}, output, 25}).ok());
    EXPECT_EQ(Probe(output)[QStringLiteral("nb_read_frames")], QStringLiteral("1"));
}

TEST(Mp4Writer, RefusesWhatH264CannotHoldAndPicturesOfAnotherSize) {
    test::TempDir dir;
    for (const auto& [w, h, fps] : {std::tuple{63, 48, 25}, {64, 47, 25}, {0, 0, 25}, {64, 48, 0}, {64, 48, 241}}) {
        Mp4Writer writer;
        EXPECT_FALSE(writer.Open(dir.file(QStringLiteral("x.mp4")), w, h, fps).isEmpty())
            << w << "x" << h << "@" << fps;
        EXPECT_FALSE(writer.Write(RgbPicture(64, 48)).isEmpty());
    }
    Mp4Writer writer;
    ASSERT_TRUE(writer.Open(dir.file(QStringLiteral("y.mp4")), 64, 48, 25).isEmpty());
    EXPECT_FALSE(writer.Write(RgbPicture(66, 48)).isEmpty());
}

TEST(SavedPicturesBetween, TheCamerasPicturesOfTheDaysInNameOrder) {
    test::TempDir dir;
    const QDate today(2026, 12, 25);
    struct File {
        const char* name;
        int daysBack;
        bool expected; // for the range today-1 .. today
    };
    const File files[] = {
        {"Porch10.jpg", 0, true},    {"Porch2.jpg", 0, true},  {"Porch 26_12_24 09-00-00 .JPG", 1, true},
        {"Porch-old.jpg", 2, false}, {"porch3.jpg", 0, false}, {"Garden1.jpg", 0, false},
        {"Porch9.png", 0, false},    {"Porch.mp4", 0, false},
    };
    for (const File& f : files) {
        const QString path = dir.file(QString::fromUtf8(f.name));
        WriteFile(path, "x");
        SetDay(path, today.addDays(-f.daysBack));
    }
    QDir(dir.path()).mkdir(QStringLiteral("Porch-folder.jpg"));
    const QStringList found = SavedPicturesBetween(dir.path(), QStringLiteral("Porch"), today.addDays(-1), today);
    EXPECT_EQ(found, (QStringList{dir.file(QStringLiteral("Porch 26_12_24 09-00-00 .JPG")),
                                  dir.file(QStringLiteral("Porch10.jpg")), dir.file(QStringLiteral("Porch2.jpg"))}));
    EXPECT_TRUE(
        SavedPicturesBetween(dir.path(), QStringLiteral("Porch"), today.addDays(1), today.addDays(2)).isEmpty());
    EXPECT_TRUE(
        SavedPicturesBetween(dir.file(QStringLiteral("missing")), QStringLiteral("Porch"), today, today).isEmpty());
}

TEST(DefaultTimeLapseName, CameraNameAndDaysInThePictureFolder) {
    const QDate a(2026, 12, 24);
    const QDate b(2026, 12, 25);
    struct Case {
        QString folder, camera;
        QDate from, to;
        QString expected;
    };
    const Case cases[] = {
        {"/pics/", "Porch", b, b, "/pics/Porch 2026-12-25.mp4"},
        {"/pics", "Porch", a, b, "/pics/Porch 2026-12-24 to 2026-12-25.mp4"},
        {"/pics/", "../etc/a:b*?", b, b, "/pics/time-lapse.._etc_a_b__ 2026-12-25.mp4"},
        {"/pics/", "  ", b, b, "/pics/time-lapse 2026-12-25.mp4"},
        {"/pics/", ".hidden", b, b, "/pics/time-lapse.hidden 2026-12-25.mp4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultTimeLapseName(c.folder, c.camera, c.from, c.to), c.expected) << c.camera.toStdString();
    }
}
