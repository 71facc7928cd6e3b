#include "viewer/storage/TrayPassword.h"

#include "platform/Random.h"
#include "viewer/util/CodePage.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace vexa {
namespace {

QByteArray DeriveKey(const QString& password, const unsigned char* salt) {
    const QByteArray secret = password.toLower().toUtf8();
    QByteArray key(kTrayPasswordKeySize, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()), salt, kTrayPasswordSaltSize,
                                     kTrayPasswordIterations, EVP_sha256(), kTrayPasswordKeySize,
                                     reinterpret_cast<unsigned char*>(key.data()));
    return ok == 1 ? key : QByteArray();
}

} // namespace

bool IsProtectedTrayPassword(const QByteArray& field) {
    return field.size() == kProtectedTrayPasswordSize;
}

bool IsPlainTrayPassword(const QByteArray& field) {
    return !field.isEmpty() && field.size() < kProtectedTrayPasswordSize;
}

QByteArray ProtectTrayPassword(const QString& password) {
    if (password.isEmpty()) {
        return {};
    }
    unsigned char salt[kTrayPasswordSaltSize];
    platform::SecureRandomBytes(salt, sizeof salt);
    const QByteArray key = DeriveKey(password, salt);
    if (key.size() != kTrayPasswordKeySize) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(salt), kTrayPasswordSaltSize) + key;
}

bool CheckTrayPassword(const QByteArray& field, const QString& entered) {
    if (field.isEmpty()) {
        return true;
    }
    if (IsProtectedTrayPassword(field)) {
        const QByteArray key = DeriveKey(entered, reinterpret_cast<const unsigned char*>(field.constData()));
        return key.size() == kTrayPasswordKeySize &&
               CRYPTO_memcmp(key.constData(), field.constData() + kTrayPasswordSaltSize, kTrayPasswordKeySize) == 0;
    }
    return DecodeCodePage(field).toLower() == entered.toLower();
}

QByteArray ReprotectTrayPassword(const QByteArray& field) {
    if (!IsPlainTrayPassword(field)) {
        return field;
    }
    const QByteArray protectedForm = ProtectTrayPassword(DecodeCodePage(field));
    return protectedForm.isEmpty() ? field : protectedForm;
}

} // namespace vexa
