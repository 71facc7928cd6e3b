#include "viewer/net/StreamType.h"

#include <QList>

namespace vexa {
namespace {

// Splits at the semicolons outside double quotes.
QList<QByteArray> Parameters(const QByteArray& value) {
    QList<QByteArray> out;
    QByteArray current;
    bool quoted = false;
    for (const char c : value) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

QByteArray Unquoted(const QByteArray& value) {
    if (value.size() >= 2 && value.startsWith('"')) {
        const qsizetype end = value.indexOf('"', 1);
        return end > 0 ? value.mid(1, end - 1) : value.mid(1);
    }
    return value;
}

// Whitespace before a body's first line is common; beyond this much it is no stream.
constexpr qsizetype kMaxLeadingBlanks = 4096;

} // namespace

BodyType ClassifyBody(const QByteArray& contentType) {
    const QList<QByteArray> parts = Parameters(contentType);
    BodyType type;
    const QByteArray media = parts.first().trimmed().toLower();
    if (media == "multipart/x-mixed-replace" || media == "multipart/mixed") {
        type.kind = BodyType::Kind::Stream;
    } else if (media == "application/octet-stream") {
        type.kind = BodyType::Kind::Unsure;
    } else {
        return type;
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf('=');
        if (eq > 0 && parts[i].left(eq).trimmed().toLower() == "boundary") {
            type.boundary = Unquoted(parts[i].mid(eq + 1).trimmed());
            break;
        }
    }
    return type;
}

Sniffed SniffStream(const QByteArray& start) {
    qsizetype i = 0;
    while (i < start.size() && (start[i] == '\r' || start[i] == '\n' || start[i] == ' ' || start[i] == '\t')) {
        ++i;
    }
    if (i > kMaxLeadingBlanks) {
        return Sniffed::Picture;
    }
    if (start.size() - i < 2) {
        return start.size() - i == 1 && start[i] != '-' ? Sniffed::Picture : Sniffed::Undecided;
    }
    return start[i] == '-' && start[i + 1] == '-' ? Sniffed::Stream : Sniffed::Picture;
}

} // namespace vexa
