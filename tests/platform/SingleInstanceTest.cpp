#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using namespace platform;

TEST(SingleInstance, SecondCopyIsRefusedAndItsRequestReachesTheFirst) {
    SingleInstance first(QStringLiteral("test-mutex-a"), QStringLiteral("test-message-a"));
    ASSERT_TRUE(first.acquire());
    ASSERT_TRUE(first.listen());
    QSignalSpy restored(&first, &SingleInstance::restoreRequested);

    SingleInstance second(QStringLiteral("test-mutex-a"), QStringLiteral("test-message-a"));
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.sendRestoreRequest());
    EXPECT_TRUE(restored.wait(5000));
    EXPECT_EQ(restored.count(), 1);
}

TEST(SingleInstance, LockIsFreeAgainAfterTheFirstCopyEnds) {
    {
        SingleInstance first(QStringLiteral("test-mutex-b"), QStringLiteral("test-message-b"));
        ASSERT_TRUE(first.acquire());
    }
    SingleInstance next(QStringLiteral("test-mutex-b"), QStringLiteral("test-message-b"));
    EXPECT_TRUE(next.acquire());
}

TEST(SingleInstance, ALockThatCannotBeMadeDoesNotPassForASecondStart) {
    // The lock's folder does not exist, so no copy can hold it.
    SingleInstance first(QStringLiteral("no-such-folder/test-mutex-d"), QStringLiteral("test-message-d"));
    EXPECT_TRUE(first.acquire());
}

TEST(SingleInstance, RequestWithoutARunningCopyFailsQuietly) {
    SingleInstance lonely(QStringLiteral("test-mutex-c"), QStringLiteral("test-message-c"));
    EXPECT_FALSE(lonely.sendRestoreRequest());
}

TEST(TerminationSignals, SigtermArrivesOnTheEventLoop) {
    TerminationSignals termination;
    QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.front().front().toInt(), SIGTERM);
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.back().front().toInt(), SIGINT);
}
