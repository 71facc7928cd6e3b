#include "viewer/dialogs/AdultForm.h"
#include "viewer/controls/InsetButton.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vexa;

TEST(TAdultForm, TopLevelNoticeOfItsOwnClosedWithOk) {
    TAdultForm notice;
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("Vexaview"));
    EXPECT_EQ(notice.parentWidget(), nullptr); // its own taskbar entry
    EXPECT_TRUE(notice.isWindow());
    EXPECT_EQ(notice.size(), QSize(417, 259));
    for (QLabel* label : {notice.Label1, notice.Label2, notice.Label3, notice.Label4}) {
        EXPECT_FALSE(label->text().isEmpty());
    }
    QTimer::singleShot(0, &notice, [&] { QTest::keyClick(notice.InsetButton1, Qt::Key_Return); });
    QTimer::singleShot(10000, &notice, &QDialog::reject); // a missed key fails the test, not hangs it
    EXPECT_EQ(notice.exec(), QDialog::Accepted);
}
