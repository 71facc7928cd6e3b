#include "viewer/camera/PictureSaveDialog.h"

#include "platform/Prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vexa {

namespace {

PictureSaveDialog::Answer& TestAnswer() {
    static PictureSaveDialog::Answer answer;
    return answer;
}

bool IsReadOnlyFile(const QString& name) {
    const QFileInfo info(name);
    return info.exists() && !info.isWritable();
}

} // namespace

void PictureSaveDialog::SetAnswerForTest(Answer answer) {
    TestAnswer() = std::move(answer);
}

void PictureSaveDialog::Configure(QFileDialog& dialog) const {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(Filter);
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setDirectory(InitialDir);
    dialog.selectFile(QFileInfo(FileName).fileName());
}

bool PictureSaveDialog::Execute(QWidget* owner) {
    if (TestAnswer()) {
        const std::optional<QString> chosen = TestAnswer()(*this);
        if (!chosen) {
            return false;
        }
        FileName = *chosen;
        return true;
    }
    for (;;) {
        QFileDialog dialog(owner);
        Configure(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        const QString chosen = dialog.selectedFiles().constFirst();
        if (IsReadOnlyFile(chosen)) {
            platform::ShowBox(owner, QStringLiteral("Save As"), platform::MsgIcon::Warning,
                              QDir::toNativeSeparators(chosen) + QStringLiteral("\nThis file is set to read-only."));
            InitialDir = QFileInfo(chosen).absolutePath();
            continue;
        }
        FileName = chosen;
        return true;
    }
}

} // namespace vexa
