// The controls drawn in their main states, compared pixel for pixel with the
// reference images the project made from them (MIRELO_REGENERATE_REFERENCES=1
// rewrites the references; look at them before committing).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QPalette>
#include <QTest>
#include <QWidget>

#include "controls/Mycolorboxedited.h"
#include "controls/Mytrackbarmac.h"
#include "tests/controls/QtEnvironment.h"

namespace {

// A window with a fixed background that the controls take as their parent colour.
struct Host {
    QWidget window;
    // The palette is set before a control is created as a child of the window, so the control
    // finds these two colours from the start and the images do not hang on the application's own
    // window colour.
    Host() {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0xE0, 0xE4, 0xE8));
        pal.setColor(QPalette::WindowText, Qt::black);
        window.setPalette(pal);
        window.resize(320, 260);
    }
};

class Rendering : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running: text drawn in another font would
        // differ from the references pixel by pixel and say nothing about the controls.
        if (!controlstest::ReferenceFontPresent()) GTEST_SKIP() << "the DejaVu Sans font is missing";
    }
};

// setUp runs once the slider has its geometry and just before it is rendered. Two rows may name
// the same reference when their states must look identical.
struct SliderState {
    const char* reference;
    std::function<void(TMyTrackBarMac&)> setUp;
};

TEST_F(Rendering, SliderStates) {
    const SliderState states[] = {
        {"slider_default",
         [](TMyTrackBarMac& s) {
             s.SetASProperty(TMyTrackBarMac::idLabel, QStringLiteral("Opacity"));
             s.SetDProperty(TMyTrackBarMac::idPosition, 4);
         }},
        {"slider_default",  // the off-screen buffer changes nothing on screen
         [](TMyTrackBarMac& s) {
             s.SetASProperty(TMyTrackBarMac::idLabel, QStringLiteral("Opacity"));
             s.SetDProperty(TMyTrackBarMac::idPosition, 4);
             s.SetBProperty(TMyTrackBarMac::idDoubleBuffered, true);
         }},
        {"slider_gradient_circle",
         [](TMyTrackBarMac& s) {
             s.SetASProperty(TMyTrackBarMac::idLabel, QStringLiteral("Hue"));
             s.SetBProperty(TMyTrackBarMac::idIsOnlyInteger, false);
             s.SetDProperty(TMyTrackBarMac::idFrequency, 0.5);
             // The step must already be 0.5 here, because a position is snapped as it is set: with
             // the default step of 1, 7.5 would be stored as 8.
             s.SetDProperty(TMyTrackBarMac::idPosition, 7.5);
             // Colours are 0xBBGGRR, so the bar runs from pure red to a blue with green at 128. It
             // is the difference between the two ends that turns the gradient on.
             s.SetCProperty(TMyTrackBarMac::idColorBarStart, 0x0000FF);
             s.SetCProperty(TMyTrackBarMac::idColorBarEnd, 0xFF8000);
             s.SetBProperty(TMyTrackBarMac::idIsSliderCircle, true);
             s.SetIProperty(TMyTrackBarMac::idSliderWidth, 14);
             s.SetIProperty(TMyTrackBarMac::idSliderHeight, 14);
             s.SetIProperty(TMyTrackBarMac::idBarHeight, 6);
         }},
        {"slider_bare",
         [](TMyTrackBarMac& s) {
             s.SetBProperty(TMyTrackBarMac::idShowLabels, false);
             s.SetBProperty(TMyTrackBarMac::idShowPosition, false);
             s.SetDProperty(TMyTrackBarMac::idPosition, 10);
             s.SetCProperty(TMyTrackBarMac::idColorSlider, 0x00A0FF);
         }},
        {"slider_compact",
         [](TMyTrackBarMac& s) {
             s.SetASProperty(TMyTrackBarMac::idLabel, QStringLiteral("Size"));
             s.SetDProperty(TMyTrackBarMac::idMax, 100);
             // Max is raised first because the position is clamped as it is set: under the default
             // limit of 10, 35 would be stored as 10.
             s.SetDProperty(TMyTrackBarMac::idPosition, 35);
             s.SetBProperty(TMyTrackBarMac::idCompact, true);
         }},
        {"slider_compact_pressed",
         [](TMyTrackBarMac& s) {
             s.SetASProperty(TMyTrackBarMac::idLabel, QStringLiteral("Size"));
             s.SetDProperty(TMyTrackBarMac::idMax, 100);
             s.SetDProperty(TMyTrackBarMac::idPosition, 35);
             s.SetBProperty(TMyTrackBarMac::idCompact, true);
             // No release follows, so the render catches the slider while the button is still
             // down.
             QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(3, 3));
         }},
    };
    for (const SliderState& state : states) {
        Host host;
        // The window owns the slider through Qt's parent link. Both go at the end of the pass, so
        // no state carries over into the next row.
        auto* slider = new TMyTrackBarMac(&host.window);
        // Only the width of 220 lasts; the slider replaces the 40 with the height its thumb and
        // text need.
        slider->setGeometry(8, 8, 220, 40);
        state.setUp(*slider);
        EXPECT_TRUE(controlstest::MatchesReference(controlstest::Render(*slider), state.reference));
    }
}

TEST_F(Rendering, SliderWithFocus) {
    Host host;
    auto* slider = new TMyTrackBarMac(&host.window);
    slider->setGeometry(8, 8, 220, 40);
    slider->SetASProperty(TMyTrackBarMac::idLabel, QStringLiteral("Opacity"));
    slider->SetDProperty(TMyTrackBarMac::idPosition, 4);
    host.window.show();
    host.window.activateWindow();
    // A widget reports focus only in an active window, so the test waits for that first. The
    // ASSERTs end the test here if focus cannot be had, instead of letting it show up as a pixel
    // mismatch.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    EXPECT_TRUE(controlstest::MatchesReference(controlstest::Render(*slider), "slider_focused"));
}

TEST_F(Rendering, ColourPickerStates) {
    const struct {
        const char* reference;
        QSize size;
        std::function<void(TMyColorBoxEdited&)> setUp;
    } states[] = {
        {"picker_initial", QSize(238, 238), [](TMyColorBoxEdited&) {}},
        {"picker_red", QSize(238, 238),
         [](TMyColorBoxEdited& p) { p.SetCProperty(TMyColorBoxEdited::idColorSelect, 0x0000FF); }},
        {"picker_wide_own_colour", QSize(300, 200),
         [](TMyColorBoxEdited& p) {
             p.SetParentColor(false);
             p.SetCProperty(TMyColorBoxEdited::idColor, 0x505050);
             p.SetCProperty(TMyColorBoxEdited::idColorSelect, 0x40C0A0);
             p.SetIProperty(TMyColorBoxEdited::idSliderWidth, 8);
             p.SetIProperty(TMyColorBoxEdited::idSliderHeight, 6);
         }},
    };
    for (const auto& state : states) {
        Host host;
        auto* picker = new TMyColorBoxEdited(&host.window);
        // Built from a corner and a size, so the picker is exactly as large as the row says,
        // whether square or wide.
        picker->setGeometry(QRect(QPoint(4, 4), state.size));
        state.setUp(*picker);
        EXPECT_TRUE(controlstest::MatchesReference(controlstest::Render(*picker), state.reference));
    }
}

}  // namespace
