#include "viewer/util/CodePage.h"

namespace vexa {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the control characters of the same
// number, as Windows itself converts them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeCp1252(const char* data, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

} // namespace

bool IsValidUtf8(const char* data, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char min2 = 0x80, max2 = 0xBF; // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0) {
                min2 = 0xA0; // overlong
            } else if (lead == 0xED) {
                max2 = 0x9F; // surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0) {
                min2 = 0x90;
            } else if (lead == 0xF4) {
                max2 = 0x8F; // past U+10FFFF
            }
        } else {
            return false;
        }
        if (size - i <= extra) {
            return false;
        }
        if (p[i + 1] < min2 || p[i + 1] > max2) {
            return false;
        }
        for (int k = 2; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

QString DecodeCodePage(const char* data, qsizetype size) {
    if (IsValidUtf8(data, size)) {
        return QString::fromUtf8(data, size);
    }
    return DecodeCp1252(data, size);
}

QString DecodeCodePage(const QByteArray& bytes) {
    return DecodeCodePage(bytes.constData(), bytes.size());
}

QByteArray EncodeCodePage(const QString& text, qsizetype limit) {
    QByteArray bytes = text.toUtf8();
    if (limit < 0 || bytes.size() <= limit) {
        return bytes;
    }
    qsizetype cut = limit;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    bytes.truncate(cut);
    return bytes;
}

} // namespace vexa
