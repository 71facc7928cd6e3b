// The status rows of a camera window on a bare panel, with fetch records disposed of the way
// their feed disposes of them.
#include "viewer/camera/StatusRows.h"

#include "viewer/camera/RowLabel.h"
#include "viewer/camera/WindowSizing.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/net/HttpCli.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace vexa {
namespace {

constexpr int kAgeLeft = 83;
constexpr int kLabelHeight = 13;

class StatusRowsTest : public ::testing::Test {
protected:
    StatusRowsTest() : rows_(panel_, [this](int delta) { deltas_.push_back(delta); }) {
        panel_.resize(300, 100);
        rows_.ResetPanelHeight(kLabelHeight);
    }

    THttpCli& Start() {
        fetches_.push_back(std::make_unique<THttpCli>());
        THttpCli& fetch = *fetches_.back();
        rows_.Ensure(fetch, kAgeLeft);
        return fetch;
    }

    // Disposes of the fetch as its feed does, then lets the rows follow.
    void Dispose(const std::vector<const THttpCli*>& gone) {
        for (const THttpCli* fetch : gone) {
            const auto it = std::find_if(fetches_.begin(), fetches_.end(),
                                         [fetch](const std::unique_ptr<THttpCli>& f) { return f.get() == fetch; });
            DisposeFetch(std::move(*it));
            fetches_.erase(it);
        }
        rows_.DropGone(fetches_);
    }

    QLabel* Status(const THttpCli& fetch) const { return rows_.StatusLabel(fetch); }
    QLabel* Age(const THttpCli& fetch) const { return rows_.AgeLabel(fetch); }

    QWidget panel_;
    std::vector<int> deltas_;
    StatusRows rows_;
    std::vector<std::unique_ptr<THttpCli>> fetches_;
};

TEST_F(StatusRowsTest, TheFirstFetchTakesTheBottomRowWithoutGrowing) {
    EXPECT_EQ(rows_.PanelHeight(), InitialStatusPanelHeight(kLabelHeight));
    THttpCli& fetch = Start();
    QLabel* status = Status(fetch);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(Age(fetch), nullptr);
    EXPECT_EQ(status->parentWidget(), &panel_);
    EXPECT_TRUE(status->text().isEmpty());
    const int row = status->height();
    EXPECT_EQ(status->pos(), QPoint(4, BottomRowTop(rows_.PanelHeight(), row)));
    EXPECT_EQ(Age(fetch)->pos(), QPoint(kAgeLeft, status->y()));
    EXPECT_TRUE(deltas_.empty());

    // A second report of the same fetch keeps its row.
    rows_.SetText(fetch, QStringLiteral("connecting..."), kAgeLeft);
    EXPECT_EQ(Status(fetch), status);
    EXPECT_EQ(status->text(), "connecting...");
    EXPECT_EQ(panel_.findChildren<QLabel*>().size(), 2);
}

TEST_F(StatusRowsTest, ALongTextStopsAtTheAgeColumn) {
    THttpCli& fetch = Start();
    rows_.SetText(fetch, QString(200, QLatin1Char('x')), kAgeLeft);
    EXPECT_LE(Status(fetch)->x() + Status(fetch)->width(), kAgeLeft - 2);
}

TEST_F(StatusRowsTest, EveryFurtherFetchAddsARowBelow) {
    const int first = rows_.PanelHeight();
    THttpCli& a = Start();
    THttpCli& b = Start();
    THttpCli& c = Start();
    const int row = Status(a)->height();
    EXPECT_EQ(deltas_, (std::vector<int>{row, row}));
    EXPECT_EQ(rows_.PanelHeight(), first + 2 * row);
    EXPECT_EQ(Status(b)->y(), Status(a)->y() + row);
    EXPECT_EQ(Status(c)->y(), Status(b)->y() + row);
    EXPECT_EQ(Status(c)->y(), BottomRowTop(rows_.PanelHeight(), row));
}

TEST_F(StatusRowsTest, AGoneRowClosesItsGapAndTheOnlyOneLeavesItsOutcomeReadable) {
    const int first = rows_.PanelHeight();
    THttpCli& a = Start();
    THttpCli& b = Start();
    THttpCli& c = Start();
    const int row = Status(a)->height();
    const int bottom = Status(c)->y();
    deltas_.clear();

    Dispose({&a});
    EXPECT_EQ(Status(b)->y(), bottom - 2 * row);
    EXPECT_EQ(Age(b)->y(), Status(b)->y());
    EXPECT_EQ(Status(c)->y(), bottom - row);
    EXPECT_EQ(rows_.PanelHeight(), first + row);
    EXPECT_EQ(deltas_, std::vector<int>{-row});

    // The one at the bottom goes: nothing above it moves.
    Dispose({&c});
    EXPECT_EQ(Status(b)->y(), BottomRowTop(first, row));
    EXPECT_EQ(rows_.PanelHeight(), first);

    // Longer than the room before the age column.
    const QString outcome = QStringLiteral("connection refused by the camera");
    rows_.SetText(b, outcome, kAgeLeft);
    ASSERT_NE(dynamic_cast<RowLabel*>(Status(b))->ShownText(), outcome);
    const QPoint place = Status(b)->pos();
    Dispose({&b});
    EXPECT_EQ(rows_.PanelHeight(), first) << "the panel keeps its fetch row";
    EXPECT_EQ(deltas_, (std::vector<int>{-row, -row}));
    // The last outcome stays where it was until the next check starts.
    ASSERT_NE(rows_.LastOutcome(), nullptr);
    EXPECT_EQ(dynamic_cast<RowLabel*>(rows_.LastOutcome())->ShownText(), outcome) << "whole, its age is gone";
    EXPECT_EQ(rows_.LastOutcome()->pos(), place);
    EXPECT_EQ(panel_.findChildren<QLabel*>().size(), 1);

    THttpCli& d = Start();
    EXPECT_EQ(rows_.LastOutcome(), nullptr);
    EXPECT_EQ(panel_.findChildren<QLabel*>().size(), 2) << "the new row only";
    EXPECT_EQ(Status(d)->pos(), place);
    EXPECT_EQ(rows_.PanelHeight(), first);
}

TEST_F(StatusRowsTest, RowsWhoseFetchesWentTogetherAreAllForgotten) {
    // The row below the first dropped one belongs to a fetch that is gone as well: its labels
    // are freed already and must not be touched.
    const int first = rows_.PanelHeight();
    THttpCli& a = Start();
    THttpCli& b = Start();
    THttpCli& c = Start();
    Dispose({&a, &b});
    EXPECT_EQ(rows_.PanelHeight(), first);
    EXPECT_EQ(Status(c)->y(), BottomRowTop(first, Status(c)->height()));

    // A new fetch after all of them went starts on the bottom row again.
    Dispose({&c});
    THttpCli& d = Start();
    EXPECT_EQ(rows_.PanelHeight(), first);
    EXPECT_EQ(Status(d)->y(), BottomRowTop(first, Status(d)->height()));
}

} // namespace
} // namespace vexa
