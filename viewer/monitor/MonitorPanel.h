#pragma once

#include <QFrame>
#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace vexa {

class TNReportView;

// The monitor list panel at the bottom of the main window: a header strip of labels standing in
// for column headers, and the list of watched cameras with its pop-up menu. It holds no entries
// itself; the monitor chain fills the list.
class MonitorPanel : public QFrame {
    Q_OBJECT

public:
    explicit MonitorPanel(QWidget* parent = nullptr);

    // Sizes the three right columns and their labels from the list's font (s = pixels per inch
    // / 96), and the strip's height.
    void MeasureColumns(double s);
    // Gives the Watching column what the other three leave of a main window `windowWidth`
    // (outer) pixels wide.
    void FitColumns(int windowWidth, double s);

    // The labels of the header strip over the list's columns as they are now.
    void PlaceHeaderLabels();

    // A drag over the list is accepted only from `source`; a drop runs `onDrop`.
    void AcceptDragsFrom(QObject* source, std::function<void()> onDrop);

    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    TNReportView* ListM = nullptr;

    QMenu* MPopup = nullptr;
    QAction* Remove1 = nullptr;
    QAction* MPOpen = nullptr;
    QAction* MPWebsite = nullptr;
    QAction* MPProperties = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vexa
