#include "viewer/grid/GridCell.h"

#include "viewer/feed/CameraFeed.h"
#include "viewer/grid/GridShape.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/QImageConvert.h"
#include "viewer/imaging/ViewPicture.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace vexa {
namespace {

constexpr int kMargin = 3;
constexpr double kDefaultAspect = 4.0 / 3.0;

} // namespace

GridCell::GridCell(std::shared_ptr<CameraFeed> feed, const QString& name, QWidget* parent)
    : QWidget(parent), feed_(std::move(feed)), name_(name) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    CameraFeed* source = feed_.get();
    connect(source, &CameraFeed::pictureArrived, this, [this](const CameraPicture& picture) {
        status_.PictureArrived();
        ShowPicture(picture);
        UpdateLine();
    });
    connect(source, &CameraFeed::fetchText, this, [this](const THttpCli*, const QString& text) {
        status_.TakeText(text);
        UpdateLine();
    });
    connect(source, &CameraFeed::ticked, this, [this] { UpdateLine(); });
    // A camera shown elsewhere already has a picture: the cell starts with it.
    if (!feed_->Picture().empty()) {
        ShowPicture(feed_->Picture());
    }
    UpdateLine();
}

GridCell::~GridCell() {
    disconnect(feed_.get(), nullptr, this, nullptr);
    feed_->Leave(this);
}

std::int32_t GridCell::CamId() const {
    return feed_->Camera().camId;
}

void GridCell::SetName(const QString& name) {
    if (name != name_) {
        name_ = name;
        update();
    }
}

void GridCell::SetRunning(bool running, int delay) {
    if (running == running_) {
        return;
    }
    running_ = running;
    if (running) {
        AskForSizes();
        feed_->Join(this, delay);
    } else {
        feed_->Leave(this);
    }
}

void GridCell::SetCurrent(bool current) {
    if (current != current_) {
        current_ = current;
        update();
    }
}

int GridCell::TextHeight(const QFont& font) {
    return 2 * QFontMetrics(font).height() + kMargin;
}

void GridCell::ShowPicture(CameraPicture picture) {
    // The feed's pictures come judged by one decode no larger than this cell asked for; one
    // that comes otherwise is decoded here, no larger than the cell needs.
    if (!picture.HoldsDecoded() &&
        !picture.DecodeAtLeast(vexa::PictureSize{PictureBox().width(), PictureBox().height()})) {
        return;
    }
    if (picture.Size().empty()) {
        return;
    }
    shown_ = std::move(picture);
    Rescale();
    if (running_) {
        AskForSizes(); // the picture's shape is known now
    }
    update();
}

QRect GridCell::PictureBox() const {
    const QRect inner = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    return QRect(inner.left(), inner.top(), inner.width(), std::max(0, inner.height() - TextHeight(font())));
}

QSize GridCell::FittedSize() const {
    const vexa::PictureSize full = shown_.Size();
    if (full.empty()) {
        return PictureBox().size();
    }
    return FitInside(PictureBox().size(), static_cast<double>(full.width) / full.height);
}

// Frames come converted at the cell's size and still pictures decoded no larger than it needs,
// so that what the feed judged with is what the cell rescales from.
void GridCell::AskForSizes() {
    feed_->SetFrameBox(this, PictureBox().size());
    feed_->SetDecodeBox(this, FittedSize());
}

void GridCell::Rescale() {
    image_ = QImage();
    scaled_ = ScreenPicture();
    const vexa::PictureSize full = shown_.Size();
    const QSize size = FittedSize();
    if (full.empty() || size.isEmpty()) {
        return;
    }
    if (size.width() == full.width && size.height() == full.height) {
        if (const std::shared_ptr<const ScreenPicture> decoded = shown_.Decode()) {
            image_ = ViewAsQImage(*decoded); // painted as a plain copy, as every rescaled one; shown_ holds it
        }
        return;
    }
    // The camera window's rule for a rescaled view: a small one comes from the decoder's own
    // scaling of the bytes (the one the feed judged with, when it is that one).
    const vexa::PictureSize target{size.width(), size.height()};
    const std::shared_ptr<const ScreenPicture> atHand = shown_.AtHand();
    scaled_ = PaintedPicture({shown_.jpeg, atHand.get(), target, true, kGammaNeutral, shown_.reduced.get(), full});
    image_ = ViewAsQImage(scaled_);
}

void GridCell::UpdateLine() {
    const QString line = status_.Line(feed_->AgeOffset());
    const bool failed = status_.Failed();
    if (line == line_ && failed == lineFailed_) {
        return;
    }
    // A failure dims the picture; an age that ticks on repaints its line only.
    const bool wholeCell = failed != lineFailed_;
    line_ = line;
    lineFailed_ = failed;
    if (wholeCell) {
        update();
    } else {
        update(StatusRect());
    }
}

QRect GridCell::StatusRect() const {
    const int lineHeight = QFontMetrics(font()).height();
    return QRect(kMargin, PictureBox().bottom() + 2 + lineHeight, width() - 2 * kMargin, lineHeight);
}

void GridCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect box = PictureBox();
    if (!image_.isNull()) {
        const QRect target(box.left() + (box.width() - image_.width()) / 2,
                           box.top() + (box.height() - image_.height()) / 2, image_.width(), image_.height());
        painter.drawImage(target.topLeft(), image_);
        if (status_.Failed()) {
            painter.fillRect(target, QColor(0, 0, 0, 150));
        }
    } else if (box.height() > 0) {
        // Until the first picture: a dark place of the cameras' usual shape.
        const QSize empty = FitInside(box.size(), kDefaultAspect);
        painter.fillRect(QRect(box.left() + (box.width() - empty.width()) / 2,
                               box.top() + (box.height() - empty.height()) / 2, empty.width(), empty.height()),
                         palette().color(QPalette::Dark));
    }
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const QRect statusRect = StatusRect();
    const QRect nameRect = statusRect.translated(0, -lineHeight);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(name_, Qt::ElideRight, nameRect.width()));
    painter.setPen(status_.Failed() ? QColor(170, 0, 0) : palette().color(QPalette::WindowText));
    painter.drawText(statusRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line_, Qt::ElideRight, statusRect.width()));
    if (current_) {
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void GridCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A stream's next frame comes converted at this size: nothing left to scale.
    if (running_) {
        AskForSizes();
    }
    Rescale();
}

void GridCell::mousePressEvent(QMouseEvent* event) {
    emit pressed(this);
    QWidget::mousePressEvent(event);
}

void GridCell::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit pressed(this);
        emit activated(this);
    }
}

void GridCell::contextMenuEvent(QContextMenuEvent* event) {
    emit pressed(this);
    emit menuRequested(this, event->globalPos());
}

} // namespace vexa
