#include "viewer/mainwindow/ImportCommand.h"

#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/ImportForm.h"
#include "viewer/dialogs/ImportingForm.h"

#include <QCheckBox>
#include <QLineEdit>

namespace vexa {

bool ImportCommand::Run(QWidget& mainWindow, const CabinetTree& current, const QString& cabinetFile,
                        const CameraList& list) const {
    TImportForm form(&mainWindow);
    form.Edit1->setText(ProposedImportFolder());
    const QString proposedName = ProposedImportCabinetName(today());
    form.Edit2->setText(proposedName);
    const int answer = runForm ? runForm(form) : ExecImportForm(form);
    if (answer != mrOk) {
        return false;
    }
    form.Edit1->setText(WithFolderSeparator(form.Edit1->text()));
    if (form.Edit2->text().isEmpty()) {
        form.Edit2->setText(proposedName);
    }
    ImportRequest request;
    request.folder = form.Edit1->text();
    request.cabinetName = form.Edit2->text();
    request.skipKnownAddresses = form.CheckBox1->isChecked();

    ImportResult result;
    {
        TImportingForm importing(&mainWindow);
        bool shown = false;
        mainWindow.setEnabled(false);
        result = ImportCameraSet(request, current, cabinetFile, list, [&](int read, int total, int imported) {
            if (!shown) {
                // Only once the refusals are behind us does the window appear.
                importing.show();
                importing.setEraseBackground(false);
                shown = true;
            }
            importing.ShowProgress(read, total, imported);
        });
        importing.setEraseBackground(true);
        mainWindow.setEnabled(true);
    }
    platform::ShowMessage(ImportReport(result, &mainWindow));
    return result.status == ImportStatus::Imported;
}

} // namespace vexa
