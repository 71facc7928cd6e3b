#pragma once

#include <QRect>

class QWidget;

namespace vexa {

enum class TFormBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };

struct TBorderIcons {
    bool systemMenu = true;
    bool minimize = true;
    bool maximize = true;
    bool help = false;
};

// Where a form's title bar keeps its caption buttons: the distance from the window's right
// edge, from its top, and the size of one button cell.
struct CaptionMetrics {
    int right = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

CaptionMetrics CaptionPlacement(TFormBorderStyle style, const TBorderIcons& icons);

// The rectangle of the caption button with this index (0 = rightmost) in window coordinates of
// a window formWidth pixels wide.
QRect CaptionBtnRect(int formWidth, const CaptionMetrics& metrics, int gap, int index);

// The border style and icons a Qt window shows: frameless is none, a tool window is a tool
// window, a fixed size is single (dialog for a QDialog), anything else sizeable.
TFormBorderStyle BorderStyleOf(const QWidget& form);
TBorderIcons BorderIconsOf(const QWidget& form);

} // namespace vexa
