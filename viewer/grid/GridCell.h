#pragma once

#include "viewer/feed/CameraPicture.h"
#include "viewer/grid/CellStatus.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace vexa {

class CameraFeed;

// One camera in a grid: a view of the camera's feed that shows its latest picture scaled to
// fit with its aspect kept, the camera's name and a one-line status. The cell holds a share of
// the feed and joins its cycle while the grid runs.
class GridCell : public QWidget {
    Q_OBJECT
public:
    GridCell(std::shared_ptr<CameraFeed> feed, const QString& name, QWidget* parent);
    ~GridCell() override;

    std::int32_t CamId() const;
    CameraFeed& Feed() const { return *feed_; }
    const QString& Name() const { return name_; }
    void SetName(const QString& name);

    // The picture on screen (bytes and decoded), as handed to the camera's window.
    const CameraPicture& Shown() const { return shown_; }
    // The status line as drawn, and whether the picture is dimmed for a failure.
    QString StatusLine() const { return line_; }
    bool Failed() const { return status_.Failed(); }
    // The size the picture is drawn at (empty before the first).
    QSize PictureSize() const { return image_.size(); }

    // Joins the feed's cycle (the first fetch `delay` seconds on, unless it runs already) or
    // leaves it.
    void SetRunning(bool running, int delay = 0);
    bool Running() const { return running_; }
    void SetCurrent(bool current);

    // The height of the name and status lines under the picture.
    static int TextHeight(const QFont& font);

signals:
    void pressed(vexa::GridCell* cell);
    void activated(vexa::GridCell* cell);
    void menuRequested(vexa::GridCell* cell, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowPicture(CameraPicture picture);
    void Rescale();
    QRect PictureBox() const;
    // The picture's size in the cell; the whole picture box before the first picture.
    QSize FittedSize() const;
    void AskForSizes();
    void UpdateLine();
    QRect StatusRect() const;

    std::shared_ptr<CameraFeed> feed_;
    QString name_;
    CameraPicture shown_;  // holds its decodes
    ScreenPicture scaled_; // the picture at its size in the cell, made outside painting
    QImage image_;         // a view of scaled_, or of shown_'s decode where that fits as it is
    CellStatus status_;
    QString line_;
    bool lineFailed_ = false;
    bool running_ = false;
    bool current_ = false;
};

} // namespace vexa
