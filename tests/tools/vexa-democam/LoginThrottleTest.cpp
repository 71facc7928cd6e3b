#include "tools/vexa-democam/LoginThrottle.h"

#include <gtest/gtest.h>

using vexa::democam::LoginThrottle;

TEST(LoginThrottle, EachFailureDelaysTheClientsNextLoginLonger) {
    LoginThrottle throttle(LoginThrottle::Policy{100, 400, 1000, 5000});
    struct Step {
        const char* client;
        bool right;
        qint64 now;
        qint64 answerAt; // -1: refused unanswered
    };
    const Step steps[] = {
        {"a", false, 0, 0},                                 // the first failure costs nothing yet
        {"a", false, 0, 100},                               // sent side by side: each waits for the one before
        {"a", false, 0, 300},                               //
        {"b", false, 0, 0},                                 // another client is not held up
        {"a", false, 0, 700},                               // 400: the ceiling
        {"a", true, 0, -1},                                 // would wait past 1000 ms: refused, nothing counted
        {"a", true, 800, 1200},                             // a right one waits like a wrong one
        {"a", false, 1200, 1200},                           // and ends the slowdown
        {"a", false, 1300, 1400}, {"a", false, 6401, 6401}, // quiet for over 5 s: forgotten
    };
    for (const Step& s : steps) {
        EXPECT_EQ(throttle.AnswerAt(QString::fromLatin1(s.client), s.right, s.now), s.answerAt)
            << s.client << " at " << s.now;
    }
}
