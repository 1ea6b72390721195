/*
 * Drives a real slider in a shown, active window with synthetic mouse and key events, and checks
 * the stored position, the thumb rectangle and the signals that come out. The fixture places the
 * slider so that 20 pixels are one unit, and the expected numbers of the drag tests rest on that
 * scale. Setting a property snaps and clamps the position silently, whereas a drag or a finished
 * edit may fire `changed`. The tests therefore count signals as closely as they compare values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "controls/ControlCommon.h"
#include "controls/Mytrackbarmac.h"
#include "tests/controls/QtEnvironment.h"

namespace {

// A window that records the key presses its children let through.
class Host : public QWidget {
public:
    QList<int> keys;

protected:
    // Qt hands a key press to the parent only when the child ignores it, so a key listed here is
    // one the focused child did not keep.
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

class TrackBar : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(320, 120);
        // The window owns both children. The slider is created before the line edit, which makes
        // the line edit the next stop for the Tab key.
        slider = new TMyTrackBarMac(&host);
        slider->setGeometry(10, 10, 210, 40);  // 200 pixels of travel: 20 pixels per unit over 0..10
        other = new QLineEdit(&host);
        other->setGeometry(10, 80, 100, 20);
        host.show();
        host.activateWindow();
        // Focus checks need an active window. A failed ASSERT in SetUp also keeps the test body
        // from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // The text row is on top and the thumb band at the bottom. With the default thumb height of
    // 16, 8 pixels up from the lower edge is the middle of the band.
    int ThumbY() const { return slider->height() - 8; }
    QPoint At(int x) const { return QPoint(x, ThumbY()); }
    // Drags from x0 to x1 along the thumb band; returns how often `changed` fired before the release.
    int Drag(int x0, int x1, QSignalSpy& changed) {
        QTest::mousePress(slider, Qt::LeftButton, {}, At(x0));
        QTest::mouseMove(slider, At(x1));
        // Counted between the move and the release, so that a signal fired during the drag can be
        // told from the one the release brings.
        const int during = static_cast<int>(changed.count());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, At(x1));
        return during;
    }
    // Opens the edit box with a click on the value text.
    QLineEdit* OpenEdit() {
        // Needs the value to be shown, since the click must land in the rectangle that painting
        // records. That is why the rectangle is read only after the repaint.
        slider->SetBProperty(TMyTrackBarMac::idEditBox, true);
        slider->repaint();  // records where the value is drawn
        const QRect r = slider->PositionTextRect();
        QTest::mouseClick(slider, Qt::LeftButton, {}, r.center());
        return slider->EditChild();
    }

    Host host;
    TMyTrackBarMac* slider = nullptr;
    QLineEdit* other = nullptr;
};

// The first three values set up the slider, `set` is the position asked for and `expected` the one
// that must be stored.
struct SnapCase {
    double min, max, frequency, set, expected;
};

TEST_F(TrackBar, PositionSnapsToFrequencyAndClampsWithoutChangeSignal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const SnapCase cases[] = {
        {0, 10, 1, 4.5, 5},   {0, 10, 1, 4.49, 4},  {0, 10, 1, -3, 0},  {0, 10, 1, 12, 10},
        {1, 10, 2, 2.9, 2},   {1, 10, 2, 11, 10},   {0, 10, 0.5, 3.3, 3.5}, {0, 10, 1, -0.5, 0},
        {-5, 5, 1, -2.5, -2}, {0, 10, 1, nan, 0},   {0, 10, 1, inf, 10}, {2, 10, 1, -inf, 2},
        {0, 10, 0, 3.3, 3.3}, {0, 10, -1, 3.3, 3.3},  // no usable step: clamped only
    };
    QSignalSpy changed(slider, &TMyTrackBarMac::changed);
    for (const SnapCase& c : cases) {
        slider->SetDProperty(TMyTrackBarMac::idMin, c.min);
        slider->SetDProperty(TMyTrackBarMac::idMax, c.max);
        slider->SetDProperty(TMyTrackBarMac::idFrequency, c.frequency);
        // The position goes last, because changing a limit or the step re-snaps whatever the
        // previous row left behind.
        slider->SetDProperty(TMyTrackBarMac::idPosition, c.set);
        EXPECT_DOUBLE_EQ(slider->Position(), c.expected) << c.min << ".." << c.max << " step " << c.frequency << " set " << c.set;
        EXPECT_DOUBLE_EQ(slider->checkPosition(c.set), c.expected);
    }
    // Min 1, step 2: 0.9 snaps to 0 and is clamped to 1; storing checks it once more, and 1 snaps up to 2.
    slider->SetDProperty(TMyTrackBarMac::idMin, 1);
    slider->SetDProperty(TMyTrackBarMac::idFrequency, 2);
    EXPECT_DOUBLE_EQ(slider->checkPosition(0.9), 1);
    slider->SetDProperty(TMyTrackBarMac::idPosition, 0.9);
    EXPECT_DOUBLE_EQ(slider->Position(), 2);
    // Setting properties from code is silent, however often the stored value moved.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TrackBar, RangeChangesReSnapThePosition) {
    QSignalSpy changed(slider, &TMyTrackBarMac::changed);
    slider->SetDProperty(TMyTrackBarMac::idPosition, 8);
    slider->SetDProperty(TMyTrackBarMac::idMax, 5);
    EXPECT_DOUBLE_EQ(slider->Position(), 5);
    slider->SetDProperty(TMyTrackBarMac::idMin, 6);  // Max below Min: not refused, and nothing breaks
    // With Min 6 above Max 5, the upper limit wins: 5 is raised to 6 and then cut back to 5.
    EXPECT_DOUBLE_EQ(slider->Position(), 5);
    slider->SetDProperty(TMyTrackBarMac::idMax, 20);
    EXPECT_DOUBLE_EQ(slider->Position(), 6);
    slider->SetDProperty(TMyTrackBarMac::idFrequency, 4);
    // 6 is one and a half steps of 4, and the half rounds up to two steps, so 8.
    EXPECT_DOUBLE_EQ(slider->Position(), 8);
    slider->SetDProperty(99, 1000);  // unknown id: nothing but the re-snap
    EXPECT_DOUBLE_EQ(slider->Position(), 8);
    EXPECT_DOUBLE_EQ(slider->GetDProperty(TMyTrackBarMac::idMin), 6);
    EXPECT_DOUBLE_EQ(slider->GetDProperty(TMyTrackBarMac::idMax), 20);
    EXPECT_DOUBLE_EQ(slider->GetDProperty(TMyTrackBarMac::idFrequency), 4);
    EXPECT_DOUBLE_EQ(slider->GetDProperty(TMyTrackBarMac::idPosition), 8);
    // An unknown id reads as 0.
    EXPECT_DOUBLE_EQ(slider->GetDProperty(50), 0.0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TrackBar, GradientIsOnExactlyWhileTheBarColoursDiffer) {
    EXPECT_FALSE(slider->GradientOn());
    // Both bar colours are equal by default, so changing one end is enough to turn the gradient
    // on.
    slider->SetCProperty(TMyTrackBarMac::idColorBarEnd, 0x0000FF);
    EXPECT_TRUE(slider->GradientOn());
    slider->SetCProperty(TMyTrackBarMac::idColorSlider, 0x00FF00);  // other colours keep the state
    EXPECT_TRUE(slider->GradientOn());
    // Start now equals the end colour set above, which turns the gradient off again without a
    // switch of its own.
    slider->SetCProperty(TMyTrackBarMac::idColorBarStart, 0x0000FF);
    EXPECT_FALSE(slider->GradientOn());
    slider->SetCProperty(77, 0x123456);
    EXPECT_FALSE(slider->GradientOn());
    EXPECT_EQ(slider->ColorBarStart(), 0x0000FFu);
    EXPECT_EQ(slider->ColorSlider(), 0x00FF00u);
}

TEST_F(TrackBar, HeightFollowsTheNeededSize) {
    const int text = QFontMetrics(slider->font()).height();
    // The height is the thumb's 16, the text height of the slider's font and 2 pixels more.
    EXPECT_EQ(slider->height(), 16 + text + 2);  // the geometry's 40 is overridden
    slider->resize(250, 90);
    EXPECT_EQ(slider->height(), 16 + text + 2);
    EXPECT_EQ(slider->width(), 250);
    slider->SetIProperty(TMyTrackBarMac::idSliderHeight, 30);
    EXPECT_EQ(slider->height(), 30 + text + 2);
    slider->SetBProperty(TMyTrackBarMac::idCompact, true);
    // In compact mode the text row no longer adds to the thumb height; the taller of the two
    // decides.
    EXPECT_EQ(slider->height(), std::max(30, text + 2));
    slider->SetIProperty(TMyTrackBarMac::idSliderHeight, 4);
    EXPECT_EQ(slider->height(), text + 2);
    slider->SetBProperty(TMyTrackBarMac::idCompact, false);
    slider->SetBProperty(TMyTrackBarMac::idShowLabels, false);
    // Without labels the text row goes altogether and only the thumb height of 4 is left.
    EXPECT_EQ(slider->height(), 4);
}

// The position is (x - 5) / 20, snapped to whole units, where 5 is half the thumb width. At 54
// that is 2.45, so 2 with the thumb's left edge at 40; at 56 it is 2.55, so 3 with the edge at 60.
// The thumb sits on the snapped value, not under the pointer.
TEST_F(TrackBar, DragFollowsThePointerAndClampsAtTheLimits) {
    QSignalSpy changed(slider, &TMyTrackBarMac::changed);
    QSignalSpy moved(slider, &TMyTrackBarMac::mouseMoved);
    QTest::mousePress(slider, Qt::LeftButton, {}, At(5));
    EXPECT_TRUE(slider->IsDragging());
    const struct {
        int x;
        double position;
        int thumbLeft;
    } steps[] = {{65, 3, 60}, {1000, 10, 200}, {-500, 0, 0}, {54, 2, 40}, {56, 3, 60}};
    for (const auto& s : steps) {
        QTest::mouseMove(slider, At(s.x));
        EXPECT_DOUBLE_EQ(slider->Position(), s.position) << "pointer at " << s.x;
        EXPECT_EQ(slider->GetSliderRect().x(), s.thumbLeft);
    }
    EXPECT_EQ(changed.count(), 0) << "no change signal during the drag";
    // A lower bound only, so additional move events do not fail the test.
    EXPECT_GE(moved.count(), 5);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, At(56));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(slider->hasFocus());
}

// With idIsOnlyInteger on, `changed` fires only if the integer part differs between press and
// release; with it off, any difference counts. Ten pixels are half a unit, so 3.0 to 3.5 is silent
// in the first mode and reported in the second.
TEST_F(TrackBar, ReleaseSignalsChangeByTheIntegerRule) {
    const struct {
        bool onlyInteger;
        double frequency, from;
        int pixels;
        int fires;
    } cases[] = {
        {true, 0.5, 3.0, 10, 0},   // 3.0 -> 3.5: same integer part
        {false, 0.5, 3.0, 10, 1},  // 3.0 -> 3.5
        {true, 0.5, 3.0, 20, 1},   // 3.0 -> 4.0
        {true, 0.5, 3.5, -10, 0},  // 3.5 -> 3.0
        {true, 1, 3.0, 0, 0},      // press and release on the thumb
        {true, 1, 3.0, 4, 0},      // moved less than half a step
    };
    for (const auto& c : cases) {
        slider->SetBProperty(TMyTrackBarMac::idIsOnlyInteger, c.onlyInteger);
        // The step comes before the position: at step 1 the starting value 3.5 would be stored as
        // 4.
        slider->SetDProperty(TMyTrackBarMac::idFrequency, c.frequency);
        slider->SetDProperty(TMyTrackBarMac::idPosition, c.from);
        // New spies for every row, created after the setters, so the counts cover this drag alone.
        QSignalSpy changed(slider, &TMyTrackBarMac::changed);
        QSignalSpy clicked(slider, &TMyTrackBarMac::clicked);
        const int grab = slider->GetSliderRect().center().x();
        EXPECT_EQ(Drag(grab, grab + c.pixels, changed), 0);
        EXPECT_EQ(changed.count(), c.fires) << c.from << " moved " << c.pixels << " px, integer " << c.onlyInteger;
        // A press on the thumb starts a drag, so even the row that moves 0 pixels must not count
        // as a click.
        EXPECT_EQ(clicked.count(), 0);
    }
}

TEST_F(TrackBar, ClickBesideTheThumbIsAClickAndNoChange) {
    QSignalSpy changed(slider, &TMyTrackBarMac::changed);
    QSignalSpy clicked(slider, &TMyTrackBarMac::clicked);
    QSignalSpy pressed(slider, &TMyTrackBarMac::mousePressed);
    QSignalSpy released(slider, &TMyTrackBarMac::mouseReleased);
    // At position 0 the thumb covers x 0 to 9, so 150 is well beside it. The thumb must not jump
    // there.
    QTest::mouseClick(slider, Qt::RightButton, {}, At(150));  // any button acts the same
    EXPECT_DOUBLE_EQ(slider->Position(), 0);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(pressed.count(), 1);
    // In this signal, argument 0 is the button and argument 2 the x coordinate.
    EXPECT_EQ(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(pressed.at(0).at(2).toInt(), 150);
    EXPECT_EQ(released.count(), 1);
}

TEST_F(TrackBar, ArrowKeysAreSwallowedWhileTabAndDialogKeysPass) {
    slider->SetDProperty(TMyTrackBarMac::idPosition, 4);
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    EXPECT_TRUE(packuibars::ControlHasKeyFocus());
    QSignalSpy changed(slider, &TMyTrackBarMac::changed);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_A}) QTest::keyClick(slider, key);
    EXPECT_DOUBLE_EQ(slider->Position(), 4);
    EXPECT_TRUE(slider->hasFocus());
    // Keys that are swallowed change neither the value nor the focus, and they must not reach the
    // window.
    EXPECT_TRUE(host.keys.isEmpty()) << "the window saw a key the slider keeps";
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClick(slider, Qt::Key_Escape);
    EXPECT_EQ(host.keys, QList<int>{Qt::Key_Escape});
    QTest::keyClick(slider, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    // The helper answers for the slider, not for just any focused widget: a plain line edit makes
    // it false.
    EXPECT_FALSE(packuibars::ControlHasKeyFocus());
}

TEST_F(TrackBar, EditBoxOpensOnTheValueAndSetsThePositionOnLeaving) {
    const struct {
        bool onlyInteger;
        double min, frequency;
        const char* typed;
        double position;
        int fires;
    } cases[] = {
        {true, 0, 1, "1-2", 1, 1},       // parsing stops at the minus sign
        {true, 2, 1, "", 2, 0},          // empty text is 0, clamped to Min
        {true, 0, 1, "2.25", 10, 1},     // '.' refused: 225, clamped to Max
        {false, 0, 0.25, "2.3", 2.25, 1},
        {false, 0, 0.25, "x7", 7, 1},    // letters refused
    };
    for (const auto& c : cases) {
        slider->SetBProperty(TMyTrackBarMac::idIsOnlyInteger, c.onlyInteger);
        slider->SetDProperty(TMyTrackBarMac::idMin, c.min);
        slider->SetDProperty(TMyTrackBarMac::idFrequency, c.frequency);
        // Starting at Min gives a known text in the box, and `fires` is 0 exactly where the result
        // equals this start.
        slider->SetDProperty(TMyTrackBarMac::idPosition, c.min);
        QSignalSpy changed(slider, &TMyTrackBarMac::changed);
        QSignalSpy clicked(slider, &TMyTrackBarMac::clicked);
        QLineEdit* edit = OpenEdit();
        ASSERT_TRUE(edit->isVisible());
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_TRUE(packuibars::ControlHasKeyFocus());
        // The box covers the value text exactly, and the click that opened it is not reported as a
        // click on the slider.
        EXPECT_EQ(edit->geometry(), slider->PositionTextRect());
        EXPECT_EQ(edit->text(), QString::number(c.min));
        EXPECT_EQ(clicked.count(), 0);
        edit->selectAll();
        // The old value is deleted explicitly because of the row that types nothing; without this
        // its box would still hold "2".
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(changed.count(), 0) << "nothing fires while typing";
        // Return passes the focus back to the slider, and the box closes and commits. One signal
        // at most may come of it. For "2.3" with step 0.25, 9.2 steps round to 9, so 2.25.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(slider->hasFocus());
        EXPECT_FALSE(edit->isVisible());
        EXPECT_DOUBLE_EQ(slider->Position(), c.position) << "typed \"" << c.typed << "\"";
        EXPECT_EQ(changed.count(), c.fires) << "typed \"" << c.typed << "\"";
    }
}

// setText gets round the filter that refuses keys, so the parser sees the raw text. Text without a
// number gives 0, leading blanks and a trailing rest are ignored (6.4 snaps to 6), and values too
// large for a double end at the nearer limit.
TEST_F(TrackBar, EditBoxSurvivesPastedTextAndEndsWhenTheFocusGoes) {
    const struct {
        const char* text;
        double position;
    } cases[] = {{"abc", 0}, {"  6.4e0xyz", 6}, {"1e999", 10}, {"-1e999", 0}, {"nan", 0}, {"0x9", 9}};
    for (const auto& c : cases) {
        // 3 is not the result of any row, so an edit that was silently dropped would be noticed.
        slider->SetDProperty(TMyTrackBarMac::idPosition, 3);
        QLineEdit* edit = OpenEdit();
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(QString::fromLatin1(c.text));  // as a paste would leave it
        other->setFocus();                             // the edit ends on any focus loss
        EXPECT_FALSE(edit->isVisible());
        EXPECT_DOUBLE_EQ(slider->Position(), c.position) << c.text;
    }
}

TEST_F(TrackBar, DestroyedWhileEditingLeavesNoDanglingHandler) {
    QLineEdit* edit = OpenEdit();
    ASSERT_TRUE(edit->hasFocus());
    // Deleting a child takes it off its parent's list, so the window will not delete it again. The
    // pointer is cleared because the fixture still holds it.
    delete slider;
    slider = nullptr;
    // Moves the focus after the slider is gone, which is when a focus handler left behind would
    // run.
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(TrackBar, WithoutShowPositionOnlyARecordedRectangleOpensTheEdit) {
    auto* quiet = new TMyTrackBarMac(&host);  // never painted with its value
    quiet->SetBProperty(TMyTrackBarMac::idEditBox, true);
    quiet->SetBProperty(TMyTrackBarMac::idShowPosition, false);
    quiet->setGeometry(10, 50, 210, 10);
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    quiet->show();
    quiet->repaint();
    EXPECT_TRUE(quiet->PositionTextRect().isEmpty());
    QSignalSpy clicked(quiet, &TMyTrackBarMac::clicked);
    // x is 200, far from the thumb at the left end, and no rectangle is recorded, so this is an
    // ordinary click.
    QTest::mouseClick(quiet, Qt::LeftButton, {}, QPoint(quiet->width() - 10, 3));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(quiet->EditChild()->isVisible());
    quiet->SetRectProperty(TMyTrackBarMac::idPositionTextRect, QRect(150, 0, 50, 10));
    QTest::mouseClick(quiet, Qt::LeftButton, {}, QPoint(160, 3));
    // Still 1: the second click fell inside the rectangle set by hand and opened the box instead.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(quiet->EditChild()->isVisible());
    EXPECT_EQ(quiet->EditChild()->geometry(), QRect(150, 0, 50, 10));
}

TEST_F(TrackBar, CompactPressGrabsTheThumbCentre) {
    slider->SetBProperty(TMyTrackBarMac::idCompact, true);
    QSignalSpy pressed(slider, &TMyTrackBarMac::mousePressed);
    QSignalSpy changed(slider, &TMyTrackBarMac::changed);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(150, 2));
    ASSERT_EQ(pressed.count(), 1);
    const QRect thumb = slider->GetSliderRect();
    // Half the width is added by hand because QRect::center() rounds down: for a thumb over 0 to 9
    // it gives 4, while the slider reports 5.
    EXPECT_EQ(pressed.at(0).at(2).toInt(), thumb.x() + thumb.width() / 2);
    EXPECT_EQ(pressed.at(0).at(3).toInt(), thumb.y() + thumb.height() / 2);
    EXPECT_TRUE(slider->IsDragging());
    // The pointer went down at 150, yet the drag counts from the thumb centre at 5: 40 pixels
    // further is 2 units. Measured from 150, this move would go left and end at 0.
    QTest::mouseMove(slider, QPoint(5 + 40, 2));  // relative to the thumb centre
    EXPECT_DOUBLE_EQ(slider->Position(), 2);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(45, 2));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TrackBar, NarrowOrVerticalSlidersKeepTheirValue) {
    slider->SetDProperty(TMyTrackBarMac::idPosition, 5);
    // The thumb is 10 pixels wide, as wide as the slider now is, so pixels can no longer be turned
    // into a value. GetSliderPos answers 0 and a drag leaves the position alone.
    slider->resize(10, slider->height());  // no travel left for the thumb
    EXPECT_DOUBLE_EQ(slider->GetSliderPos(50), 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(5, ThumbY()));
    QTest::mouseMove(slider, QPoint(300, ThumbY()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(300, ThumbY()));
    EXPECT_DOUBLE_EQ(slider->Position(), 5);
    slider->SetBProperty(TMyTrackBarMac::idIsHorizontal, false);
    // A vertical slider has no thumb rectangle, so there is nothing to grab.
    EXPECT_TRUE(slider->GetSliderRect().isEmpty());
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_DOUBLE_EQ(slider->Position(), 5);
    // No result is compared; painting in this state merely has to get through.
    slider->repaint();
}

// Uses no fixture, so there is no window to take a parent colour from, and the slider keeps its
// default width of 128.
TEST(TrackBarAlone, PaintsWithoutAParent) {
    TMyTrackBarMac slider;
    slider.SetASProperty(TMyTrackBarMac::idLabel, QStringLiteral("Alone"));
    const QImage image = controlstest::Render(slider);
    // The mask drops the unused top byte of an RGB32 pixel, leaving the colour to be compared with
    // black.
    EXPECT_EQ(image.pixel(0, image.height() - 1) & 0xFFFFFFu, 0u) << "left end tick";
    EXPECT_EQ(image.width(), 128);
}

}  // namespace
