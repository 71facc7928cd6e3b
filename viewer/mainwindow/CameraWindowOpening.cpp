#include "viewer/mainwindow/CameraWindowOpening.h"

#include "viewer/storage/CameraRecord.h"
#include "viewer/util/KeepOnScreen.h"

namespace vexa {

QRect CameraWindowBounds(const CameraRecord& record, int openingGroup, const QSize& screen) {
    const QRect remembered =
        PlaceOnScreen({record.WinLeft, record.WinTop, record.WinWidth, record.WinHeight}, QSize(1, 1), screen);
    const QSize size = remembered.size();
    switch (openingGroup) {
    case 1:
        return QRect(QPoint(0, 0), size);
    case 2:
        return QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size);
    default:
        return remembered;
    }
}

ShowDecision DecideShowing(const ShowingState& state) {
    if (state.inTray) {
        return {ShowAs::Hidden, false};
    }
    if (state.allMinimized && state.minAllNew) {
        return {state.minAllHide ? ShowAs::MinimizedOnly : ShowAs::Minimized, false};
    }
    // A window nobody asked for just now (the monitor's) must not take the typing away.
    const ShowAs how = state.foreground ? ShowAs::Active : ShowAs::InFront;
    return {how, state.allMinimized};
}

} // namespace vexa
