/*
 * Configures a QFileDialog from a PictureSaveDialog and checks the filters, accept mode, overwrite
 * question, default suffix and start folder it ends up with.
 */
#include "viewer/camera/PictureSaveDialog.h"

#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(PictureSaveDialog, OffersItsFiltersByTheirOwnNamesInTheFolderOfTheLastPicture) {
    test::TempDir dir;
    PictureSaveDialog settings;
    settings.InitialDir = dir.path();
    settings.FileName = dir.file(QStringLiteral("cam00001.jpg"));
    QFileDialog dialog;
    // Only Qt's own dialog is built from child widgets; with a native one the combo box looked up
    // below could not be relied on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    settings.Configure(dialog);

    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i) {
        shown << types->itemText(i);
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("JPEG Images *.jpg"), QStringLiteral("All Files *.*")}));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite)) << "asks before overwriting";
    EXPECT_EQ(dialog.defaultSuffix(), "jpg");
    // Compared as QFileInfo, so that two spellings of one folder count as equal.
    EXPECT_EQ(QFileInfo(dialog.directory().absolutePath()), QFileInfo(dir.path()));
}

} // namespace
} // namespace vexa
