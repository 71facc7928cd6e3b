#pragma once

namespace vexa {

// Results a button hands to its dialog; QDialog::exec() returns them (mrOk = QDialog::Accepted).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

} // namespace vexa
