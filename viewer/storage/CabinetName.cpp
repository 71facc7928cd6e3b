#include "viewer/storage/CabinetName.h"

namespace vexa {

std::optional<QString> CabinetNameFrom(const QString& text) {
    QString name = text;
    name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype start = 0;
    while (start < name.size() && (name[start] == QLatin1Char(' ') || name[start] == QLatin1Char('\t'))) {
        ++start;
    }
    name.remove(0, start);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

} // namespace vexa
