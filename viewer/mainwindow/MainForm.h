#pragma once

#include <QMainWindow>

namespace vexa {

// The visible main window.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;
};

} // namespace vexa
