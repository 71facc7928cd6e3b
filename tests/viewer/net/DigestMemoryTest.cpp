#include "viewer/net/DigestMemory.h"
#include "viewer/net/DigestRetry.h"
#include "viewer/net/UrlRequest.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

DigestChallenge Challenge(const QByteArray& nonce) {
    std::optional<DigestChallenge> c =
        ParseDigestChallenge("Digest realm=\"cams\", qop=\"auth\", nonce=\"" + nonce + "\", algorithm=MD5-sess");
    EXPECT_TRUE(c.has_value());
    return c.value_or(DigestChallenge{});
}

QByteArray Param(const QByteArray& answer, const QByteArray& name) {
    const qsizetype from = answer.indexOf(", " + name + '=');
    if (from < 0) {
        return {};
    }
    QByteArray value = answer.mid(from + name.size() + 3);
    return value.left(value.indexOf(',')).replace('"', "");
}

} // namespace

TEST(DigestMemory, CountsTheUsesOfOneNonceWithOneClientNonce) {
    DigestMemory memory;
    EXPECT_FALSE(memory.Holds());
    EXPECT_TRUE(memory.NextAnswer("GET", "/cam.jpg", "u", "p").isEmpty());

    memory.Remember(Challenge("first"));
    const QByteArray one = memory.NextAnswer("GET", "/cam.jpg", "u", "p");
    const QByteArray two = memory.NextAnswer("GET", "/cam.jpg", "u", "p");
    EXPECT_EQ(Param(one, "nc"), "00000001");
    EXPECT_EQ(Param(two, "nc"), "00000002");
    // The -sess key was made with the first client nonce; later answers must keep it.
    EXPECT_EQ(Param(one, "cnonce"), Param(two, "cnonce"));
    EXPECT_EQ(Param(two, "nonce"), "first");

    memory.Remember(Challenge("second"));
    const QByteArray fresh = memory.NextAnswer("GET", "/cam.jpg", "u", "p");
    EXPECT_EQ(Param(fresh, "nonce"), "second");
    EXPECT_EQ(Param(fresh, "nc"), "00000001");

    memory.Forget();
    EXPECT_FALSE(memory.Holds());
    EXPECT_TRUE(memory.NextAnswer("GET", "/cam.jpg", "u", "p").isEmpty());
}

// Which first requests answer the remembered challenge instead of sending Basic credentials.
TEST(DigestMemory, OnlyPlainHttpRequestsWithCredentialsAnswerFromMemory) {
    struct Case {
        const char* url;
        const char* user;
        bool remembered;
        const char* expected; // the Authorization line's scheme, or "" for none
    };
    const Case cases[] = {
        {"http://cam/x.jpg", "u", true, "Digest"},
        {"http://cam/x.jpg", "u", false, "Basic"},
        {"https://cam/x.jpg", "u", true, "Basic"},
        {"http://cam/x.jpg", "", true, ""},
    };
    for (const Case& c : cases) {
        DigestMemory memory;
        if (c.remembered) {
            memory.Remember(Challenge("n"));
        }
        THttpCli fetch;
        fetch.URL = c.url;
        fetch.UserName = c.user;
        fetch.Password = "secret";
        fetch.Digest = &memory;
        ComposeRequest(fetch, {});
        fetch.FirstRequest = fetch.Request;
        AnswerRememberedDigest(fetch);
        const qsizetype at = fetch.Request.indexOf("\r\nAuthorization: ");
        const QByteArray scheme = at < 0 ? QByteArray() : fetch.Request.mid(at + 17).split(' ').value(0);
        EXPECT_EQ(scheme, c.expected) << c.url << " remembered " << c.remembered;
        EXPECT_EQ(fetch.Request.count("Authorization:"), at < 0 ? 0 : 1) << c.url;
        EXPECT_EQ(fetch.DigestFromMemory, QByteArray(c.expected) == "Digest") << c.url;
        EXPECT_TRUE(fetch.Request.endsWith("\r\n")) << c.url;
    }
}
