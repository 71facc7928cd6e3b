#include "viewer/dialogs/ImportForm.h"

#include "viewer/controls/EditButton.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/DirPickDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace vexa {
namespace {

std::function<int(TImportForm&)>& TestRunner() {
    static std::function<int(TImportForm&)> runner;
    return runner;
}

} // namespace

int ExecImportForm(TImportForm& form) {
    return TestRunner() ? TestRunner()(form) : form.exec();
}

void SetImportFormRunnerForTest(std::function<int(TImportForm&)> runner) {
    TestRunner() = std::move(runner);
}

TImportForm::TImportForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      picker_(&PickFolder) {
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("Import - Vexaview"));
    setFixedSize(353, 226);

    Label3 = new QLabel(tr("Copies the cabinets and cameras from another set of Vexaview data files to this copy of "
                           "Vexaview. No existing cameras will be changed or lost. "),
                        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setWordWrap(true);
    Label3->setGeometry(12, 8, 329, 42);

    Label1 = new QLabel(tr("Disk folder of Vexaview data files to import from:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 58, 329, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(12, 76, 306, 21);
    // The browse button continues the edit box at its right end.
    EditButton1 = new TEditButton(this);
    EditButton1->setObjectName(QStringLiteral("EditButton1"));
    EditButton1->setCaption(QStringLiteral("..."));
    EditButton1->setFocusControl(Edit1);
    const QRect edit = Edit1->geometry();
    EditButton1->setGeometry(edit.right() + 1 - 2, edit.top(), edit.height() + 1, edit.height());
    connect(EditButton1, &TInsetButton::OnClick, this, &TImportForm::EditButton1Click);

    Label2 = new QLabel(tr("New cabinet for imported cameras:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(12, 108, 329, 16);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(12, 126, 200, 21);

    CheckBox1 = new QCheckBox(tr("Do not import cameras already in the list (same picture URL)."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->setGeometry(12, 156, 329, 20);

    InsetButton2 = new TInsetButton(this);
    InsetButton2->setObjectName(QStringLiteral("InsetButton2"));
    InsetButton2->setCaption(tr("Import"));
    InsetButton2->setDefault(true);
    InsetButton2->setModalResult(mrOk);
    InsetButton2->setGeometry(94, 190, 75, 25);

    InsetButton1 = new TInsetButton(this);
    InsetButton1->setObjectName(QStringLiteral("InsetButton1"));
    InsetButton1->setCaption(tr("Cancel"));
    InsetButton1->setCancel(true);
    InsetButton1->setModalResult(mrCancel);
    InsetButton1->setGeometry(184, 190, 75, 25);

    // The desktop's font may be wider than the one the layout was drawn for: the dialog grows
    // so that the check box's text is never cut.
    const int needed = CheckBox1->sizeHint().width() + 2 * CheckBox1->x();
    if (needed > width()) {
        const int extra = needed - width();
        setFixedWidth(needed);
        for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(CheckBox1)}) {
            w->resize(w->width() + extra, w->height());
        }
        Edit1->resize(Edit1->width() + extra, Edit1->height());
        EditButton1->move(EditButton1->x() + extra, EditButton1->y());
        InsetButton2->move(InsetButton2->x() + extra / 2, InsetButton2->y());
        InsetButton1->move(InsetButton1->x() + extra / 2, InsetButton1->y());
    }

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, CheckBox1);
    setTabOrder(CheckBox1, InsetButton2);
    setTabOrder(InsetButton2, InsetButton1);

    if (const QScreen* s = screen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void TImportForm::EditButton1Click() {
    QString folder = Edit1->text();
    if (!picker_ || !picker_(folder, this)) {
        return;
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    Edit1->setText(folder);
}

} // namespace vexa
