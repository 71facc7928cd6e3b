#include "viewer/mainwindow/ImportCommand.h"

#include "tests/support/TestEnvironment.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/ImportForm.h"
#include "viewer/dialogs/ImportingForm.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CabinetFile.h"
#include "viewer/util/DateTime.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Record(std::int32_t id, std::int32_t cab, const QString& url) {
    CameraRecord r;
    r.CamID = id;
    r.CabIndex = cab;
    r.URL = url;
    r.Desc = QStringLiteral("Cam %1").arg(id);
    const CameraRecord::Bytes b = r.ToBytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

class ImportCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        QDir().mkpath(source_);
        WriteFile(Paths().CabinetFile, "General\r\n");
        WriteFile(source_ + QStringLiteral("/zcamsl.dat"), Record(1, 0, QStringLiteral("http://127.0.0.1/a.jpg")));
        WriteFile(source_ + QStringLiteral("/zcamkl.dat"), "Home\r\n");
        LoadCabinetFile(Paths().CabinetFile, tree_);
        ASSERT_TRUE(TryEncodeDateTime(CivilTime{2026, 12, 22, 10, 0, 0}, today_));
        command_.today = [this] { return today_; };
    }

    bool run(const std::function<int(TImportForm&)>& answer) {
        command_.runForm = [&](TImportForm& form) {
            proposedName_ = form.Edit2->text();
            return answer(form);
        };
        return command_.Run(main_, tree_, Paths().CabinetFile, CameraList::AtPaths());
    }

    test::TempDir dir_;
    QString source_ = dir_.path() + QStringLiteral("/old/data");
    test::ScriptedMessages messages_;
    QWidget main_;
    CabinetTree tree_;
    DateTime today_ = 0;
    ImportCommand command_;
    QString proposedName_;
};

} // namespace

TEST_F(ImportCommandTest, ImportUnderTheProposedNameWhenNoneIsGiven) {
    const bool changed = run([&](TImportForm& form) {
        form.Edit1->setText(source_); // no final separator
        form.Edit2->clear();
        return int(mrOk);
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(proposedName_, QStringLiteral("Imports 12/22/26"));
    EXPECT_EQ(ReadFile(Paths().CabinetFile), "General\r\nImports 12/22/26\r\n\tHome\r\n");
    ASSERT_EQ(CameraList::AtPaths().ReadAll().size(), 1u);
    EXPECT_EQ(CameraList::AtPaths().ReadAll().front().CabIndex, 2);
    EXPECT_TRUE(main_.isEnabled());
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().front().text, "Imported 1 of 1 cameras.");
    EXPECT_EQ(messages_.asked().front().owner, &main_);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<TImportingForm*>(w), nullptr) << "the importing window is gone";
    }
}

TEST_F(ImportCommandTest, CancelImportsNothing) {
    const QByteArray before = ReadFile(Paths().CabinetFile);
    EXPECT_FALSE(run([&](TImportForm& form) {
        form.Edit1->setText(source_);
        return int(mrCancel);
    }));
    EXPECT_EQ(ReadFile(Paths().CabinetFile), before);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(ImportCommandTest, RefusalIsOneBox) {
    const QByteArray before = ReadFile(Paths().CabinetFile);
    EXPECT_FALSE(run([&](TImportForm& form) {
        form.Edit1->setText(dir_.path() + QStringLiteral("/nowhere"));
        return int(mrOk);
    }));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().front().text,
              QStringLiteral("Can't find file \"%1/nowhere/zcamsl.dat\". Import canceled.").arg(dir_.path()));
    EXPECT_EQ(messages_.asked().front().caption, QStringLiteral("Error Importing"));
    EXPECT_EQ(messages_.asked().front().owner, &main_);
    EXPECT_EQ(ReadFile(Paths().CabinetFile), before);
    EXPECT_TRUE(main_.isEnabled());
}

// Every camera of the set is already here: the cabinets are still added, and the box says that
// none of the cameras came along.
TEST_F(ImportCommandTest, AnImportOfKnownCamerasStillEndsWithTheCount) {
    QByteArray known;
    for (int id = 1; id <= 3; ++id) {
        known += Record(id, 0, QStringLiteral("http://127.0.0.1/%1.jpg").arg(id));
    }
    WriteFile(Paths().CamListFile, known);
    WriteFile(source_ + QStringLiteral("/zcamsl.dat"), known);
    EXPECT_TRUE(run([&](TImportForm& form) {
        form.Edit1->setText(source_);
        form.CheckBox1->setChecked(true);
        return int(mrOk);
    }));
    EXPECT_EQ(ReadFile(Paths().CamListFile), known);
    EXPECT_EQ(ReadFile(Paths().CabinetFile), "General\r\nImports 12/22/26\r\n\tHome\r\n");
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().front().text, "Imported 0 of 3 cameras.");
    EXPECT_EQ(messages_.asked().front().caption, "Import - Vexaview");
    EXPECT_EQ(messages_.asked().front().icon, platform::MsgIcon::Information);
}
