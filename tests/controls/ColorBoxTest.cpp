// The colour box driven with the mouse offscreen: layout, the bar markers, the
// hexagon handles, the strips, the text panel and its button, and the
// renderings in each text mode against the references.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <QKeyEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "controls/Mycolorbox.h"
#include "tests/controls/QtEnvironment.h"

namespace {

// A TColor keeps red in its low byte, green in the next and blue in the third, the reverse of a
// QRgb. 0x8000FF therefore gives R = 255, G = 0 and B = 128.
int R(TColor c) { return static_cast<int>(c & 0xFF); }
int G(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
int B(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// A window with a fixed background around one box.
struct BoxHost {
    QWidget window;
    TMyColorBox* box;
    // The window is the box's parent and deletes it, so the raw pointer needs no delete. The
    // exposure check is an EXPECT because the ASSERT macros return from the function and cannot be
    // used in a constructor.
    explicit BoxHost(int width = 238) {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0xE0, 0xE4, 0xE8));
        pal.setColor(QPalette::WindowText, Qt::black);
        window.setPalette(pal);
        window.resize(600, 600);
        box = new TMyColorBox(&window);
        box->move(4, 4);
        box->SetSize(width);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Computed from the width the box has now, after clamping, so it fits the box even when
    // another width was asked for.
    TMyColorBox::Geometry Geo() const { return TMyColorBox::Geometry(box->width()); }
    // Draws the box once, so that the handle positions are those of its colour.
    void Draw() { controlstest::Render(*box); }
    // Both points are in the box's own coordinates and may lie outside it. There is a single move
    // straight to the end point, so tests that count signals can reckon with one press and one
    // move.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        QTest::mouseMove(box, to);
        QTest::mouseRelease(box, Qt::LeftButton, {}, to);
    }
};

TEST(ColorBoxLayout, WidthsClampAndTheBoxStaysSquare) {
    // The rows sit on both sides of each limit: 560 is the largest width, 180 the smallest (even
    // for a request of -5), and the marker half size goes from 2 to 3 between 329 and 330.
    const struct {
        int requested, width, halfSize;
    } cases[] = {
        {600, 560, 3}, {560, 560, 3}, {330, 330, 3}, {329, 329, 2}, {238, 238, 2}, {150, 180, 2}, {-5, 180, 2},
    };
    for (const auto& c : cases) {
        BoxHost host;
        host.box->SetSize(c.requested);
        EXPECT_EQ(host.box->size(), QSize(c.width, c.width)) << c.requested;
        EXPECT_EQ(host.box->MarkerHalfSize(), c.halfSize) << c.requested;
        EXPECT_EQ(host.box->OverlayBuffer().size(), QSize(c.width, c.width)) << c.requested;
        EXPECT_EQ(host.box->DragMode(), TMyColorBox::kModeIdle);
    }
}

TEST(ColorBoxLayout, AResizeOfTheShownBoxIsLaidOutTheSame) {
    BoxHost host;
    // Only the width counts and the height follows it: 600x200 becomes 560x560, and 150x400
    // becomes 180x180 in spite of its larger height.
    host.box->resize(600, 200);
    EXPECT_EQ(host.box->size(), QSize(560, 560));
    EXPECT_EQ(host.box->MarkerHalfSize(), 3);
    host.box->resize(150, 400);
    EXPECT_EQ(host.box->size(), QSize(180, 180));
    EXPECT_EQ(host.box->MarkerHalfSize(), 2);
}

TEST(ColorBoxLayout, QuantitiesOfTheDefaultWidth) {
    // The figures hang together: S is 238 - 50 = 188, h is half of S, X0 is half of bx, and span
    // is X0 - m2 = 84 - 3 = 81. A change to one of them usually shifts several of the positions
    // the mouse tests aim at.
    const TMyColorBox::Geometry g(238);
    EXPECT_EQ(g.S, 188);
    EXPECT_EQ(g.h, 94);
    EXPECT_EQ(g.d, -13);
    EXPECT_EQ(g.m2, 3);
    EXPECT_EQ(g.m5, 9);
    EXPECT_EQ(g.bx, 168);
    EXPECT_EQ(g.bw, 19);
    EXPECT_EQ(g.bh, 169);
    EXPECT_EQ(g.X0, 84);
    EXPECT_EQ(g.span, 81);
}

TEST(ColorBoxMap, HexagonCornersBarsAndStrips) {
    BoxHost host;
    host.Draw();
    const QImage& map = host.box->MapBuffer();
    const auto g = host.Geo();
    // The row of the two lower hexagon corners. The samples below are taken 3 pixels inside it,
    // since the corner pixel itself may belong to the background.
    const int low = static_cast<int>(127.5L * g.k) + g.h + 1;
    // Blue at the top, black at the centre, red at the lower left and green at the lower right.
    const struct {
        QPoint at;
        int r, g, b;
    } corners[] = {
        {QPoint(g.X0 + 1, 3), 0, 0, 255},
        {QPoint(g.X0 - 1, g.h - 1), 0, 0, 0},
        {QPoint(g.X0 - g.span + 3, low - 3), 255, 0, 0},
        {QPoint(g.X0 + g.span - 3, low - 3), 0, 255, 0},
    };
    // The sampled pixels lie a little way in from the exact corners, where the colour is no longer
    // quite pure, hence the tolerance of 16.
    for (const auto& c : corners) {
        const QColor px(map.pixel(c.at));
        EXPECT_NEAR(px.red(), c.r, 16) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(px.green(), c.g, 16) << c.at.x() << "," << c.at.y();
        EXPECT_NEAR(px.blue(), c.b, 16) << c.at.x() << "," << c.at.y();
    }
    // The bars run from full intensity at their top to black at their bottom.
    const int steps = g.S - 2 * g.m5;
    // With S = 188 and m5 = 9 there are 170 steps. One row below the top the red is 255 - 255 /
    // 170 = 254 in integer division.
    EXPECT_EQ(QColor(map.pixel(g.bx + 1, g.m5 + 1)), QColor(255 - 255 / steps, 0, 0));
    // Row e - m5 - 1 lies e - 2 * m5 - 1 rows below the bar's top at m5. The product is formed
    // before the division, as dividing first would round 255 / 170 down to 1 and lose the slope.
    EXPECT_EQ(QColor(map.pixel(g.e - 2, g.e - g.m5 - 1)), QColor(0, 0, 255 - ((g.e - 2 * g.m5 - 1) * 255) / steps));
    // The grey strip: white at the top.
    EXPECT_EQ(QColor(map.pixel(g.S + 46, 0)), QColor(255, 255, 255));
}

TEST(ColorBoxScheme, SegmentsOfTheSchemeStrip) {
    // The expected values fit eleven equal segments. For t = 0.125, 0.125 * 11 = 1.375 is the
    // second segment, blue to cyan, at 0.375 of its length, so green is 255 * 0.375 = 95 after
    // truncation.
    const struct {
        double t;
        int r, g, b;
    } cases[] = {
        {0.0, 255, 0, 255},       // magenta
        {0.125, 0, 95, 255},      // blue to cyan
        {0.1875, 0, 255, 239},    // cyan to green
        {0.3125, 111, 255, 0},    // green to yellow
        {0.375, 255, 223, 0},     // yellow to red
        {0.5, 235, 63, 108},      // red to pale violet
        {0.625, 138, 127, 216},   // to pale blue
        {0.96875, 216, 158, 127}, // to pale red
        {1.0, 0, 0, 0},           // past the end: black
        {-0.1, 0, 0, 0},
        {std::nan(""), 0, 0, 0},
    };
    // NaN compares false with every bound, so it has to end up black together with the values
    // outside the range.
    for (const auto& c : cases) {
        const TColor sc = TMyColorBox::ColorScheme(c.t);
        EXPECT_EQ(R(sc), c.r) << c.t;
        EXPECT_EQ(G(sc), c.g) << c.t;
        EXPECT_EQ(B(sc), c.b) << c.t;
    }
}

TEST(ColorBoxText, ValuesOfTheFourColumns) {
    // The columns are RGB, HSV, HLS and hexadecimal, each with three rows of text. The hue of
    // about 329.9 degrees becomes 329.9 / 360 * 255 = 233.7, cut to 233, and the lightness 127.5
    // is cut to 127.
    const auto hls = TMyColorBox::TextColumns(0x8000FF);  // red 255, green 0, blue 128
    EXPECT_EQ(hls[0][0], "255");
    EXPECT_EQ(hls[0][2], "128");
    EXPECT_EQ(hls[1][0], "233");  // HSV hue, about 330 degrees on a 255 scale
    EXPECT_EQ(hls[2][0], "233");  // HLS hue, never negative
    EXPECT_EQ(hls[2][1], "127");
    EXPECT_EQ(hls[2][2], "255");  // d / (max + min)
    EXPECT_EQ(hls[3][0], "0xFF");
    EXPECT_EQ(hls[3][1], "0x00");
    EXPECT_EQ(hls[3][2], "0x80");
    // The box's HLS saturation keeps d / (max + min) above half lightness too.
    double h, l, s;
    TMyColorBox::RGBToHLS(250, 200, 200, h, l, s);
    // Here max + min is 450 and d is 50, which gives 28. The usual HLS formula for light colours
    // divides by 510 - 450 = 60 instead and would give 212.
    EXPECT_EQ(static_cast<int>(s), static_cast<int>(50.0 / 450 * 255));
    // For black max + min is 0, so the saturation cannot come from the division and must be set to
    // 0 outright.
    TMyColorBox::RGBToHLS(0, 0, 0, h, l, s);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(h, 0);
}

TEST(ColorBoxMouse, HexagonHandlesAndBarMarkersDragToTheirValues) {
    const TColor start = 0x406080;  // red 0x80, green 0x60, blue 0x40
    struct Case {
        const char* what;
        int slot;
        // The target is worked out from the geometry of the live box, so the cases hold no fixed
        // pixel positions. It need not lie on the handle's own axis: red dragged to y = 5 still
        // reaches 255 by its x alone.
        std::function<QPoint(const TMyColorBox::Geometry&)> target;
        int shift;  // channel that changes
        int value;
    };
    const Case cases[] = {
        {"red handle to the lower-left corner", TMyColorBox::kHandleR,
         [](const auto& g) { return QPoint(g.X0 - g.span, g.h + 60); }, 0, 255},
        {"red handle past the corner", TMyColorBox::kHandleR, [](const auto& g) { return QPoint(g.X0 - g.span - 40, 5); },
         0, 255},
        {"red handle to the centre", TMyColorBox::kHandleR, [](const auto& g) { return QPoint(g.X0, g.h + 1); }, 0, 0},
        {"green handle to the lower-right corner", TMyColorBox::kHandleG,
         [](const auto& g) { return QPoint(g.X0 + g.span, g.h); }, 8, 255},
        {"green handle to the centre", TMyColorBox::kHandleG, [](const auto& g) { return QPoint(g.X0 - 30, g.h); }, 8,
         0},
        {"blue handle to the top", TMyColorBox::kHandleB, [](const auto& g) { return QPoint(g.X0, -20); }, 16, 255},
        {"blue handle to the centre", TMyColorBox::kHandleB, [](const auto& g) { return QPoint(g.X0, g.h + 30); }, 16,
         0},
    };
    for (const Case& c : cases) {
        BoxHost host;
        // The property only stores the colour. The drawing after it moves the handles, so
        // HandlePosition would give an outdated place to press if the two were swapped.
        host.box->SetCProperty(TMyColorBox::idColorSelect, start);
        host.Draw();
        QSignalSpy changed(host.box, &TMyColorBox::colorChanged);
        host.Drag(host.box->HandlePosition(c.slot), c.target(host.Geo()));
        const TColor got = host.box->ColorSelect();
        EXPECT_EQ(static_cast<int>((got >> c.shift) & 0xFF), c.value) << c.what;
        // The mask clears the dragged channel on both sides: with shift 8, 0x406080 is compared as
        // 0x400080.
        EXPECT_EQ(got & ~(0xFFu << c.shift), start & ~(0xFFu << c.shift)) << c.what << ": the other channels stay";
        // An ASSERT, because last() below must not be called on an empty list. The release adds no
        // signal of its own.
        ASSERT_EQ(changed.count(), 2) << c.what;  // the press and the move
        EXPECT_EQ(changed.last().at(0).value<TColor>(), got);
        EXPECT_EQ(host.box->DragMode(), TMyColorBox::kModeIdle);
    }
}

TEST(ColorBoxMouse, BarMarkersClampAboveAndBelowTheirBar) {
    const struct {
        int bar, shift;
    } bars[] = {{0, 0}, {1, 8}, {2, 16}};
    for (const auto& bar : bars) {
        for (const bool above : {true, false}) {
            BoxHost host;
            host.box->SetCProperty(TMyColorBox::idColorSelect, 0x808080);
            host.Draw();
            const auto g = host.Geo();
            // The middle of one of three equal columns within bw. With bx = 168 and bw = 19 the
            // bars are pressed at x = 171, 177 and 183.
            const int x = g.bx + (2 * bar.bar + 1) * g.bw / 6;
            // Relies on the three bar slots being numbered one after another in the order red,
            // green, blue.
            const int y = host.box->HandlePosition(TMyColorBox::kBarR + bar.bar).y();
            host.Drag(QPoint(x, y), QPoint(x, above ? -30 : g.S + 40));
            EXPECT_EQ(static_cast<int>((host.box->ColorSelect() >> bar.shift) & 0xFF), above ? 255 : 0)
                << "bar " << bar.bar << (above ? " above" : " below");
            EXPECT_EQ(host.box->ColorSelect() & ~(0xFFu << bar.shift), 0x808080u & ~(0xFFu << bar.shift));
        }
    }
}

TEST(ColorBoxMouse, StripsPickTheirPixels) {
    BoxHost host;
    host.Draw();
    const auto g = host.Geo();
    const int y = 40;
    // The scheme runs over S + 50 = 238 rows, the full height of the box. Row 40 gives t = 0.168,
    // which lies between blue and cyan.
    const TColor scheme = TMyColorBox::ColorScheme(static_cast<double>(static_cast<long double>(y) / (g.S + 50)));
    // The grey strip divides by S + 48 instead. At row 40, -255 * 40 / 236 = -43.2 and floor makes
    // it -44, so the grey is 211; plain truncation would give 212. Multiplying by 0x010101 copies
    // it into all three channels.
    const struct {
        int x;
        TColor expected;
    } cases[] = {
        {g.S, 0x000000},       // the strip's first column is black
        {g.S + 21, scheme},    // the pure scheme colour of the row
        {g.S + 22, scheme},
        {g.S + 45, 0x010101u * static_cast<TColor>(255 + static_cast<int>(std::floor(-255.0L * y / (g.S + 48))))},
    };
    for (const auto& c : cases) {
        // A new spy for each click starts the count at zero. A click without a move reports the
        // colour once.
        QSignalSpy changed(host.box, &TMyColorBox::colorChanged);
        QTest::mouseClick(host.box, Qt::LeftButton, {}, QPoint(c.x, y));
        EXPECT_EQ(host.box->ColorSelect(), c.expected) << "column " << c.x - g.S;
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).value<TColor>(), c.expected);
    }
}

