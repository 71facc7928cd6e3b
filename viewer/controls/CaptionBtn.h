#pragma once

#include "viewer/controls/CaptionHint.h"
#include "viewer/controls/CaptionPlacement.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <stdexcept>

class QMenuBar;

namespace vexa {

class CaptionBtnFace;

// An extra title-bar button of a form ("Restore/top all", "Minimize all"). The window manager
// owns the real title bar, so the button sits at the right end of the form's menu bar or, while
// that is hidden, in a thin strip at the form's top right; placement follows the form's border
// style, and the look, hint, press tracking and click rules are those of a title-bar button.
//
// The constructor throws std::invalid_argument("A Widget must be owned by a form") when the
// owner is missing or not a window.
class TCaptionBtn : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(int Gap READ Gap WRITE setGap)
    Q_PROPERTY(QChar Glyph READ Glyph WRITE setGlyph)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(int OffsetLeft READ OffsetLeft WRITE setOffsetLeft)
    Q_PROPERTY(int OffsetTop READ OffsetTop WRITE setOffsetTop)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)

public:
    explicit TCaptionBtn(QObject* owner);
    ~TCaptionBtn() override;

    bool Enabled() const { return enabled_; }
    void setEnabled(bool value);
    QFont Font() const { return font_; }
    void setFont(const QFont& font);
    QColor FontColor() const;
    void setFontColor(const QColor& color);
    int Gap() const { return gap_; }
    void setGap(int value);
    QChar Glyph() const { return glyph_; }
    void setGlyph(QChar glyph);
    QString Hint() const { return hint_; }
    void setHint(const QString& hint) { hint_ = hint; }
    int OffsetLeft() const { return offsetLeft_; }
    void setOffsetLeft(int value);
    int OffsetTop() const { return offsetTop_; }
    void setOffsetTop(int value);
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool value) { showHint_ = value; }
    bool Visible() const { return visible_; }
    void setVisible(bool value);

    // The number of caption buttons the form owned before this one; 0 sits rightmost.
    int Index() const { return index_; }
    QWidget* Form() const { return form_; }

    // The button's rectangle in the form's (virtual) window coordinates.
    QRect ButtonRect() const { return rect_; }
    // The widget that shows the button, and the widget it sits on (menu bar or form).
    QWidget* Face() const;
    bool isPressed() const { return pressed_; }
    bool isTracking() const { return tracking_; }
    const TCaptionHint& CaptionHint() const { return captionHint_; }
    TCaptionHint& CaptionHint() { return captionHint_; }

    // Recomputes the place after a size or style change the form did not announce.
    void UpdatePlacement();
    // The widget the button sits on (the menu bar while shown, else the form) and its face's
    // rectangle there.
    QWidget* Host() const;
    QRect FaceRect() const;

    // Height of the strip the buttons use while the form shows no menu bar.
    int StripHeight() const;

signals:
    void OnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CaptionBtnFace;
    void press();
    void track(bool inside);
    void release(bool inside);
    void hover(QPoint globalPos);
    void leave();
    void paintFace(QPainter& p, QSize size) const;
    QMenuBar* menuBar() const;

    QPointer<QWidget> form_;
    int index_ = 0;
    bool enabled_ = true;
    QFont font_;
    QColor fontColor_;
    int gap_ = 2;
    QChar glyph_ = QLatin1Char('v');
    QString hint_;
    int offsetLeft_ = 0;
    int offsetTop_ = 0;
    bool showHint_ = false;
    bool visible_ = true;

    QRect rect_;
    bool pressed_ = false;
    bool tracking_ = false;
    TCaptionHint captionHint_;
    QPointer<CaptionBtnFace> face_;
    QPointer<QObject> watchedBar_; // the menu bar; plain QObject, as it is watched while it dies
};

// The left edge, in the form's coordinates, of the visible caption buttons that sit on the form
// itself (its menu bar hidden); the form's width when none does. Controls at the form's top keep
// left of it.
int CaptionStripLeft(const QWidget& form);

// Draws one of the title-bar symbols ("0" minimize, "1" maximize, "2" restore, "r" close,
// "3"/"4" left/right, "5"/"6" up/down) into box; other characters are drawn as text.
void DrawCaptionGlyph(QPainter& p, QRect box, QChar glyph, const QFont& font, const QColor& color);

} // namespace vexa
