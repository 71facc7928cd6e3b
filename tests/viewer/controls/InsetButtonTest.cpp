#include "viewer/controls/InsetButton.h"
#include "viewer/controls/EditButton.h"

#include "tests/viewer/controls/PixelProbe.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace vexa;

namespace {

const QColor kFace(200, 180, 160);

// A shown window with one button, so focus, keys and painting behave as on screen.
struct ButtonWindow {
    ButtonWindow() {
        window.resize(200, 100);
        button = new TInsetButton(&window);
        button->move(10, 10);
        button->setColor(kFace);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, button->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(button, &e);
    }
    QWidget window;
    TInsetButton* button = nullptr;
};

} // namespace

TEST(InsetButton, PaintsTheSunkenWellAndItsBevels) {
    ButtonWindow f;
    const BevelColors c = BevelColorsOf(*f.button);
    QImage img = test::Grab(*f.button);
    ASSERT_EQ(img.size(), QSize(75, 25));
    EXPECT_EQ(img.pixelColor(0, 0), c.shadow);
    EXPECT_EQ(img.pixelColor(0, 23), c.shadow);
    EXPECT_EQ(img.pixelColor(74, 24), c.highlight);
    EXPECT_EQ(img.pixelColor(74, 0), c.highlight);
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(73, 23), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(2, 2), c.highlight); // raised inner bevel
    EXPECT_EQ(img.pixelColor(72, 22), c.shadow);
    EXPECT_EQ(img.pixelColor(10, 10), kFace);

    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    img = test::Grab(*f.button);
    EXPECT_EQ(img.pixelColor(2, 2), c.shadow); // pressed: shadow on top and left only
    EXPECT_EQ(img.pixelColor(2, 20), c.shadow);
    EXPECT_EQ(img.pixelColor(72, 22), kFace);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(30, 12));
}

TEST(InsetButton, CaptionMovesOnePixelWhenPressedAndEmbossesWhenDisabled) {
    ButtonWindow f;
    f.button->setCaption(QStringLiteral("&Save"));
    f.button->setShowFocus(false);
    const QRect inside(4, 4, 75 - 8, 25 - 8);
    const QRect normal = test::InkBox(test::Grab(*f.button), inside, kFace);
    ASSERT_FALSE(normal.isNull());
    // Centred: (w - 1 - caption width) div 2 from the left.
    EXPECT_NEAR(normal.center().x(), 37, 3);

    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    const QRect pressed = test::InkBox(test::Grab(*f.button), inside, kFace);
    EXPECT_EQ(pressed, normal.translated(1, 1));
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(30, 12));

    f.button->setEnabled(false);
    const QImage img = test::Grab(*f.button);
    const BevelColors c = BevelColorsOf(*f.button);
    const QRect emboss = test::InkBox(img, inside, kFace);
    // Shadow copy one pixel up and left of the highlight copy.
    EXPECT_EQ(emboss.topLeft(), normal.topLeft() - QPoint(1, 1));
    bool sawHighlight = false;
    bool sawShadow = false;
    for (int y = emboss.top(); y <= emboss.bottom(); ++y) {
        for (int x = emboss.left(); x <= emboss.right(); ++x) {
            sawHighlight |= img.pixelColor(x, y) == c.highlight;
            sawShadow |= img.pixelColor(x, y) == c.shadow;
        }
    }
    EXPECT_TRUE(sawHighlight);
    EXPECT_TRUE(sawShadow);
}

TEST(InsetButton, HeldRepeatButtonClicksEvery100MsAfter400AndOnRelease) {
    ButtonWindow f;
    f.button->setRepeatClick(true);
    QSignalSpy clicks(f.button, &TInsetButton::OnClick);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_TRUE(f.button->RepeatTimer().isActive());
    EXPECT_EQ(f.button->RepeatTimer().interval(), 400);
    EXPECT_EQ(clicks.count(), 0);
    for (int tick = 1; tick <= 4; ++tick) {
        f.button->RepeatTimerTimer();
        EXPECT_EQ(f.button->RepeatTimer().interval(), 100);
        EXPECT_EQ(clicks.count(), tick);
    }
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(clicks.count(), 5);
    EXPECT_FALSE(f.button->RepeatTimer().isActive());
}

