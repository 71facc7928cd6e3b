#include "viewer/dialogs/ImportForm.h"
#include "viewer/dialogs/ImportingForm.h"

#include "viewer/controls/EditButton.h"
#include "viewer/controls/InsetButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace vexa;

TEST(ImportForm, ControlsAndBrowseButtonPlace) {
    TImportForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Import - Vexaview"));
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.CheckBox1->text(), QStringLiteral("Do not import cameras already in the list (same picture URL)."));
    EXPECT_EQ(form.InsetButton2->Caption(), QStringLiteral("Import"));
    EXPECT_EQ(form.InsetButton1->Caption(), QStringLiteral("Cancel"));
    const QRect edit = form.Edit1->geometry();
    const QRect browse = form.EditButton1->geometry();
    EXPECT_EQ(browse.left(), edit.left() + edit.width() - 2);
    EXPECT_EQ(browse.top(), edit.top());
    EXPECT_EQ(browse.height(), edit.height());
    EXPECT_EQ(browse.width(), edit.height() + 1);
}

TEST(ImportForm, BrowseStartsAtTheEditAndTakesTheChoice) {
    struct Case {
        const char* what;
        bool confirm;
        QString chosen;
        QString result;
    };
    const std::vector<Case> cases = {
        {"confirmed, separator added", true, QStringLiteral("/data/old set"), QStringLiteral("/data/old set/")},
        {"confirmed with separator", true, QStringLiteral("/data/x/"), QStringLiteral("/data/x/")},
        {"cancelled", false, QStringLiteral("/ignored"), QStringLiteral("/start/")},
    };
    for (const Case& c : cases) {
        TImportForm form;
        form.Edit1->setText(QStringLiteral("/start/"));
        QString startedAt;
        form.setFolderPicker([&](QString& folder, QWidget* owner) {
            startedAt = folder;
            EXPECT_EQ(owner, &form);
            folder = c.chosen;
            return c.confirm;
        });
        QTest::mouseClick(form.EditButton1, Qt::LeftButton);
        EXPECT_EQ(startedAt, QStringLiteral("/start/")) << c.what;
        EXPECT_EQ(form.Edit1->text(), c.result) << c.what;
    }
}

TEST(ImportingForm, CountsAndPercentage) {
    TImportingForm importing;
    EXPECT_EQ(importing.windowTitle(), QStringLiteral("Importing - Vexaview"));
    EXPECT_EQ(importing.ProgressBar1->maximum(), 100);
    EXPECT_TRUE(importing.EraseBackground());
    importing.ShowProgress(0, 0, 0);
    EXPECT_EQ(importing.Label1->text(), QStringLiteral("Imported 0 of 0 cameras."));
    importing.ShowProgress(3, 8, 2); // 37.5 rounds to 38
    EXPECT_EQ(importing.Label2->text(), QStringLiteral("38%"));
    EXPECT_EQ(importing.ProgressBar1->value(), 38);
    EXPECT_EQ(importing.Label1->text(), QStringLiteral("Imported 2 of 8 cameras."));
    importing.setEraseBackground(false);
    EXPECT_TRUE(importing.testAttribute(Qt::WA_OpaquePaintEvent));
}
