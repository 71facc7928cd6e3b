#pragma once

#include <QString>

class QObject;

namespace vexa {

// The toolkit's standard error box for a file that cannot be created: text
// "Cannot create file "<path>". <reason>", caption "Vexaview", error icon, OK.
void ShowCreateFileError(QObject* owner, const QString& path, const QString& reason);

} // namespace vexa
