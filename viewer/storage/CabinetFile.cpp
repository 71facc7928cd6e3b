#include "viewer/storage/CabinetFile.h"

#include "platform/AtomicFile.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "viewer/storage/FileErrorBox.h"

#include <QFileInfo>

namespace vexa {

CabinetLoad LoadCabinetFile(const QString& path, CabinetTree& tree, QObject* owner) {
    if (!QFileInfo::exists(path)) {
        tree.Clear();
        tree.AddChild(nullptr, QStringLiteral("General"));
        SaveCabinetFile(path, tree, owner);
        return CabinetLoad::Created;
    }
    const platform::FileRead read = platform::ReadRegularFile(path, kCabinetFileLimit);
    if (read.outcome == platform::ReadOutcome::TooLarge) {
        platform::ShowBox(
            owner, platform::AppCaption(), platform::MsgIcon::Error,
            QStringLiteral("The cabinet file \"%1\" is damaged (%2). It is left as it is.").arg(path, read.reason));
        return CabinetLoad::TooLarge;
    }
    if (read.outcome != platform::ReadOutcome::Read) {
        return CabinetLoad::Unreadable;
    }
    const QByteArray& text = read.bytes;
    const CabinetTree::ReadResult result = tree.ReadText(text);
    if (result.ok) {
        return CabinetLoad::Loaded;
    }
    platform::ShowBox(owner, platform::AppCaption(), platform::MsgIcon::Error,
                      QStringLiteral("Invalid level (%1) for item \"%2\"").arg(result.badLevel).arg(result.badName));
    return CabinetLoad::InvalidLevel;
}

bool SaveCabinetFile(const QString& path, const CabinetTree& tree, QObject* owner) {
    QString reason;
    if (!platform::WriteFileAtomically(path, tree.ToText(), platform::kPublicFileMode, &reason)) {
        ShowCreateFileError(owner, path, reason);
        return false;
    }
    return true;
}

} // namespace vexa
