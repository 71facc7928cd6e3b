/*
 * Gives a main window test a temporary data folder, default settings for a 1280 by 900 screen and
 * a form whose dialogs only record that they were asked for. A test adjusts settings_, calls
 * Prepare to write the settings, cabinet and camera list files, adds records with Add, and then
 * calls Start. Prepare empties the camera list, so Add has to come after it. Placement and Stored
 * read the list file again, so they show what reached the disk and not what the form holds in
 * memory.
 */
#pragma once

// A prepared data folder and a main window over it, with every modal window answered by the test.
#include "platform/Clock.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/mainwindow/MonitorLink.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QFile>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Argument-dependent lookup finds this only in QString's own namespace, the global one, so it
// stays outside vexa::test. With it a failed comparison prints readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vexa::test {

// The monitor list as far as the main window's calls go: it records them.
class RecordingMonitor : public MonitorLink {
public:
    // One entry per notification or command in the order received, so a test can compare whole
    // sequences. The two const queries leave no entry.
    QStringList calls;
    std::optional<std::int32_t> focused;
    std::vector<std::int32_t> selected;
    // Runs inside TickAll after the tick is recorded, which lets a test act in the middle of a
    // heartbeat. It may stay empty.
    std::function<void()> onTick;

    void TickAll() override {
        calls << QStringLiteral("tick");
        if (onTick) {
            onTick();
        }
    }
    void CameraWindowOpened(std::int32_t camId) override { calls << QStringLiteral("opened %1").arg(camId); }
    void CameraWindowClosed(std::int32_t camId, std::uint32_t lastCrc) override {
        calls << QStringLiteral("closed %1 crc %2").arg(camId).arg(lastCrc);
    }
    // The description is filled in last, so a "%1" typed into a camera's name is not taken for a
    // place marker.
    void CameraChanged(const CameraRecord& record) override {
        calls << QStringLiteral("changed %1 %2").arg(record.CamID).arg(record.Desc);
    }
    void CameraDropped(std::int32_t camId) override { calls << QStringLiteral("dropped %1").arg(camId); }
    std::optional<std::int32_t> FocusedCamera() const override { return focused; }
    std::vector<std::int32_t> SelectedCameras() const override { return selected; }
    // Keeps the number of cameras, not their ids.
    void MonitorCommand(const std::vector<std::int32_t>& inList, bool inMonitor) override {
        calls << QStringLiteral("monitor %1 %2").arg(inList.size()).arg(inMonitor);
    }
    void RemoveAll() override { calls << QStringLiteral("remove all"); }
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(folder_.path());
        settings_ = DefaultSettings(QSize(1280, 900));
        settings_.ConfirmDelete = false;
    }

    // The form goes first because its hooks write to members declared after form_, which would
    // otherwise be destroyed before it. The test's clock is taken away only when no form is left
    // to read it.
    void TearDown() override {
        form_.reset();
        platform::SetClockForTest(nullptr);
    }

    // Writes the settings and the cabinet file (lines as the file holds them, "\t" per level).
    void Prepare(const QByteArray& cabinets) {
        // A failed ASSERT leaves only this helper, and the calling test runs on unless it checks
        // for fatal failures itself.
        ASSERT_TRUE(SaveSettings(Paths().SettingsFile, settings_));
        Write(Paths().CabinetFile, cabinets);
        Write(Paths().CamListFile, QByteArray());
    }

    static CameraRecord Camera(int id, const QString& desc, int cabinet) {
        CameraRecord r;
        r.CamID = id;
        r.Desc = desc;
        r.CabIndex = cabinet;
        r.URL = QStringLiteral("http://127.0.0.1:9/cam%1.jpg").arg(id);
        r.SaveDir = Paths().PicturesDir; // the test's own folder, never one outside it
        r.Interval = 600;
        r.SaveNum = 1;
        r.ASave = true;
        r.WinWidth = 328;
        r.WinHeight = 316;
        r.VResizable = true;
        r.VMenu = true;
        r.VStatusLines = true;
        return r;
    }

    void Add(const CameraRecord& record) { ASSERT_TRUE(CameraList::AtPaths().Store(record)); }

    // The reference holds until form_ is reset or Start is called again. A second Start builds the
    // new form before the old one is destroyed, so a test of a restart resets form_ first.
    TMainForm& Start() {
        TMainForm::Hooks hooks;
        hooks.showFirstRunNotice = [] {};
        // Counts every request, even a refused one. Without an editAnswer_ the result is false, as
        // from a cancelled dialog; an editAnswer_ may change the record in place.
        hooks.editCameraProperties = [this](CameraRecord& record, const SettingsRecord&, QWidget*) {
            ++edits_;
            return editAnswer_ ? editAnswer_(record) : false;
        };
        hooks.showAbout = [this](QWidget* owner) { aboutOwners_.push_back(owner); };
        hooks.showHelp = [this](int context) { helpContexts_.push_back(context); };
        hooks.openInBrowser = [this](const QString& address) { browsed_ << address; };
        form_ = std::make_unique<TMainForm>(std::move(hooks));
        return *form_;
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A file that cannot be opened and an empty file both give an empty array.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // "id:CabIndex" of every record in file order.
    static QStringList Placement() {
        QStringList out;
        for (const CameraRecord& r : CameraList::AtPaths().ReadAll()) {
            out << QStringLiteral("%1:%2").arg(r.CamID).arg(r.CabIndex);
        }
        return out;
    }

    static std::optional<CameraRecord> Stored(int id) {
        CameraRecord record;
        if (!CameraList::AtPaths().Find(id, record)) {
            return std::nullopt;
        }
        return record;
    }

    QStringList Captions() const;

    TempDir folder_;
    ScriptedMessages messages_;
    SettingsRecord settings_;
    std::unique_ptr<TMainForm> form_;
    std::function<bool(CameraRecord&)> editAnswer_;
    int edits_ = 0;
    QList<QWidget*> aboutOwners_;
    QList<int> helpContexts_;
    QStringList browsed_;
};

} // namespace vexa::test
