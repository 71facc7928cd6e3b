#pragma once

#include <QByteArray>
#include <QString>

namespace vexa {

// 8-bit text of the data files. This platform's code page is UTF-8; files written on Windows
// hold Windows-1252, so bytes that are not valid UTF-8 are read as Windows-1252.
QString DecodeCodePage(const char* data, qsizetype size);
QString DecodeCodePage(const QByteArray& bytes);

// UTF-8, cut to at most `limit` bytes without splitting a character (limit < 0: no limit).
QByteArray EncodeCodePage(const QString& text, qsizetype limit = -1);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(const char* data, qsizetype size);

} // namespace vexa