TEST(ColorBoxMouse, AStripPickDraggedOutsideKeepsTheLastColour) {
    BoxHost host;
    host.Draw();
    const auto g = host.Geo();
    QTest::mousePress(host.box, Qt::LeftButton, {}, QPoint(g.S + 10, 60));
    // This move stays inside the strips and still picks, so the colour kept from here on is the
    // one of row 80, not the one pressed at row 60.
    QTest::mouseMove(host.box, QPoint(g.S + 21, 80));
    const TColor last = host.box->ColorSelect();
    // One point to the right of the box, one above it and one below it.
    for (const QPoint outside : {QPoint(g.W + 30, 80), QPoint(g.S + 21, -10), QPoint(g.S + 21, g.W + 5)}) {
        QTest::mouseMove(host.box, outside);
        EXPECT_EQ(host.box->ColorSelect(), last);
    }
    QTest::mouseRelease(host.box, Qt::LeftButton, {}, QPoint(g.W + 30, 80));
    EXPECT_EQ(host.box->ColorSelect(), last);
}

TEST(ColorBoxMouse, TheTextModeButtonStepsThroughItsThreeModes) {
    BoxHost host;
    host.Draw();
    const auto g = host.Geo();
    QSignalSpy changed(host.box, &TMyColorBox::colorChanged);
    // For the default width this is (186, 189), just under the bars and left of the strips.
    const QPoint button(g.S - 2, g.S + 1);
    const std::uint8_t expected[] = {TMyColorBox::kTextFramed, TMyColorBox::kTextEmpty, TMyColorBox::kTextValues};
    // Taken before the first click, since the box starts by showing the values and the third click
    // has to come back to exactly this picture.
    const QImage before = controlstest::Render(*host.box);
    QImage shown[3];
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(host.box, Qt::LeftButton, {}, button);
        EXPECT_EQ(host.box->TextMode(), expected[i]);
        EXPECT_EQ(host.box->DragMode(), TMyColorBox::kModeIdle);
        shown[i] = controlstest::Render(*host.box);
    }
    EXPECT_EQ(changed.count(), 0);
    // Each mode looks different, and the third press shows the values again.
    EXPECT_NE(shown[0], before);
    EXPECT_NE(shown[1], shown[0]);
    // Without this comparison a button that merely toggled between two pictures would pass the two
    // checks before it.
    EXPECT_NE(shown[1], before);
    EXPECT_EQ(shown[2], before);
}

