#include "viewer/util/CodePage.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vexa;

TEST(CodePage, Utf8Validity) {
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"plain ascii", true},
        {"\xc3\xa9", true},
        {"\xe2\x82\xac", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"\xc3", false},             // cut short
        {"\xe2\x82", false},         // cut short
        {"\xc0\x80", false},         // overlong NUL
        {"\xe0\x9f\xbf", false},     // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},    // lone continuation
        {"caf\xe9", false}, // Windows-1252
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes.constData(), c.bytes.size()), c.valid) << c.bytes.toHex().toStdString();
    }
}

TEST(CodePage, DecodingFallsBackToWindows1252) {
    EXPECT_EQ(DecodeCodePage(QByteArray("Stra\xc3\x9f"
                                        "e")),
              QStringLiteral("Stra\u00dfe"));
    EXPECT_EQ(DecodeCodePage(QByteArray("Stra\xdf"
                                        "e")),
              QStringLiteral("Stra\u00dfe"));
    EXPECT_EQ(DecodeCodePage(QByteArray("\x80\x8a\x99\x9f\xa0\xff")),
              QStringLiteral("\u20ac\u0160\u2122\u0178\u00a0\u00ff"));
}

TEST(CodePage, EncodingCutsAtCharacterBoundaries) {
    const QString text = QStringLiteral("a\u00e9\u20ac\U0001F600");
    EXPECT_EQ(EncodeCodePage(text), text.toUtf8());
    const std::vector<std::pair<int, QByteArray>> cuts = {{0, ""},
                                                          {1, "a"},
                                                          {2, "a"},
                                                          {3, "a\xc3\xa9"},
                                                          {5, "a\xc3\xa9"},
                                                          {6, "a\xc3\xa9\xe2\x82\xac"},
                                                          {9, "a\xc3\xa9\xe2\x82\xac"},
                                                          {10, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"}};
    for (const auto& [limit, expected] : cuts) {
        EXPECT_EQ(EncodeCodePage(text, limit), expected) << limit;
    }
}
