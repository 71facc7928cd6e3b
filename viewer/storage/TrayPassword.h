#pragma once

#include <QByteArray>
#include <QString>

namespace vexa {

// The tray password is never stored: its field holds 8 random salt bytes and the 32-byte
// PBKDF2-HMAC-SHA-256 key of the lower-cased password (UTF-8). Fields of 1..39 bytes were
// written by earlier versions and hold the password itself.

constexpr int kTrayPasswordSaltSize = 8;
constexpr int kTrayPasswordKeySize = 32;
constexpr int kProtectedTrayPasswordSize = kTrayPasswordSaltSize + kTrayPasswordKeySize; // 40
// About 50 ms on one core of a current machine.
constexpr int kTrayPasswordIterations = 150000;

// The protected form of `password` with a fresh salt; empty for an empty password.
QByteArray ProtectTrayPassword(const QString& password);

bool IsProtectedTrayPassword(const QByteArray& field);
bool IsPlainTrayPassword(const QByteArray& field);

// Whether `entered` unlocks the field (letter case does not count). An empty field means no
// password is set, which anything unlocks.
bool CheckTrayPassword(const QByteArray& field, const QString& entered);

// A plain field of an earlier version in protected form; other fields unchanged.
QByteArray ReprotectTrayPassword(const QByteArray& field);

} // namespace vexa
