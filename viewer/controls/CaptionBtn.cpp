#include "viewer/controls/CaptionBtn.h"

#include "platform/gui/Metrics.h"
#include "viewer/controls/ControlPaint.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vexa {

// The visible part of a caption button: a small widget on the menu bar or the form's top strip
// that hands its mouse input to the button.
class CaptionBtnFace : public QWidget {
public:
    CaptionBtnFace(TCaptionBtn& button, QWidget* parent) : QWidget(parent), button_(button) {
        setObjectName(QStringLiteral("CaptionBtnFace"));
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        button_.paintFace(p, size());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            button_.press();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const bool inside = rect().contains(event->position().toPoint());
        if (button_.isTracking()) {
            button_.track(inside);
        } else if (inside) {
            button_.hover(event->globalPosition().toPoint());
        } else {
            button_.leave();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            button_.release(rect().contains(event->position().toPoint()));
        }
    }
    void leaveEvent(QEvent*) override { button_.leave(); }

private:
    TCaptionBtn& button_;
};

namespace {

QObject* RequireForm(QObject* owner) {
    auto* widget = qobject_cast<QWidget*>(owner);
    if (!widget || !widget->isWindow()) {
        throw std::invalid_argument("A Widget must be owned by a form");
    }
    return owner;
}

// Horizontal frame width of the virtual window around a form of this style.
int FrameWidth(TFormBorderStyle style) {
    switch (style) {
    case TFormBorderStyle::None:
        return 0;
    case TFormBorderStyle::Sizeable:
    case TFormBorderStyle::SizeToolWin:
        return platform::SystemMetric(platform::Metric::CxFrame);
    default:
        return platform::SystemMetric(platform::Metric::CxDlgFrame);
    }
}

} // namespace

TCaptionBtn::TCaptionBtn(QObject* owner) : QObject(RequireForm(owner)), form_(qobject_cast<QWidget*>(owner)) {
    setObjectName(QStringLiteral("TCaptionBtn"));
    for (QObject* sibling : form_->children()) {
        if (sibling != this && qobject_cast<TCaptionBtn*>(sibling)) {
            ++index_;
        }
    }
    font_ = QApplication::font();
    font_.setPixelSize(11);
    face_ = new CaptionBtnFace(*this, form_);
    form_->installEventFilter(this);
    UpdatePlacement();
}

TCaptionBtn::~TCaptionBtn() {
    if (form_) {
        form_->removeEventFilter(this);
    }
    if (watchedBar_) {
        watchedBar_->removeEventFilter(this);
    }
    delete face_.data();
}

QWidget* TCaptionBtn::Face() const {
    return face_;
}

void TCaptionBtn::setEnabled(bool value) {
    if (enabled_ == value) {
        return;
    }
    enabled_ = value;
    if (!enabled_) {
        pressed_ = false;
    }
    if (face_) {
        face_->update();
    }
}

void TCaptionBtn::setFont(const QFont& font) {
    font_ = font;
    if (face_) {
        face_->update();
    }
}

