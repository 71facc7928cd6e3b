/*
 * Checks the short texts a camera feed shows for a fetch and the verdict JudgeFetch gives on a
 * finished one. The tests are plain calls with numbers: no server, feed or widget takes part.
 * Blanks inside the expected texts are part of the contract, as the strings are compared whole.
 * JudgeFetch answers with a text and an action together: the status decides first, and the size
 * and the two checksums count when the status lets a body be judged.
 */
#include "viewer/feed/FeedTexts.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(FetchStateText, NamesTheThreeEngineSteps) {
    EXPECT_EQ(FetchStateText(1), "getting DNS...");
    EXPECT_EQ(FetchStateText(2), "connecting...");
    EXPECT_EQ(FetchStateText(3), "checking age...");
    // The states just outside 1 to 3 give an empty text, not a fallback word.
    EXPECT_TRUE(FetchStateText(0).isEmpty());
    EXPECT_TRUE(FetchStateText(4).isEmpty());
}

TEST(FetchProgressText, FormatsPercentAndKilobytes) {
    struct Case {
        int received;
        int length;
        const char* text;
    };
    // An unknown length (-1) reads like a length of 0. Otherwise the percentage is received * 100
    // / length: 512 of 2048 gives 25, and 3000 of 2048 gives 146, so the step down to 99 applies
    // at exactly 100 and is no upper limit. Sizes have one decimal: 200 bytes are 0.195 KB, shown
    // as 0.2KB.
    const Case cases[] = {
        {0, 0, " 0% of 0KB "},           {10, -1, " 0% of 0KB "},        {0, 2048, "  0% of 2.0KB "},
        {512, 2048, " 25% of 2.0KB "},   {2048, 2048, " 99% of 2.0KB "}, // never 100 before the end
        {1, 200, "  0% of 0.2KB "},                                      // 0.5 % rounds to even
        {3, 200, "  2% of 0.2KB "},                                      // 1.5 % rounds to even
        {3000, 2048, " 146% of 2.0KB "},                                 // a server that sends more than it announced
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FetchProgressText(c.received, c.length), QString::fromLatin1(c.text))
            << c.received << "/" << c.length;
    }
}

TEST(TimerStatusText, HasALeadingBlankInAWindowAndNoneInTheMonitorList) {
    EXPECT_EQ(TimerStatusText(0, 60), " 0/60");
    EXPECT_EQ(TimerStatusText(59, 60), " 59/60");
    EXPECT_EQ(TimerColumnText(59, 60), "59/60");
}

TEST(JudgeFetch, MapsEveryStatusToItsText) {
    struct Case {
        int status;
        const char* text;
    };
    const Case cases[] = {
        {301, "relocated"},
        {302, "relocated"},
        {304, "same age"},
        {401, "bad password"},
        {402, "bad password"},
        {403, "bad password"},
        {404, "bad URL path"},
        {601, "no internet"},
        {602, "bad URL server"},
        {603, "untrusted certificate"},
        {604, "certificate changed"},
        {605, "secure connection failed"},
        {606, "header too large"},
        {607, "connection refused"},
        {608, "host unreachable"},
        {609, "cannot connect"},
        {400, "bad URL"},
        {500, "bad URL"},
        {300, ""},
        {303, ""},
        {305, ""},
        {399, ""},
    };
    for (const Case& c : cases) {
        // The size of 1000 and the differing checksums 1 and 2 would make a new picture under
        // status 200, so the action None shows that the status alone decided here.
        const FetchJudgement j = JudgeFetch(c.status, 1000, 1, 2);
        EXPECT_EQ(j.text, QString::fromLatin1(c.text)) << c.status;
        EXPECT_EQ(j.action, FetchAction::None) << c.status;
    }
}

TEST(JudgeFetch, JudgesABodyByItsSizeAndChecksum) {
    // With size 0 the equal checksums must not count: the answer is Retry, not SameImage.
    EXPECT_EQ(JudgeFetch(200, 0, 0, 0).action, FetchAction::Retry);
    EXPECT_EQ(JudgeFetch(200, 0, 0, 0).text, "bad image");
    // A server that closed before a full header: status 0 and an empty file.
    EXPECT_EQ(JudgeFetch(0, 0, 0, 0).action, FetchAction::Retry);
    // For a body with bytes in it, equal checksums mean the picture already shown, and differing
    // ones a new picture.
    EXPECT_EQ(JudgeFetch(200, 10, 7, 7).action, FetchAction::SameImage);
    EXPECT_EQ(JudgeFetch(200, 10, 7, 7).text, "same image");
    EXPECT_EQ(JudgeFetch(200, 10, 7, 8).action, FetchAction::NewPicture);
    EXPECT_EQ(JudgeFetch(200, 10, 7, 8).text, "finished");
    EXPECT_EQ(JudgeFetch(0, 10, 7, 8).action, FetchAction::NewPicture);
}

} // namespace
} // namespace vexa
