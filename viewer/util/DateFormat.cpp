#include "viewer/util/DateFormat.h"

namespace vexa {

QString FormatShortDate(DateTime value) {
    const CivilTime c = DecodeDateTime(value);
    return QStringLiteral("%1/%2/%3")
        .arg(c.month, 2, 10, QLatin1Char('0'))
        .arg(c.day, 2, 10, QLatin1Char('0'))
        .arg(c.year, 4, 10, QLatin1Char('0'));
}

QString FormatLongTime(DateTime value) {
    const CivilTime c = DecodeDateTime(value);
    return QStringLiteral("%1:%2:%3")
        .arg(c.hour, 2, 10, QLatin1Char('0'))
        .arg(c.minute, 2, 10, QLatin1Char('0'))
        .arg(c.second, 2, 10, QLatin1Char('0'));
}

QString FormatDateTimeText(DateTime value) {
    const CivilTime c = DecodeDateTime(value);
    if (c.hour == 0 && c.minute == 0 && c.second == 0) {
        return FormatShortDate(value);
    }
    return FormatShortDate(value) + QLatin1Char(' ') + FormatLongTime(value);
}

} // namespace vexa