TEST(ColorBoxMouse, PressesOutsideTheHandlesChangeNothing) {
    BoxHost host;
    host.Draw();
    const TColor start = host.box->ColorSelect();
    QSignalSpy changed(host.box, &TMyColorBox::colorChanged);
    QSignalSpy pressed(host.box, &TMyColorBox::mousePressed);
    QSignalSpy clicked(host.box, &TMyColorBox::clicked);
    QTest::mouseClick(host.box, Qt::LeftButton, {}, QPoint(20, 140));  // hexagon background
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(pressed.count(), 1);
    // A press held in the text panel reports the colour unchanged while it moves.
    QTest::mousePress(host.box, Qt::LeftButton, {}, QPoint(40, host.Geo().S + 20));
    EXPECT_EQ(host.box->DragMode(), TMyColorBox::kModeTextPanel);
    QTest::mouseMove(host.box, QPoint(60, host.Geo().S + 25));
    QTest::mouseRelease(host.box, Qt::LeftButton, {}, QPoint(60, host.Geo().S + 25));
    // One signal for the press and one for the move, though the colour is the same. A receiver of
    // colorChanged cannot take the signal as proof of a new colour.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(host.box->ColorSelect(), start);
    // Stays at zero even after the full click on the hexagon background, which was reported
    // through mousePressed alone.
    EXPECT_EQ(clicked.count(), 0);
}

