#pragma once

#include <QString>

class QLineEdit;

namespace installer {

// Limits what the user types into `field` to `limit` characters without limiting what the
// program writes there: a maximum length on the field itself would also cut a longer folder
// that the program puts in. Above the limit the user can still delete, but not add.
void LimitTyping(QLineEdit* field, int limit);

// Writes the program's own text into a field, every character of it.
void SetFieldText(QLineEdit* field, const QString& text);

// The typing limit of a field, or 0 when it has none.
int TypingLimitOf(const QLineEdit* field);

} // namespace installer
