// The chain of monitor entries and their rows, on a fake main window.
#include "tests/support/ScriptedServer.h"
#include "tests/viewer/monitor/MonitorFixture.h"
#include "viewer/monitor/MonitorCommand.h"

namespace vexa {
namespace {

using test::ScriptedServer;

class MonitorChainTest : public test::MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        ASSERT_TRUE(server_.start());
    }

    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            captions << list_->topLevelItem(i)->text(kColumnWatching);
        }
        return captions;
    }

    ScriptedServer server_{{ScriptedServer::Hold()}};
};

TEST_F(MonitorChainTest, CamerasAddedTogetherAreFirstCheckedFourSecondsApart) {
    for (const std::int32_t camId : {3, 4, 5, 6}) {
        host_.records[camId] = Camera(camId, server_.url("/cam.jpg"), 60, QStringLiteral("Cam %1").arg(camId));
    }
    BetweenTicks(0.7);
    chain_->Add(5, 0); // already watched
    const auto watched = [this](std::int32_t camId) { return chain_->FindByCamera(camId) != nullptr; };
    const MonitorCommandPlan plan = PlanMonitorCommand({3, 4, 5, 6}, watched);
    ASSERT_TRUE(plan.remove.empty());
    for (const auto& addition : plan.add) {
        chain_->Add(addition.camId, addition.delay);
    }
    ASSERT_EQ(chain_->Entries().size(), 4u);

    std::map<std::int32_t, int> firstCheck;
    const auto note = [&](int tick) {
        for (TCamMon* entry : chain_->Entries()) {
            if (!entry->Fetches().empty() && firstCheck.count(entry->CamID) == 0) {
                firstCheck[entry->CamID] = tick;
            }
        }
    };
    note(0);
    for (int tick = 1; tick <= 10; ++tick) {
        Tick();
        note(tick);
    }
    EXPECT_EQ(firstCheck, (std::map<std::int32_t, int>{{5, 0}, {3, 0}, {4, 4}, {6, 8}}));
    EXPECT_EQ(chain_->FindByCamera(6)->ColumnText(kColumnTimer), "2/60");
}

TEST_F(MonitorChainTest, ACameraWhoseWindowIsOpenShowsWindowOpenAndCausesNoTraffic) {
    host_.openWindows.insert(3);
    TCamMon& entry = Watch(Camera(3, server_.url("/cam.jpg"), 5));
    EXPECT_FALSE(entry.Watching());
    EXPECT_EQ(entry.Item->text(kColumnImageAge), "window open");
    EXPECT_EQ(entry.Item->text(kColumnTimer), "");
    EXPECT_EQ(entry.Item->text(kColumnConnection), "");
    for (int i = 0; i < 30; ++i) {
        Tick();
        ASSERT_TRUE(entry.Fetches().empty());
    }
    EXPECT_EQ(entry.Item->text(kColumnImageAge), "window open");

    // The window closes: watching starts with a check at once.
    host_.openWindows.erase(3);
    chain_->CameraWindowClosed(3, 0x1234);
    EXPECT_TRUE(entry.Watching());
    EXPECT_EQ(entry.LastCrc(), 0x1234u);
    EXPECT_EQ(entry.Fetches().size(), 1u);
    EXPECT_EQ(entry.Item->text(kColumnImageAge), "");
    EXPECT_EQ(entry.Item->text(kColumnTimer), "0/5");
}

TEST_F(MonitorChainTest, ANewIntervalForEveryCameraRestartsItsEntryAfterTheGivenDelay) {
    host_.records[3] = Camera(3, server_.url("/cam.jpg"), 60, QStringLiteral("Pier"));
    chain_->Add(3, 0);
    Tick();
    CameraRecord changed = host_.records[3];
    changed.Interval = 30;
    EXPECT_TRUE(chain_->RestartEntry(changed, 4));
    TCamMon& entry = *chain_->FindByCamera(3);
    EXPECT_EQ(entry.Interval(), 30);
    EXPECT_EQ(entry.ColumnText(kColumnTimer), "26/30"); // four seconds to go
    const std::size_t before = entry.Fetches().size();
    for (int tick = 1; tick <= 3; ++tick) {
        Tick();
    }
    EXPECT_EQ(entry.Fetches().size(), before); // still waiting out the delay
    Tick();
    EXPECT_EQ(entry.Fetches().size(), before + 1);

    CameraRecord unwatched = Camera(9, server_.url("/cam.jpg"), 60);
    EXPECT_FALSE(chain_->RestartEntry(unwatched, 0));
}

TEST_F(MonitorChainTest, RowsSortAsTheCameraListDoes) {
    host_.openWindows = {1, 2, 3};
    Watch(Camera(1, server_.url("/z"), 60, QStringLiteral("Zoo")));
    Watch(Camera(2, server_.url("/a"), 60, QStringLiteral("apple")));
    Watch(Camera(3, server_.url("/b"), 60, QStringLiteral("banana")));
    EXPECT_EQ(Captions(), (QStringList{"apple", "banana", "Zoo"}));
}