TEST(ColorBoxProperties, SettersStoreTheirIdsOnlyAndFireNothing) {
    BoxHost host;
    QSignalSpy changed(host.box, &TMyColorBox::colorChanged);
    host.box->SetCProperty(TMyColorBox::idColorSelect, 0x123456);
    host.box->SetCProperty(TMyColorBox::idColor, 0x654321);
    // An id the box does not know is dropped without touching either stored colour.
    host.box->SetCProperty(99, 0xFFFFFF);
    host.box->SetBProperty(TMyColorBox::idDoubleBuffered, true);
    host.box->SetIProperty(0, 400);
    host.box->SetDProperty(0, 3.5);
    host.box->SetASProperty(0, QStringLiteral("x"));
    EXPECT_EQ(host.box->ColorSelect(), 0x123456u);
    EXPECT_EQ(host.box->Color(), 0x654321u);
    EXPECT_FALSE(host.box->DoubleBuffered());
    EXPECT_EQ(host.box->width(), 238);
    EXPECT_EQ(host.box->GetDProperty(0), 0.0);
    // The stored colour is now ahead of the buffers, which catch up at the next drawing. Code that
    // reads a buffer or a handle position after a setter has to draw first.
    EXPECT_FALSE(host.box->MapCurrent());
    EXPECT_EQ(changed.count(), 0);
}

