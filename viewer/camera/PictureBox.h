#pragma once

#include <QWidget>
#include <functional>

namespace vexa {

// The picture area of a camera window. It paints all of its surface itself, so no background is
// erased before painting and a new picture never flickers through grey.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);

    // Draws the area; the clip rectangle is the part to paint.
    std::function<void(QPainter& painter, const QRect& clip)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vexa
