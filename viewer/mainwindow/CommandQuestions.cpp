#include "viewer/mainwindow/CommandQuestions.h"

#include "platform/Prompt.h"

#include <QDir>

namespace vexa {

QString DeleteCamerasQuestion(int count, const QString& firstCaption) {
    if (count == 1) {
        return QStringLiteral("Are you sure you want to delete the camera \"") + firstCaption + QStringLiteral("\"?");
    }
    return QStringLiteral("Are you sure you want to delete the ") + QString::number(count) +
           QStringLiteral(" selected cameras?");
}

QString DeleteCabinetQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete the cabinet \"") + name +
           QStringLiteral("\" and all it's contents?");
}

void ShowRewriteFailed(QObject* owner, const QString& listFile) {
    platform::ShowBox(owner, QStringLiteral("Disk Error"), platform::MsgIcon::Error,
                      QStringLiteral("Can't change ") + QDir::toNativeSeparators(listFile) +
                          QStringLiteral(". Nothing was changed."));
}

} // namespace vexa