TEST_F(MonitorChainTest, RowsAreSortedByNameAndKnowTheirEntries) {
    host_.openWindows = {1, 2, 3}; // no traffic needed here
    TCamMon& zeta = Watch(Camera(1, server_.url("/z"), 60, QStringLiteral("Zeta")));
    TCamMon& alpha = Watch(Camera(2, server_.url("/a"), 60, QStringLiteral("Alpha")));
    TCamMon& mid = Watch(Camera(3, server_.url("/m"), 60, QStringLiteral("Mid")));
    EXPECT_EQ(Captions(), (QStringList{"Alpha", "Mid", "Zeta"}));
    EXPECT_EQ(chain_->Entries(), (std::vector<TCamMon*>{&zeta, &alpha, &mid})); // chain order
    EXPECT_EQ(MonitorChain::EntryOfRow(alpha.Item), &alpha);
    std::unique_ptr<QTreeWidgetItem> stray(new QTreeWidgetItem(list_));
    EXPECT_EQ(MonitorChain::EntryOfRow(stray.get()), nullptr);
    EXPECT_EQ(MonitorChain::EntryOfRow(nullptr), nullptr);
    EXPECT_EQ(chain_->FindByCamera(3), &mid);
    EXPECT_EQ(chain_->FindByCamera(99), nullptr);

    stray.get()->setSelected(true);
    zeta.Item->setSelected(true);
    alpha.Item->setSelected(true);
    EXPECT_EQ(chain_->SelectedEntries(), (std::vector<TCamMon*>{&alpha, &zeta})); // row order

    stray.reset();
    CameraRecord renamed = host_.records[1];
    renamed.Desc = QStringLiteral("Beta");
    chain_->CameraChanged(renamed);
    EXPECT_EQ(Captions(), (QStringList{"Alpha", "Beta", "Mid"}));
}

TEST_F(MonitorChainTest, ACameraWithoutRecordIsNotAdded) {
    EXPECT_EQ(chain_->Add(42, 0), nullptr);
    EXPECT_TRUE(chain_->IsEmpty());
    EXPECT_EQ(list_->topLevelItemCount(), 0);
}

TEST_F(MonitorChainTest, RemovingStopsTheEntryAndDeletesItsRow) {
    TCamMon& entry = Watch(Camera(3, server_.url("/cam.jpg")));
    ASSERT_EQ(entry.Fetches().size(), 1u);
    Watch(Camera(4, server_.url("/cam.jpg"), 60, QStringLiteral("Other")));
    test::ScriptedMessages boxes;
    EXPECT_TRUE(chain_->Remove(entry));
    EXPECT_EQ(Captions(), QStringList{"Other"});
    EXPECT_EQ(chain_->FindByCamera(3), nullptr);
    EXPECT_TRUE(boxes.asked().isEmpty());

    chain_->CameraDeleted(4);
    EXPECT_TRUE(chain_->IsEmpty());
    EXPECT_EQ(list_->topLevelItemCount(), 0);
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(MonitorChainTest, AnEntryTheChainDoesNotHoldIsReportedAndLeftAlone) {
    TCamMon stranger(host_);
    test::ScriptedMessages boxes;
    EXPECT_FALSE(chain_->Remove(stranger));
    host_.openWindows.insert(3);
    Watch(Camera(3, server_.url("/cam.jpg")));
    EXPECT_FALSE(chain_->Remove(stranger));
    ASSERT_EQ(boxes.asked().size(), 2);
    EXPECT_EQ(boxes.asked()[0].text, "MainForm lost a monitor (2)");
    EXPECT_EQ(boxes.asked()[1].text, "MainForm lost a monitor (1)");
    EXPECT_EQ(chain_->Entries().size(), 1u);
    EXPECT_EQ(list_->topLevelItemCount(), 1);
}

TEST(MonitorCommand, PlansAddsAndRemovesForTheSelectedCameras) {
    const std::set<std::int32_t> watchedSet{5, 9};
    const auto watched = [&](std::int32_t camId) { return watchedSet.count(camId) != 0; };
    using Add = MonitorCommandPlan::Addition;
    struct Row {
        const char* name;
        std::vector<std::int32_t> selected;
        std::vector<Add> add;
        std::vector<std::int32_t> remove;
    } const rows[] = {
        {"nothing selected", {}, {}, {}},
        {"one not watched", {3}, {{3, 0}}, {}},
        {"one watched", {5}, {}, {5}},
        {"several, some watched", {1, 5, 2, 9, 3}, {{1, 0}, {2, 4}, {3, 8}}, {}},
        {"several, all watched", {5, 9}, {}, {}},
    };
    for (const Row& row : rows) {
        const MonitorCommandPlan plan = PlanMonitorCommand(row.selected, watched);
        EXPECT_EQ(plan.add, row.add) << row.name;
        EXPECT_EQ(plan.remove, row.remove) << row.name;
    }
}

} // namespace
} // namespace vexa
