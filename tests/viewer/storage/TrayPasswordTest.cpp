#include "viewer/storage/TrayPassword.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace vexa;

TEST(TrayPassword, ProtectedFormIsSaltAndKeyOfTheLowerCasedPassword) {
    const QByteArray field = ProtectTrayPassword(QStringLiteral("Open Sesame"));
    ASSERT_EQ(field.size(), 40);
    EXPECT_TRUE(IsProtectedTrayPassword(field));
    EXPECT_FALSE(field.contains("sesame"));

    // Recompute the key independently from the stored salt.
    const QByteArray lower = "open sesame";
    unsigned char key[32];
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(lower.constData(), static_cast<int>(lower.size()),
                                reinterpret_cast<const unsigned char*>(field.constData()), 8, kTrayPasswordIterations,
                                EVP_sha256(), 32, key),
              1);
    EXPECT_EQ(field.mid(8), QByteArray(reinterpret_cast<const char*>(key), 32));

    // A fresh salt every time.
    EXPECT_NE(ProtectTrayPassword(QStringLiteral("Open Sesame")).left(8), field.left(8));
}

TEST(TrayPassword, CheckingIgnoresLetterCase) {
    const QByteArray field = ProtectTrayPassword(QStringLiteral("Gr\u00fcn42"));
    EXPECT_TRUE(CheckTrayPassword(field, QStringLiteral("gr\u00fcn42")));
    EXPECT_TRUE(CheckTrayPassword(field, QStringLiteral("GR\u00dcN42")));
    EXPECT_FALSE(CheckTrayPassword(field, QStringLiteral("grun42")));
    EXPECT_FALSE(CheckTrayPassword(field, QString()));
}

TEST(TrayPassword, PlainFieldsOfEarlierVersions) {
    const QByteArray plain = "Secret";
    EXPECT_TRUE(IsPlainTrayPassword(plain));
    EXPECT_TRUE(CheckTrayPassword(plain, QStringLiteral("sECRET")));
    EXPECT_FALSE(CheckTrayPassword(plain, QStringLiteral("secret!")));
    // Windows-1252 bytes of an old file.
    EXPECT_TRUE(CheckTrayPassword(QByteArray("K\xe4se"), QStringLiteral("k\u00e4se")));
    // 39 bytes is still plain; 40 is the protected form.
    EXPECT_TRUE(IsPlainTrayPassword(QByteArray(39, 'a')));
    EXPECT_FALSE(IsPlainTrayPassword(QByteArray(40, 'a')));
}

TEST(TrayPassword, ReprotectingAPlainField) {
    const QByteArray again = ReprotectTrayPassword("Secret");
    ASSERT_TRUE(IsProtectedTrayPassword(again));
    EXPECT_TRUE(CheckTrayPassword(again, QStringLiteral("secret")));
    // Protected and empty fields stay as they are.
    EXPECT_EQ(ReprotectTrayPassword(again), again);
    EXPECT_EQ(ReprotectTrayPassword(QByteArray()), QByteArray());
}

TEST(TrayPassword, EmptyMeansNone) {
    EXPECT_TRUE(ProtectTrayPassword(QString()).isEmpty());
    EXPECT_TRUE(CheckTrayPassword(QByteArray(), QStringLiteral("anything")));
}
