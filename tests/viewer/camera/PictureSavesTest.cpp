/*
 * Checks how pictures reach the disk, by automatic saving under running numbers and by Save As
 * under a chosen name. The fixture gives PictureSaves a folder, a name and a number inside a
 * temporary directory, and a scripted answer takes the place of the save dialog. Both ways share
 * one remembered file name: what AutoSave wrote or the user last chose is what Save As offers
 * next, so the order of calls within a test matters.
 */
#include "viewer/camera/PictureSaves.h"

#include "tests/support/TestEnvironment.h"
#include "viewer/feed/CameraPicture.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/storage/SettingsRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vexa {
namespace {

// A file that cannot be opened gives an empty array, so comparing with jpeg_ also fails when the
// file is missing.
QByteArray ReadAll(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PictureSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.IncludeNum = true;
        // Five digits and the number 7 make the first file cam00007.jpg.
        settings_.SaveFileDigits = 5;
        settings_.DefSaveDir = dir_.file(QStringLiteral("default/"));
        saves_.SetFolderAndName(dir_.file(QStringLiteral("pics/")), QStringLiteral("cam"));
        saves_.SetNumber(7);
    }
    // The answer is static and outlives the test; left in place it would reach into the next one
    // with references to locals that are gone.
    void TearDown() override { PictureSaveDialog::SetAnswerForTest({}); }

    // What Save As offers, found by cancelling it.
    QString Offered() {
        // The installed answer keeps a reference to this local, so a test that calls SaveAs after
        // Offered must set its own answer first.
        QString offered;
        PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog& dialog) -> std::optional<QString> {
            offered = QDir(dialog.InitialDir).filePath(dialog.FileName);
            return std::nullopt;
        });
        EXPECT_FALSE(saves_.SaveAs(Shown(RgbPicture(4, 4)), nullptr));
        return offered;
    }

    // The picture on screen as the window hands it over: read when the file is written.
    std::function<const RgbPicture&()> Shown(RgbPicture picture) {
        // The returned function reads shown_ when it is called, so a picture assigned later is the
        // one that gets written.
        shown_ = std::move(picture);
        return [this]() -> const RgbPicture& { return shown_; };
    }

    static CameraPicture Fetched(const QByteArray& jpeg) {
        CameraPicture picture;
        picture.jpeg = jpeg;
        return picture;
    }

    test::TempDir dir_;
    SettingsRecord settings_;
    PictureSaves saves_;
    const QByteArray jpeg_ = EncodeJpeg(RgbPicture(16, 12), 90);
    RgbPicture shown_;
};

TEST_F(PictureSavesTest, AutoSaveWritesTheBytesUnderTheNextNumberAndSaveAsOffersThatFile) {
    EXPECT_FALSE(saves_.CanSaveAs());
    saves_.AutoSave(Fetched(jpeg_), settings_, true);
    const QString first = dir_.file(QStringLiteral("pics/cam00007.jpg"));
    EXPECT_EQ(ReadAll(first), jpeg_);
    // The number moves on only after a save: 7 was used, 8 is next.
    EXPECT_EQ(saves_.Number(), 8);
    EXPECT_TRUE(saves_.CanSaveAs());
    EXPECT_EQ(Offered(), first);

    // A new folder does not restart the numbering, so the next file is number 8 there.
    saves_.SetFolder(dir_.file(QStringLiteral("elsewhere/")));
    saves_.AutoSave(Fetched(jpeg_), settings_, true);
    EXPECT_EQ(ReadAll(dir_.file(QStringLiteral("elsewhere/cam00008.jpg"))), jpeg_);
    EXPECT_EQ(Offered(), dir_.file(QStringLiteral("elsewhere/cam00008.jpg")));
}