TEST(InsetButton, TimerTicksWithoutRepeatClickFireNothing) {
    ButtonWindow f;
    QSignalSpy clicks(f.button, &TInsetButton::OnClick);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    f.button->RepeatTimerTimer();
    f.button->RepeatTimerTimer();
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(InsetButton, ReleasingOutsideFiresNothingComingBackDoes) {
    ButtonWindow f;
    QSignalSpy clicks(f.button, &TInsetButton::OnClick);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    f.mouse(QEvent::MouseMove, QPoint(90, 12), Qt::LeftButton);
    EXPECT_FALSE(f.button->isPressed());
    f.mouse(QEvent::MouseButtonRelease, QPoint(90, 12), Qt::NoButton);
    EXPECT_EQ(clicks.count(), 0);

    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    f.mouse(QEvent::MouseMove, QPoint(30, -3), Qt::LeftButton);
    EXPECT_FALSE(f.button->isPressed());
    f.mouse(QEvent::MouseMove, QPoint(75, 25), Qt::LeftButton); // the edge still counts as inside
    EXPECT_TRUE(f.button->isPressed());
    f.mouse(QEvent::MouseButtonRelease, QPoint(40, 12), Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(InsetButton, ToggleFlipsDownAndPaintsItPressedWithTheFocusBoxMoved) {
    ButtonWindow f;
    f.button->setToggle(true);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_TRUE(f.button->Down());
    ASSERT_TRUE(f.button->hasFocus());
    const BevelColors c = BevelColorsOf(*f.button);
    QImage img = test::Grab(*f.button);
    EXPECT_EQ(img.pixelColor(2, 2), c.shadow);
    EXPECT_EQ(img.pixelColor(6, 6), c.text); // focus box 6 from the top-left when down
    EXPECT_EQ(img.pixelColor(5, 5), kFace);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_FALSE(f.button->Down());
    img = test::Grab(*f.button);
    EXPECT_EQ(img.pixelColor(5, 5), c.text);

    f.button->setShowFocus(false);
    EXPECT_EQ(test::Grab(*f.button).pixelColor(5, 5), kFace);
}

TEST(InsetButton, SpaceEnterAndAcceleratorClickOnKeyUp) {
    struct Case {
        const char* name;
        int key;
        QString text;
    };
    const Case cases[] = {
        {"space", Qt::Key_Space, QStringLiteral(" ")},
        {"enter", Qt::Key_Return, QStringLiteral("\r")},
        {"keypad enter", Qt::Key_Enter, QStringLiteral("\r")},
        {"accelerator", Qt::Key_A, QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonWindow f;
        f.button->setCaption(QStringLiteral("&Apply"));
        f.button->setFocus();
        QSignalSpy clicks(f.button, &TInsetButton::OnClick);
        QKeyEvent down(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(f.button, &down);
        EXPECT_TRUE(down.isAccepted());
        EXPECT_TRUE(f.button->isPressed());
        EXPECT_EQ(f.button->RepeatTimer().interval(), 400);
        QKeyEvent again(QEvent::KeyPress, c.key, Qt::NoModifier, c.text, true);
        QApplication::sendEvent(f.button, &again);
        EXPECT_EQ(clicks.count(), 0);
        QKeyEvent up(QEvent::KeyRelease, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(f.button, &up);
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_FALSE(f.button->isPressed());
        EXPECT_FALSE(f.button->RepeatTimer().isActive());
    }
}

namespace {

// A dialog with an edit box, OK (Default), Cancel (Cancel) and "&Apply".
struct DialogFixture {
    DialogFixture() {
        dialog.resize(300, 120);
        edit = new QLineEdit(&dialog);
        edit->setGeometry(10, 10, 100, 22);
        ok = new TInsetButton(&dialog);
        ok->setCaption(QStringLiteral("OK"));
        ok->setDefault(true);
        ok->setModalResult(mrOk);
        ok->move(10, 50);
        cancel = new TInsetButton(&dialog);
        cancel->setCaption(QStringLiteral("Cancel"));
        cancel->setCancel(true);
        cancel->setModalResult(mrCancel);
        cancel->move(90, 50);
        apply = new TInsetButton(&dialog);
        apply->setCaption(QStringLiteral("&Apply"));
        apply->move(170, 50);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        edit->setFocus();
    }
    QDialog dialog;
    QLineEdit* edit = nullptr;
    TInsetButton* ok = nullptr;
    TInsetButton* cancel = nullptr;
    TInsetButton* apply = nullptr;
};

} // namespace

TEST(InsetButtonDialogKeys, EnterClicksTheDefaultAndSetsTheModalResult) {
    DialogFixture f;
    QSignalSpy okClicks(f.ok, &TInsetButton::OnClick);
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_EQ(f.dialog.result(), mrOk);
}

TEST(InsetButtonDialogKeys, EscClicksCancel) {
    DialogFixture f;
    QSignalSpy cancelClicks(f.cancel, &TInsetButton::OnClick);
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_EQ(cancelClicks.count(), 1);
    EXPECT_EQ(f.dialog.result(), mrCancel);
}

TEST(InsetButtonDialogKeys, EnterOnAnotherInsetButtonClicksThatButton) {
    DialogFixture f;
    f.apply->setFocus();
    QSignalSpy okClicks(f.ok, &TInsetButton::OnClick);
    QSignalSpy applyClicks(f.apply, &TInsetButton::OnClick);
    QTest::keyClick(f.apply, Qt::Key_Return);
    EXPECT_EQ(applyClicks.count(), 1);
    EXPECT_EQ(okClicks.count(), 0);
}

TEST(InsetButtonDialogKeys, AltAcceleratorClicksAnEnabledVisibleButtonOnly) {
    DialogFixture f;
    QSignalSpy applyClicks(f.apply, &TInsetButton::OnClick);
    QTest::keyClick(f.edit, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(applyClicks.count(), 1);
    f.apply->setEnabled(false);
    QTest::keyClick(f.edit, Qt::Key_A, Qt::AltModifier);
    f.apply->setEnabled(true);
    f.apply->hide();
    QTest::keyClick(f.edit, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(applyClicks.count(), 1);
    EXPECT_EQ(f.dialog.result(), 0); // no modal result on "&Apply"
}

TEST(InsetButton, GlyphStripShowsTheSecondImageWhileDisabled) {
    // Two 8 x 8 images: red and blue, each with a green bottom-left pixel that marks transparency.
    QImage strip(16, 8, QImage::Format_RGB32);
    strip.fill(Qt::red);
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) {
            strip.setPixelColor(x, y, Qt::blue);
        }
    }
    strip.setPixelColor(0, 7, Qt::green);
    strip.setPixelColor(8, 7, Qt::green);
    strip.setPixelColor(1, 7, Qt::green); // the same colour elsewhere is transparent too
    ButtonWindow f;
    f.button->setNumGlyphs(2);
    f.button->setGlyph(QPixmap::fromImage(strip));
    ASSERT_EQ(f.button->GlyphImages().size(), 2);
    // Without caption the glyph's left edge is (w - 1 - 8) div 2 = 33, its top (25 - 8) div 2 = 8.
    QImage img = test::Grab(*f.button);
    EXPECT_EQ(img.pixelColor(33 + 3, 8 + 3), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(33, 8 + 7), kFace);
    EXPECT_EQ(img.pixelColor(34, 8 + 7), kFace);
    f.button->setEnabled(false);
    img = test::Grab(*f.button);
    EXPECT_EQ(img.pixelColor(33 + 3, 8 + 3), QColor(Qt::blue));
}

TEST(InsetButton, SettingAGlyphFixesTheImageCount) {
    TInsetButton button;
    QPixmap one(8, 8);
    one.fill(Qt::red);
    button.setGlyph(one);
    EXPECT_EQ(button.NumGlyphs(), 1);
    EXPECT_EQ(button.GlyphImages().size(), 1);
    button.setNumGlyphs(20); // more images than columns: none can be cut
    EXPECT_TRUE(button.GlyphImages().isEmpty());
    button.setGlyph(QPixmap());
    EXPECT_EQ(button.NumGlyphs(), 0);
    EXPECT_TRUE(button.GlyphImages().isEmpty());
}

TEST(InsetButton, GlyphAndCaptionAreLaidOutSideBySide) {
    // 75 x 25, glyph 16 x 16, caption 30 x 13, margins 2 / 1 / 4.
    const InsetButtonLayout l = LayoutInsetButton(75, 25, 16, 16, 30, 13, 2, 1, 4);
    EXPECT_EQ(l.glyphLeft, (75 - 1 - 16 - 30 - 4) / 2 + 2);
    EXPECT_EQ(l.glyphTop, (25 - 16) / 2 + 1);
    EXPECT_EQ(l.captionLeft, l.glyphLeft + 2 + 16 + 4);
    EXPECT_EQ(l.captionTop, (25 - 13) / 2);
    EXPECT_EQ(AcceleratorOf(QStringLiteral("Save && &Quit")), QLatin1Char('q'));
    EXPECT_EQ(StripAccelerator(QStringLiteral("Save && &Quit")), QStringLiteral("Save & Quit"));
    EXPECT_TRUE(AcceleratorOf(QStringLiteral("Plain &")).isNull());
}

TEST(EditButton, MovesTheFocusIntoItsEditBoxAndNeverTakesItItself) {
    QWidget window;
    window.resize(200, 60);
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 30, 80, 21);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(0, 0, 80, 21);
    auto* browse = new TEditButton(&window);
    browse->move(80, 0);
    browse->setFocusControl(edit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    other->setFocus();
    EXPECT_EQ(browse->size(), QSize(21, 21));
    EXPECT_FALSE(browse->TabStop());

    QSignalSpy clicks(browse, &TInsetButton::OnClick);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(edit->hasFocus());

    other->setFocus();
    edit->setEnabled(false);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(other->hasFocus());

    delete edit;
    EXPECT_EQ(browse->FocusControl(), nullptr);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 3);
}

TEST(EditButton, ContinuesTheEditBoxBorder) {
    QWidget window;
    auto* browse = new TEditButton(&window);
    browse->setColor(kFace);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const BevelColors c = BevelColorsOf(*browse);
    QImage img = test::Grab(*browse);
    EXPECT_EQ(img.pixelColor(5, 0), c.shadow);
    EXPECT_EQ(img.pixelColor(5, 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(20, 10), c.highlight);
    EXPECT_EQ(img.pixelColor(5, 20), c.highlight);
    EXPECT_EQ(img.pixelColor(19, 10), c.light3d);
    EXPECT_EQ(img.pixelColor(5, 19), c.light3d);
    EXPECT_EQ(img.pixelColor(0, 2), c.highlight); // raised face
    EXPECT_EQ(img.pixelColor(18, 10), c.shadow);
    QTest::mousePress(browse, Qt::LeftButton);
    img = test::Grab(*browse);
    EXPECT_EQ(img.pixelColor(0, 10), c.shadow); // flat, shadow-framed face
    EXPECT_EQ(img.pixelColor(5, 2), c.shadow);
    EXPECT_EQ(img.pixelColor(5, 5), kFace);
    QTest::mouseRelease(browse, Qt::LeftButton);
}
