#include "viewer/util/NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace vexa {
namespace {

QCollator MakeCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// A collator is costly to build and sorting calls this often; the lists live in one thread.
QCollator& Collator() {
    static QCollator collator = MakeCollator(QLocale());
    return collator;
}

} // namespace

bool NameLess(const QString& a, const QString& b) {
    const int order = Collator().compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

void SetNameOrderLocale(const QLocale& locale) {
    Collator() = MakeCollator(locale);
}

} // namespace vexa
