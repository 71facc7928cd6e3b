#pragma once

#include <QString>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace vexa {

// The Save As file picker of a camera window. Its settings are plain fields; Execute asks the
// user (or the answer installed by a test, so that no headless run blocks on a dialog).
class PictureSaveDialog {
public:
    QString InitialDir;
    QString FileName;
    // Each entry shows its name as it stands; the patterns in brackets are not shown.
    QString Filter = QStringLiteral("JPEG Images *.jpg (*.jpg);;All Files *.* (*)");
    QString DefaultExt = QStringLiteral("jpg");

    // Gives a picker these settings: saving, filter, default extension, folder and name.
    void Configure(QFileDialog& dialog) const;

    // Opens the picker owned by `owner`; true and FileName set when the user chose a file. It
    // asks before overwriting and refuses files that cannot be written.
    bool Execute(QWidget* owner);

    // Answers every Execute in place of the user: the chosen file, or nothing for Cancel.
    using Answer = std::function<std::optional<QString>(const PictureSaveDialog& dialog)>;
    static void SetAnswerForTest(Answer answer);
};

} // namespace vexa
