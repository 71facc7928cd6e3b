// The monitor list panel as a user meets it: the header strip, the list, the pop-up menu, the
// column fit and the drags it takes.
#include "viewer/monitor/MonitorPanel.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vexa {
namespace {

TEST(MonitorPanel, HeaderStripListAndMenuAreAsTheUserExpects) {
    MonitorPanel panel;
    struct Row {
        QLabel* label;
        const char* name;
        const char* text;
        const char* hint;
        Qt::Alignment horizontal;
    } const rows[] = {
        {panel.Label1, "Label1", "  Monitoring", "Camera description", Qt::AlignLeft},
        {panel.Label2, "Label2", "Image Age ", "The picture's age", Qt::AlignRight},
        {panel.Label3, "Label3", "Timer", "Time till next check", Qt::AlignHCenter},
        {panel.Label4, "Label4", "  Status", "Network status", Qt::AlignLeft},
        {panel.Label5, "Label5", "", "", Qt::AlignLeft},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.label->objectName(), row.name);
        EXPECT_EQ(row.label->text(), row.text) << row.name;
        EXPECT_EQ(row.label->toolTip(), row.hint) << row.name;
        EXPECT_EQ(row.label->alignment() & Qt::AlignHorizontal_Mask, row.horizontal) << row.name;
        EXPECT_EQ(row.label->parentWidget(), panel.Panel3);
    }
    EXPECT_EQ(panel.objectName(), "Panel2");
    EXPECT_EQ(panel.frameShape(), QFrame::Box);

    TNReportView& list = *panel.ListM;
    EXPECT_EQ(list.objectName(), "ListM");
    EXPECT_EQ(list.columnCount(), 4);
    EXPECT_TRUE(list.isHeaderHidden());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list.palette().color(QPalette::Text), QColor(0, 128, 128));
    EXPECT_EQ(list.palette().color(QPalette::Inactive, QPalette::Highlight),
              list.palette().color(QPalette::Active, QPalette::Highlight));

    QStringList items;
    for (const QAction* action : panel.MPopup->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(items, (QStringList{"&Remove", "-", "&Open", "&Website", "&Properties..."}));
    EXPECT_EQ(panel.Remove1->objectName(), "Remove1");
}

TEST(MonitorPanel, RowsAreSortedAndSelectedWholeAndSeveralAtATime) {
    MonitorPanel panel;
    panel.resize(500, 200);
    panel.show();
    TNReportView& list = *panel.ListM;
    for (const char* name : {"Pier", "Beach", "Tower"}) {
        auto* row = new QTreeWidgetItem(QStringList{QString::fromLatin1(name), "0:00:10", "1/60", "same age"});
        list.addTopLevelItem(row);
    }
    ASSERT_EQ(list.topLevelItem(0)->text(0), "Beach");
    ASSERT_EQ(list.topLevelItem(2)->text(0), "Tower");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // A click on the Timer column selects the whole row; Ctrl+click adds another.
    const QRect beachTimer = list.visualItemRect(list.topLevelItem(0));
    const int timerX = list.columnViewportPosition(2) + 5;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(timerX, beachTimer.center().y()));
    const QRect towerRow = list.visualItemRect(list.topLevelItem(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(timerX, towerRow.center().y()));
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 8); // 2 rows x 4 columns
}

TEST(MonitorPanel, TheColumnsFitTheWindowWidthWithoutAHorizontalScrollBar) {
    for (const double s : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(s);
        // The panel inside a main window's client area: its outer width adds the virtual frame.
        QWidget client;
        auto* layout = new QVBoxLayout(&client);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new MonitorPanel(&client);
        layout->addWidget(panel);
        panel->MeasureColumns(s);
        const int strip = static_cast<int>(std::lround(16 * s));
        EXPECT_EQ(panel->Panel3->height(), strip);
        const QFontMetrics metrics(panel->ListM->font());
        EXPECT_EQ(panel->ListM->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("  999 days 23:59  ")));
        EXPECT_EQ(panel->ListM->columnWidth(2), metrics.horizontalAdvance(QStringLiteral("  0000/0000  ")));
        EXPECT_EQ(panel->ListM->columnWidth(3), metrics.horizontalAdvance(QStringLiteral("  connection refused  ")));
        // The everyday Connection texts are shown whole, within the item view's own text margins.
        const int margins =
            2 * (panel->ListM->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, panel->ListM) + 1);
        for (const char* text : {"connection refused", "host unreachable", "bad URL server", "getting DNS...",
                                 "checking age...", "99% of 9999.9KB", "header too large"}) {
            EXPECT_LE(metrics.horizontalAdvance(QLatin1String(text)) + margins, panel->ListM->columnWidth(3)) << text;
        }
        EXPECT_EQ(panel->Label5->width(), strip + 2);

        for (const int outerWidth : {600, 900}) {
            client.resize(outerWidth - 8, 240);
            client.show();
            panel->FitColumns(outerWidth, s);
            for (int i = 0; i < 40; ++i) {
                panel->ListM->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Camera %1").arg(i)}));
            }
            QApplication::processEvents();
            const int others =
                panel->ListM->columnWidth(1) + panel->ListM->columnWidth(2) + panel->ListM->columnWidth(3);
            EXPECT_EQ(panel->ListM->columnWidth(0), outerWidth - others - 14 - strip);
            // The header labels stand over their columns.
            EXPECT_EQ(panel->Label1->width(), panel->ListM->columnWidth(0)) << outerWidth;
            EXPECT_EQ(panel->Label2->width(), panel->ListM->columnWidth(1));
            EXPECT_EQ(panel->ListM->horizontalScrollBar()->maximum(), 0) << outerWidth;
            panel->ListM->clear();
        }
    }
}

TEST(MonitorPanel, TakesDragsFromTheCameraListOnly) {
    MonitorPanel panel;
    TNListView cameras;
    TNTreeView cabinets;
    int drops = 0;
    panel.AcceptDragsFrom(&cameras, [&drops] { ++drops; });
    const auto accepts = [&panel](QObject* source) {
        bool accept = true;
        panel.ListM->OnNDragOver()(source, 5, 5, accept);
        return accept;
    };
    EXPECT_TRUE(accepts(&cameras));
    EXPECT_FALSE(accepts(&cabinets));
    EXPECT_FALSE(accepts(panel.ListM));
    EXPECT_FALSE(accepts(nullptr));
    panel.ListM->OnNDragDrop()(&cabinets, 5, 5, Qt::LeftButton);
    EXPECT_EQ(drops, 0);
    panel.ListM->OnNDragDrop()(&cameras, 5, 5, Qt::LeftButton);
    EXPECT_EQ(drops, 1);
}

} // namespace
} // namespace vexa
