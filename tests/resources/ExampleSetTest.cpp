// The example set: it loads, every camera sits in a cabinet, the demo camera comes first at the
// address scripts/run serves it on, a first run of the main window shows it, and zcamal.dat
// brings back the same set.
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"
#include "tests/viewer/mainwindow/MainWindowControls.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CabinetFile.h"
#include "viewer/storage/CameraList.h"

#include <QFile>
#include <QRegularExpression>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <gtest/gtest.h>
#include <set>

using vexa::test::ListVOf;
using vexa::test::TreeOf;

using namespace vexa;

namespace {

const QString kExamples = QStringLiteral(VEXA_EXAMPLES_DIR);

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The port scripts/run starts the demo camera on.
int RunScriptPort() {
    static const QRegularExpression pattern(QStringLiteral(R"(democam_port=(\d+))"));
    const QRegularExpressionMatch m =
        pattern.match(QString::fromUtf8(ReadBytes(QStringLiteral(VEXA_SOURCE_DIR "/scripts/run"))));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class ExampleSet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadCabinetFile(kExamples + QStringLiteral("/zcamkl.dat"), tree_), CabinetLoad::Loaded);
        cameras_ =
            CameraList(kExamples + QStringLiteral("/zcamsl.dat"), kExamples + QStringLiteral("/zcamtl.dat")).ReadAll();
    }
    test::ScriptedMessages messages_;
    CabinetTree tree_;
    std::vector<CameraRecord> cameras_;
};

TEST_F(ExampleSet, EveryCameraSitsInACabinetUnderItsOwnIdentifier) {
    EXPECT_GE(tree_.Count(), 3);
    ASSERT_GE(cameras_.size(), 4u);
    std::set<int> ids;
    std::set<int> used;
    for (const CameraRecord& r : cameras_) {
        EXPECT_NE(tree_.NodeAt(r.CabIndex), nullptr) << r.Desc.toStdString();
        EXPECT_TRUE(ids.insert(r.CamID).second) << "CamID " << r.CamID << " twice";
        EXPECT_GE(r.CamID, 0);
        EXPECT_LT(r.CamID, CameraList::kIdRange);
        EXPECT_GE(r.Interval, 5);
        EXPECT_LE(r.Interval, 9999);
        EXPECT_FALSE(r.Desc.isEmpty());
        EXPECT_TRUE(QUrl(r.URL).isValid()) << r.URL.toStdString();
        used.insert(r.CabIndex);
    }
    // No cabinet without a camera or a sub-cabinet: every one is worth opening.
    for (int position = 0; position < tree_.Count(); ++position) {
        EXPECT_TRUE(used.contains(position) || !tree_.NodeAt(position)->Children.empty()) << position;
    }
}

TEST_F(ExampleSet, TheDemoCameraComesFirstAtTheAddressTheRunScriptServes) {
    ASSERT_FALSE(cameras_.empty());
    const int port = RunScriptPort();
    ASSERT_GT(port, 0) << "scripts/run names no democam_port";
    std::vector<const CameraRecord*> first;
    for (const CameraRecord& r : cameras_) {
        if (r.CabIndex == 0) {
            first.push_back(&r);
        }
    }
    ASSERT_FALSE(first.empty());
    for (const CameraRecord* r : first) {
        const QUrl url(r->URL);
        EXPECT_EQ(url.scheme(), QLatin1String("http"));
        EXPECT_EQ(url.host(), QLatin1String("127.0.0.1")) << r->URL.toStdString();
        EXPECT_EQ(url.port(), port) << r->URL.toStdString();
    }
    // The one behind a password uses the credentials scripts/run gives the demo camera.
    const QByteArray credentials = ReadBytes(QStringLiteral(VEXA_SOURCE_DIR "/resources/examples/democam.credentials"));
    bool protectedOne = false;
    for (const CameraRecord* r : first) {
        if (!r->UserID.isEmpty()) {
            protectedOne = true;
            EXPECT_EQ((r->UserID + QLatin1Char(':') + r->Password).toUtf8(), credentials.trimmed());
        }
    }
    EXPECT_TRUE(protectedOne);
}

TEST_F(ExampleSet, AFirstRunShowsTheNoticeAndThenTheExampleCabinets) {
    test::TempDir folder;
    for (const char* name : {"zcamkl.dat", "zcamsl.dat"}) {
        ASSERT_TRUE(QFile::copy(kExamples + QLatin1Char('/') + QLatin1String(name), folder.file(QLatin1String(name))));
    }
    InitPaths(folder.path());
    int notices = 0;
    TMainForm::Hooks hooks;
    hooks.showFirstRunNotice = [&notices] { ++notices; };
    {
        TMainForm form(hooks);
        EXPECT_EQ(notices, 1);
        ASSERT_GT(TreeOf(form)->topLevelItemCount(), 0);
        EXPECT_EQ(TreeOf(form)->topLevelItem(0)->text(0), tree_.NodeAt(0)->Name);
        EXPECT_EQ(TreeOf(form)->currentItem(), TreeOf(form)->topLevelItem(0));
        // Every camera shows under its cabinet: the lists of all cabinets hold them all.
        int listed = 0;
        for (QTreeWidgetItemIterator it(TreeOf(form)); *it; ++it) {
            TreeOf(form)->setCurrentItem(*it);
            listed += ListVOf(form)->count();
        }
        EXPECT_EQ(listed, static_cast<int>(cameras_.size()));
        form.ExitClick();
    }
    // The first run gave the cameras this folder's picture folder and kept everything else.
    const std::vector<CameraRecord> prepared = CameraList::AtPaths().ReadAll();
    ASSERT_EQ(prepared.size(), cameras_.size());
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        EXPECT_EQ(prepared[i].SaveDir, Paths().PicturesDir);
        EXPECT_EQ(prepared[i].CamID, cameras_[i].CamID);
        EXPECT_EQ(prepared[i].CabIndex, cameras_[i].CabIndex);
        EXPECT_EQ(prepared[i].URL, cameras_[i].URL);
    }
}

TEST_F(ExampleSet, TheShippedJsonCopyBringsBackTheSameFiles) {
    test::TempDir folder;
    const test::ToolRun run = test::RunTool(
        QStringLiteral(VEXA_ZUTIL_BIN),
        {QStringLiteral("import"), QStringLiteral(VEXA_DIST_DIR "/zcamal.dat"), QStringLiteral("--to"), folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadBytes(folder.file(QStringLiteral("zcamsl.dat"))),
              ReadBytes(kExamples + QStringLiteral("/zcamsl.dat")));
    EXPECT_EQ(ReadBytes(folder.file(QStringLiteral("zcamkl.dat"))),
              ReadBytes(kExamples + QStringLiteral("/zcamkl.dat")));
}

} // namespace
