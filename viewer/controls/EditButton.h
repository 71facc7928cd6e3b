#pragma once

#include "viewer/controls/InsetButton.h"

namespace vexa {

// The small browse button at the right end of an edit box; it continues the edit box's sunken
// border and, when clicked, moves the focus into FocusControl.
class TEditButton : public TInsetButton {
    Q_OBJECT
    Q_PROPERTY(QWidget* FocusControl READ FocusControl WRITE setFocusControl)

public:
    explicit TEditButton(QWidget* parent = nullptr);

    QWidget* FocusControl() const { return focusControl_; }
    void setFocusControl(QWidget* control) { focusControl_ = control; }

    QSize sizeHint() const override { return {21, 21}; }

protected:
    void ClickStep() override;
    void PaintFrame(QPainter& p, const BevelColors& c, bool sunken) override;

private:
    QPointer<QWidget> focusControl_; // cleared when the control goes
};

// Whether a control is a tab stop that can take the focus and does not have it yet.
bool WantsFocusMove(const QWidget* control);

} // namespace vexa
