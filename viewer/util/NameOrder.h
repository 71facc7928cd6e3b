#pragma once

#include <QLocale>
#include <QString>

namespace vexa {

// The order in which cameras are listed wherever they are listed: alphabetical as the user
// reads, by the user's locale and without regard to letter case. Names equal but for case
// keep a fixed order, so a list sorts the same way each time.
bool NameLess(const QString& a, const QString& b);

// The locale NameLess follows from now on; by default the user's (QLocale()).
void SetNameOrderLocale(const QLocale& locale);

} // namespace vexa
