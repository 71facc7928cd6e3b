#pragma once

#include <QPixmap>
#include <QWidget>

namespace vexa {

// The slim horizontal slider of the camera window's gamma: a flat raised thumb over a
// dark-to-light groove. Mouse, drag and keys change Position; every change fires OnChange.
class TNTrackBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE setPosition)
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(bool ShowFocus READ ShowFocus WRITE setShowFocus)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)

public:
    explicit TNTrackBar(QWidget* parent = nullptr);

    int Position() const { return position_; }
    void setPosition(int value);
    int Min() const { return min_; }
    void setMin(int value);
    int Max() const { return max_; }
    void setMax(int value);
    bool ShowFocus() const { return showFocus_; }
    void setShowFocus(bool value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void setTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    bool isDragging() const { return dragging_; }

    QSize sizeHint() const override { return {100, 16}; }

signals:
    void OnChange(QObject* Source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void change(int value);
    void rebuildGroove();

    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
    bool showFocus_ = true;
    bool dragging_ = false;
    QPixmap groove_;
};

} // namespace vexa