QColor TCaptionBtn::FontColor() const {
    if (fontColor_.isValid()) {
        return fontColor_;
    }
    return form_ ? form_->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

void TCaptionBtn::setFontColor(const QColor& color) {
    fontColor_ = color;
    if (face_) {
        face_->update();
    }
}

void TCaptionBtn::setGap(int value) {
    gap_ = value;
    UpdatePlacement();
}

void TCaptionBtn::setGlyph(QChar glyph) {
    glyph_ = glyph;
    if (face_) {
        face_->update();
    }
}

void TCaptionBtn::setOffsetLeft(int value) {
    offsetLeft_ = value;
    if (face_) {
        face_->update();
    }
}

void TCaptionBtn::setOffsetTop(int value) {
    offsetTop_ = value;
    if (face_) {
        face_->update();
    }
}

void TCaptionBtn::setVisible(bool value) {
    if (visible_ == value) {
        return;
    }
    visible_ = value;
    if (!visible_) {
        captionHint_.Cancel();
    }
    UpdatePlacement();
}

int TCaptionBtn::StripHeight() const {
    if (!form_) {
        return 0;
    }
    return CaptionPlacement(BorderStyleOf(*form_), BorderIconsOf(*form_)).height;
}

QMenuBar* TCaptionBtn::menuBar() const {
    if (!form_) {
        return nullptr;
    }
    if (auto* main = qobject_cast<QMainWindow*>(form_.data())) {
        return qobject_cast<QMenuBar*>(main->menuWidget());
    }
    return form_->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* TCaptionBtn::Host() const {
    QMenuBar* bar = menuBar();
    return (bar && !bar->isHidden()) ? bar : form_.data();
}

QRect TCaptionBtn::FaceRect() const {
    const QWidget* host = Host();
    if (!host) {
        return {};
    }
    const CaptionMetrics m = CaptionPlacement(BorderStyleOf(*form_), BorderIconsOf(*form_));
    // The window manager draws the system buttons, so the row starts at the host's right end:
    // the right offset that made room for them is not repeated here.
    const QRect cell = CaptionBtnRect(host->width() + m.right, m, gap_, index_);
    const int y = host == form_.data() ? cell.top() - m.top : (host->height() - cell.height()) / 2;
    return {cell.left(), y, cell.width(), cell.height()};
}

void TCaptionBtn::UpdatePlacement() {
    if (!form_ || !face_) {
        return;
    }
    const TFormBorderStyle style = BorderStyleOf(*form_);
    const CaptionMetrics m = CaptionPlacement(style, BorderIconsOf(*form_));
    rect_ = CaptionBtnRect(form_->width() + 2 * FrameWidth(style), m, gap_, index_);

    QMenuBar* bar = menuBar();
    if (bar != watchedBar_) {
        if (watchedBar_) {
            watchedBar_->removeEventFilter(this);
        }
        watchedBar_ = bar;
        if (bar) {
            bar->installEventFilter(this);
        }
    }
    QWidget* host = Host();
    if (face_->parentWidget() != host) {
        face_->setParent(host);
    }
    face_->setGeometry(FaceRect());
    face_->setVisible(visible_);
    face_->raise();
    face_->update();
}

bool TCaptionBtn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ || watched == watchedBar_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ParentChange:
        case QEvent::WindowStateChange:
        case QEvent::StyleChange:
        case QEvent::LayoutRequest:
            UpdatePlacement();
            break;
        case QEvent::Hide:
            if (watched == watchedBar_) {
                UpdatePlacement();
            }
            break;
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            // A menu bar may just be arriving; look again once it is complete.
            QTimer::singleShot(0, this, &TCaptionBtn::UpdatePlacement);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TCaptionBtn::press() {
    if (!visible_ || !enabled_) {
        return; // a disabled button swallows the press
    }
    pressed_ = true;
    tracking_ = true;
    face_->update();
}

void TCaptionBtn::track(bool inside) {
    captionHint_.Cancel();
    if (tracking_ && pressed_ != inside) {
        pressed_ = inside;
        face_->update();
    }
}

void TCaptionBtn::release(bool inside) {
    pressed_ = false;
    const bool wasTracking = tracking_;
    tracking_ = false;
    if (!wasTracking) {
        return;
    }
    QPointer<TCaptionBtn> self(this);
    if (inside) {
        captionHint_.Cancel();
        if (enabled_) {
            emit OnClick();
        }
    }
    if (self && face_) {
        face_->update();
    }
}

void TCaptionBtn::hover(QPoint globalPos) {
    if (!captionHint_.IsPending() && !captionHint_.IsShown() && showHint_ && visible_ && enabled_) {
        captionHint_.Start(hint_, globalPos);
    }
}

void TCaptionBtn::leave() {
    captionHint_.Cancel();
}

void TCaptionBtn::paintFace(QPainter& p, QSize size) const {
    const BevelColors c = BevelColorsOf(*face_);
    const int w = size.width();
    const int h = size.height();
    const bool down = pressed_ && enabled_;
    p.fillRect(0, 0, w, h, c.face);
    if (down) {
        Bevel(p, 0, 0, w - 1, h - 1, c.shadow, c.highlight);
        TopLeftEdges(p, 1, 1, w - 2, h - 2, c.black);
    } else {
        Bevel(p, 0, 0, w - 1, h - 1, c.highlight, c.black);
        Bevel(p, 1, 1, w - 2, h - 2, c.light3d, c.shadow);
    }
    QRect box(2, 2, w - 4, h - 4);
    box.translate(offsetLeft_, offsetTop_);
    if (down) {
        box.translate(1, 1);
    }
    p.setBackground(c.face);
    DrawCaptionGlyph(p, box, glyph_, font_, enabled_ ? FontColor() : c.shadow);
}

int CaptionStripLeft(const QWidget& form) {
    int left = form.width();
    for (const TCaptionBtn* button : form.findChildren<TCaptionBtn*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->Visible() && button->Host() == &form) {
            left = std::min(left, button->FaceRect().left());
        }
    }
    return left;
}

void DrawCaptionGlyph(QPainter& p, QRect box, QChar glyph, const QFont& font, const QColor& color) {
    const int em = box.height() + 1;
    // Shapes are laid out on an 11 x 11 grid centred on the box.
    const double s = em / 11.0;
    const int ox = box.left() + (box.width() - em) / 2;
    const int oy = box.top() + (box.height() - em) / 2;
    auto cell = [&](int x0, int y0, int x1, int y1) {
        const int l = ox + static_cast<int>(std::lround(x0 * s));
        const int t = oy + static_cast<int>(std::lround(y0 * s));
        const int r = ox + static_cast<int>(std::lround((x1 + 1) * s));
        const int b = oy + static_cast<int>(std::lround((y1 + 1) * s));
        p.fillRect(l, t, std::max(1, r - l), std::max(1, b - t), color);
    };
    auto frame = [&](int x0, int y0, int x1, int y1) {
        cell(x0, y0, x1, y0 + 1); // a window's title: two rows
        cell(x0, y1, x1, y1);
        cell(x0, y0, x0, y1);
        cell(x1, y0, x1, y1);
    };
    auto triangle = [&](int dir) {
        // dir: 0 left, 1 right, 2 up, 3 down; four rows of a point-first triangle.
        for (int i = 0; i < 4; ++i) {
            switch (dir) {
            case 0:
                cell(3 + i, 5 - i, 3 + i, 5 + i);
                break;
            case 1:
                cell(7 - i, 5 - i, 7 - i, 5 + i);
                break;
            case 2:
                cell(5 - i, 3 + i, 5 + i, 3 + i);
                break;
            default:
                cell(5 - i, 7 - i, 5 + i, 7 - i);
                break;
            }
        }
    };
    switch (glyph.unicode()) {
    case '0':
        cell(2, 8, 7, 9);
        return;
    case '1':
        frame(1, 1, 9, 9);
        return;
    case '2': {
        frame(3, 1, 9, 6);
        const int l = ox + static_cast<int>(std::lround(1 * s));
        const int t = oy + static_cast<int>(std::lround(4 * s));
        const int r = ox + static_cast<int>(std::lround(8 * s));
        const int b = oy + static_cast<int>(std::lround(10 * s));
        p.eraseRect(l, t, r - l, b - t); // the front window hides the back one
        frame(1, 4, 7, 9);
        return;
    }
    case 'r':
        for (int i = 0; i < 7; ++i) {
            cell(2 + i, 2 + i, 2 + i, 2 + i);
            cell(8 - i, 2 + i, 8 - i, 2 + i);
        }
        return;
    case '3':
        triangle(0);
        return;
    case '4':
        triangle(1);
        return;
    case '5':
        triangle(2);
        return;
    case '6':
        triangle(3);
        return;
    default: {
        QFont f = font;
        f.setPixelSize(std::max(1, em));
        p.setFont(f);
        p.setPen(color);
        p.drawText(box, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, QString(glyph));
        return;
    }
    }
}

} // namespace vexa