TEST(ColorBoxProperties, SetNewColorRedrawsTheBuffersWithoutStaleMarkers) {
    BoxHost host;
    host.Draw();
    host.box->SetNewColor(0x00FF00);
    // No drawing is asked for in between, so SetNewColor itself must have brought the buffer up to
    // date. The deep copy keeps this state whatever the box paints later.
    const QImage direct = host.box->OverlayBuffer().copy();
    // The second box reaches the same colour by the property and a drawing. A marker left over
    // from the first box's earlier colour would make the two buffers differ.
    BoxHost fresh;
    fresh.box->SetCProperty(TMyColorBox::idColorSelect, 0x00FF00);
    fresh.Draw();
    EXPECT_EQ(direct, fresh.box->OverlayBuffer());
}

// Records the keys that reach it.
struct KeyParent : QWidget {
    int keys = 0;
    // Qt passes a key event on to the parent when the focused widget ignores it, so each count
    // stands for a key the box let through.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST(ColorBoxKeys, NoKeyIsConsumed) {
    KeyParent parent;
    auto* box = new TMyColorBox(&parent);
    parent.show();
    parent.activateWindow();
    // A widget has focus only within the active window. Without this wait the keys could miss the
    // box and the count would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    const TColor before = box->ColorSelect();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_A, Qt::Key_Escape}) QTest::keyClick(box, key);
    // Four keys give four counts because keyClick sends a press and a release and only the presses
    // are counted.
    EXPECT_EQ(parent.keys, 4);
    EXPECT_EQ(box->ColorSelect(), before);
    EXPECT_TRUE(packuibars::ControlHasKeyFocus());
}

