#pragma once

#include <QDialog>

class QLabel;

namespace vexa {

class TInsetButton;

// The notice shown once, before the main window, on the first start. A top-level window of its
// own (no parent), so it has a taskbar entry while nothing else of the viewer is visible.
class TAdultForm : public QDialog {
    Q_OBJECT

public:
    explicit TAdultForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TInsetButton* InsetButton1 = nullptr;
};

// Shows the notice modally, centred on the screen.
void ShowFirstRunNotice();

} // namespace vexa