TEST_F(PictureSavesTest, WhatSavesNothingOffersTheDefaultNameOnce) {
    struct Case {
        const char* name;
        bool autoSave;
        bool master;
    } const cases[] = {{"Auto Save off", false, false}, {"master switch", true, true}, {"both", false, true}};
    for (const Case& c : cases) {
        // A fresh object for each case, since a name remembered from an earlier save would change
        // what is offered.
        PictureSaves saves;
        saves.SetFolderAndName(dir_.file(QStringLiteral("pics/")), QStringLiteral("cam"));
        saves.SetNumber(7);
        // True here stops saving even for a window whose own Auto Save is on.
        settings_.AutoSaveMaster = c.master;
        saves.AutoSave(Fetched(jpeg_), settings_, c.autoSave);
        EXPECT_EQ(saves.Number(), 7) << c.name;
        EXPECT_FALSE(QDir(dir_.file(QStringLiteral("pics"))).exists()) << c.name;
        EXPECT_TRUE(saves.CanSaveAs()) << c.name;
    }
    settings_.AutoSaveMaster = false;
    saves_.AutoSave(Fetched(jpeg_), settings_, false);
    // With nothing saved yet, the offer is picture.jpg in DefSaveDir, not the numbered name.
    EXPECT_EQ(Offered(), dir_.file(QStringLiteral("default/picture.jpg")));
    // A saved picture's name is offered from then on; switching off again keeps it.
    saves_.AutoSave(Fetched(jpeg_), settings_, true);
    saves_.AutoSave(Fetched(jpeg_), settings_, false);
    EXPECT_EQ(Offered(), dir_.file(QStringLiteral("pics/cam00007.jpg")));
}

TEST_F(PictureSavesTest, AStreamSavesItsFirstFrameOfAnIntervalCodedAndNoOther) {
    CameraPicture frame;
    // A stream frame carries a decoded picture and no JPEG bytes, so saving it has to encode it
    // first.
    frame.decoded = std::make_shared<const ScreenPicture>(ToScreenPicture(RgbPicture(32, 24)));
    frame.autoSaves = false;
    saves_.AutoSave(frame, settings_, true);
    EXPECT_EQ(saves_.Number(), 7);
    // Unlike a fetched picture that is not saved, a skipped frame does not even bring up the
    // default name.
    EXPECT_FALSE(saves_.CanSaveAs());
    frame.autoSaves = true;
    saves_.AutoSave(frame, settings_, true);
    const DecodeResult saved = DecodeJpegFile(dir_.file(QStringLiteral("pics/cam00007.jpg")));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.picture.width, 32);
    EXPECT_EQ(saves_.Number(), 8);
}

TEST_F(PictureSavesTest, SaveAsWritesThePictureShownAndReportsAFileThatCannotBeWritten) {
    EXPECT_FALSE(saves_.SaveAs(Shown(RgbPicture(4, 4)), nullptr)) << "nothing to offer yet: no dialog";
    saves_.AutoSave(Fetched(jpeg_), settings_, true);

    const QString chosen = dir_.file(QStringLiteral("chosen.jpg"));
    const auto shown = Shown(RgbPicture(40, 30));
    PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog&) {
        // Swapping 40x30 for 48x36 while the dialog is answered lets the width of the file tell
        // which picture was written.
        shown_ = RgbPicture(48, 36); // a new picture came while the user chose
        return std::optional<QString>(chosen);
    });
    EXPECT_TRUE(saves_.SaveAs(shown, nullptr));
    const DecodeResult saved = DecodeJpegFile(chosen);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.picture.width, 48) << "the picture shown when the name was chosen";
    EXPECT_EQ(Offered(), chosen);

    const QString unwritable = dir_.file(QStringLiteral("no/such/folder/x.jpg"));
    PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog&) { return std::optional<QString>(unwritable); });
    // Must exist before SaveAs runs, so that the error message is recorded here.
    test::ScriptedMessages messages;
    // The result tells that a name was chosen, not that the file was written: it is true here
    // although the write fails, and false when the dialog is cancelled.
    EXPECT_TRUE(saves_.SaveAs(shown, nullptr));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].icon, platform::MsgIcon::Error);
    EXPECT_TRUE(messages.asked()[0].text.startsWith(QStringLiteral("Cannot create file ") + unwritable))
        << messages.asked()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    EXPECT_EQ(Offered(), unwritable) << "the chosen name is kept";
}

} // namespace
} // namespace vexa