class ColorBoxRendering : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running. With a substitute font the text
        // would differ from the references for reasons unrelated to the box.
        if (!controlstest::ReferenceFontPresent()) GTEST_SKIP() << "the DejaVu Sans font is missing";
    }
};

TEST_F(ColorBoxRendering, EachTextModeAtBothSizes) {
    const char* const modes[] = {"values", "framed", "empty"};
    // One width for each marker half size, 2 at 238 and 3 at 560.
    for (const int width : {238, 560}) {
        BoxHost host(width);
        host.box->SetCProperty(TMyColorBox::idColorSelect, 0x3080E0);
        const auto g = host.Geo();
        for (int m = 0; m < 3; ++m) {
            const std::string name = "colorbox_" + std::to_string(width) + "_" + modes[m];
            EXPECT_TRUE(controlstest::MatchesReference(controlstest::Render(*host.box), name));
            // Steps to the next mode after the comparison, so the picture and modes[m] agree. The
            // new host per width starts again with the values.
            QTest::mouseClick(host.box, Qt::LeftButton, {}, QPoint(g.S - 2, g.S + 1));
        }
    }
}

TEST_F(ColorBoxRendering, OwnBackgroundColour) {
    BoxHost host;
    // The box stops following the window's background, so that the colour set next is the one that
    // shows.
    host.box->SetParentColor(false);
    host.box->SetCProperty(TMyColorBox::idColor, 0x404040);
    EXPECT_TRUE(controlstest::MatchesReference(controlstest::Render(*host.box), "colorbox_own_colour"));
}

}  // namespace
