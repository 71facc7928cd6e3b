#include "viewer/storage/CabinetFile.h"

#include "platform/AtomicFile.h"
#include "platform/Prompt.h"
#include "viewer/storage/FileErrorBox.h"

#include <QFile>
#include <QFileInfo>

namespace vexa {

CabinetLoad LoadCabinetFile(const QString& path, CabinetTree& tree, QObject* owner) {
    if (!QFileInfo::exists(path)) {
        tree.Clear();
        tree.AddChild(nullptr, QStringLiteral("General"));
        SaveCabinetFile(path, tree, owner);
        return CabinetLoad::Created;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return CabinetLoad::Unreadable;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return CabinetLoad::Unreadable;
    }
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
