/*
 * Drives the colour picker as a user would, with typed keys, pasted text and mouse presses, and
 * compares its ten boxes, its selected colour and its signals. A Host window holds the picker and
 * catches the keys it lets through. The three columns of boxes, RGB, HSL and CMYK, describe one
 * colour: an edit reads its own column, sets the colour and refills the others. Expected values
 * therefore include what is lost when a box shows a whole number. The last test calls the static
 * conversions without any window.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "controls/ControlCommon.h"
#include "controls/Mycolorboxedited.h"
#include "tests/controls/QtEnvironment.h"

namespace {

using Boxes = std::array<const char*, 10>;  // R G B H S L C M Y K

// Qt offers a key event to the parent when a widget ignores it, so the list shows which keys the
// picker did not keep for itself.
class Host : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

class ColorPicker : public ::testing::Test {
protected:
    using P = TMyColorBoxEdited;

    void SetUp() override {
        host.resize(300, 300);
        // The host is the parent and deletes the picker, so the fixture keeps a plain pointer and
        // frees nothing.
        picker = new TMyColorBoxEdited(&host);
        picker->move(10, 10);
        host.show();
        host.activateWindow();
        // Focus only works in an active window; without this wait the focus and typing tests would
        // depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    QLineEdit* Box(int i) const { return picker->EditBoxAt(i); }
    // Joins the boxes in index order with single blanks, just as Join does for the expected row,
    // so one string comparison covers all ten and prints them together on failure.
    std::string Texts() const {
        std::string s;
        for (int i = 0; i < P::kBoxCount; ++i) s += (i ? " " : "") + Box(i)->text().toStdString();
        return s;
    }
    static std::string Join(const Boxes& b) {
        std::string s;
        for (size_t i = 0; i < b.size(); ++i) s += (i ? " " : "") + std::string(b[i]);
        return s;
    }
    // Replaces a box's text by typing, as the user would.
    void Type(int box, const char* text) {
        // The old text is deleted first, then the keys arrive one at a time, so the picker also
        // sees the values on the way: typing 300 passes through 3 and 30.
        Box(box)->setFocus();
        Box(box)->selectAll();
        QTest::keyClick(Box(box), Qt::Key_Backspace);
        QTest::keyClicks(Box(box), text);
    }
    // Leaves a text in a box as a paste would, then releases a key in it.
    void Paste(int box, const char* text) {
        // Setting the text sends no key event, so the release of Shift, which adds no character,
        // gives the picker one to act on.
        Box(box)->setFocus();
        Box(box)->setText(QString::fromLatin1(text));
        QTest::keyRelease(Box(box), Qt::Key_Shift);
    }
    // The R, G and B boxes show the selected colour.
    void ExpectRgbBoxesInStep() const {
        // A TColor holds red in its low byte, then green, then blue, so 0x8D002C is red 44, green
        // 0 and blue 141.
        const TColor c = picker->ColorSelect();
        EXPECT_EQ(Box(P::kR)->text().toInt(), static_cast<int>(c & 0xFF));
        EXPECT_EQ(Box(P::kG)->text().toInt(), static_cast<int>((c >> 8) & 0xFF));
        EXPECT_EQ(Box(P::kB)->text().toInt(), static_cast<int>((c >> 16) & 0xFF));
    }
    TColor PixelOnScreen(QPoint pt) {
        // QRgb orders its channels the other way round, so they are repacked with red lowest
        // before the comparison with a TColor.
        const QRgb px = controlstest::Render(*picker).pixel(pt);
        return static_cast<TColor>(qRed(px)) | static_cast<TColor>(qGreen(px)) << 8 | static_cast<TColor>(qBlue(px)) << 16;
    }

    Host host;
    TMyColorBoxEdited* picker = nullptr;
};

TEST_F(ColorPicker, SettingTheColourFillsEveryBoxAndFiresNothing) {
    // Hue, saturation and lightness run from 0 to 255 and drop their fraction, while the
    // percentages round. For 0x336699 the hue is 30 degrees, 30 * 255 / 360 = 21.25, shown as 21,
    // and yellow is (153 - 51) / 153 = 66.7 percent, shown as 67.
    const struct {
        TColor color;
        Boxes boxes;
    } cases[] = {
        {0x8D008D, {"141", "0", "141", "212", "255", "70", "0", "100", "0", "45"}},
        {0x0000FF, {"255", "0", "0", "0", "255", "127", "0", "100", "100", "0"}},  // L is 127.5
        {0x00FF00, {"0", "255", "0", "85", "255", "127", "100", "0", "100", "0"}},
        {0xFF0000, {"0", "0", "255", "170", "255", "127", "100", "100", "0", "0"}},
        {0x808080, {"128", "128", "128", "0", "0", "128", "0", "0", "0", "50"}},
        {0x336699, {"153", "102", "51", "21", "127", "102", "0", "33", "67", "40"}},
        {0xFFFFFF, {"255", "255", "255", "0", "0", "255", "0", "0", "0", "0"}},
        {0x000000, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "100"}},  // pure black: C, M, Y read 0
    };
    QSignalSpy changed(picker, &TMyColorBoxEdited::colorChanged);
    // The first row doubles as the colour a new picker starts with, so it must stay first.
    EXPECT_EQ(Texts(), Join(cases[0].boxes)) << "initial colour";
    for (const auto& c : cases) {
        picker->SetCProperty(P::idColorSelect, c.color);
        EXPECT_EQ(picker->ColorSelect(), c.color);
        EXPECT_EQ(Texts(), Join(c.boxes)) << std::hex << c.color;
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ColorPicker, TypedValuesConvertTheirColumnIntoTheOthers) {
    // The colour comes from the box texts, not from the exact colour before the edit. Hue 0 typed
    // on pure red gives 254, because the lightness box says 127 and not 127.5. A red of 300 wraps
    // to 44 and its box is rewritten. Black key 100 leaves magenta at 100, since the edited CMYK
    // column is not refilled. Cyan 50 turns blue from 141 into 140, as the key box holds a rounded
    // 45.
    const struct {
        TColor start;
        int box;
        const char* typed;
        TColor color;
        Boxes boxes;
    } cases[] = {
        {0x8D008D, P::kR, "300", 0x8D002C, {"44", "0", "141", "183", "255", "70", "69", "100", "0", "45"}},
        {0x0000FF, P::kH, "0", 0x0000FE, {"254", "0", "0", "0", "255", "127", "0", "100", "100", "0"}},
        {0x0000FF, P::kS, "0", 0x7F7F7F, {"127", "127", "127", "0", "0", "127", "0", "0", "0", "50"}},
        {0x8D008D, P::kK, "100", 0x000000, {"0", "0", "0", "0", "0", "0", "0", "100", "0", "100"}},
        {0x8D008D, P::kC, "50", 0x8C0046, {"70", "0", "140", "191", "255", "70", "50", "100", "0", "45"}},
        {0x8D008D, P::kG, "a-", 0x8D008D, {"141", "0", "141", "212", "255", "70", "0", "100", "0", "45"}},
    };
    for (const auto& c : cases) {
        picker->SetCProperty(P::idColorSelect, c.start);
        // The spy is made anew after the start colour is set, so its count covers this row's
        // typing and focus change only.
        QSignalSpy changed(picker, &TMyColorBoxEdited::colorChanged);
        Type(c.box, c.typed);
        EXPECT_EQ(picker->ColorSelect(), c.color) << "typed " << c.typed << " in box " << c.box;
        EXPECT_EQ(Texts(), Join(c.boxes)) << "typed " << c.typed << " in box " << c.box;
        EXPECT_EQ(changed.count(), 0) << "keys alone fire nothing";
        // Leaving the box announces a changed colour once.
        picker->setFocus();
        // The text "a-" reads as 0, which green already was, so leaving that box must stay silent.
        ASSERT_EQ(changed.count(), c.color != c.start ? 1 : 0) << "typed " << c.typed;
        if (changed.count()) EXPECT_EQ(changed.at(0).at(0).value<TColor>(), c.color);
    }
}

TEST_F(ColorPicker, GreyWhateverTheHueOnceSaturationIsZero) {
    picker->SetCProperty(P::idColorSelect, 0x0000FF);
    Type(P::kS, "0");
    for (const char* hue : {"40", "200", "255"}) {
        Type(P::kH, hue);
        // The grey comes from the lightness box, which still says 127 = 0x7F. Typing a hue leaves
        // the saturation box at 0, so the colour cannot come back.
        EXPECT_EQ(picker->ColorSelect(), 0x7F7F7Fu) << "hue " << hue;
    }
}

TEST_F(ColorPicker, TextThatIsNotAWholeNumberReadsAsZero) {
    // "12.5" in the hue box gives the colour of hue 0, keys typed one by one.
    Type(P::kH, "0");
    const TColor hueZero = picker->ColorSelect();
    picker->SetCProperty(P::idColorSelect, 0x8D008D);
    Type(P::kH, "12.5");
    EXPECT_EQ(Box(P::kH)->text(), QStringLiteral("12.5"));
    // While typing, 1 and 12 are valid hues, but "12." and "12.5" are not and read as 0. The box
    // keeps the typed text, and saturation and lightness stay put, so the end colour equals that
    // of hue 0.
    EXPECT_EQ(picker->ColorSelect(), hueZero);

    const struct {
        int box;
        const char* text;
        // The red box shows the low byte of the number: -5 gives 256 - 5 = 251. A number beyond
        // the int range gives 0, and a blank is accepted before the digits but not after them.
        // Rows with a null here have no fixed result and are only checked for agreement between
        // colour and boxes.
        const char* red;
    } pasted[] = {{P::kR, "-5", "251"}, {P::kR, "99999999999", "0"}, {P::kR, "abc", "0"}, {P::kR, "", "0"},
                  {P::kR, " 7", "7"},   {P::kR, "7 ", "0"},          {P::kH, "2000000000", nullptr},
                  {P::kL, "-2147483648", nullptr}, {P::kC, "999999", nullptr}, {P::kK, "-99999", nullptr}};
    for (const auto& p : pasted) {
        picker->SetCProperty(P::idColorSelect, 0x8D008D);
        Paste(p.box, p.text);
        if (p.red) {
            EXPECT_EQ(Box(P::kR)->text().toStdString(), p.red) << "pasted \"" << p.text << "\"";
        }
        ExpectRgbBoxesInStep();
        // However far out of range the input, the byte above blue stays clear.
        EXPECT_EQ(picker->ColorSelect() & 0xFF000000u, 0u);
    }
}

TEST_F(ColorPicker, PressInTheFieldPicksThePaintedColour) {
    QSignalSpy changed(picker, &TMyColorBoxEdited::colorChanged);
    const QPoint pt(70, 30);
    // The pixel is read before the press, so nothing the press draws can influence the expected
    // colour.
    const TColor painted = PixelOnScreen(pt);
    QTest::mousePress(picker, Qt::LeftButton, {}, pt);
    EXPECT_EQ(picker->ColorSelect(), painted);
    EXPECT_EQ(picker->DragMode(), P::kModePicking);
    ExpectRgbBoxesInStep();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<TColor>(), painted);
    QTest::mouseMove(picker, QPoint(100, 100));  // the colour stays while the press is held
    // A move during the press announces the colour again although it is the same; after the
    // release moves are silent, so the count stays at 2.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(picker->ColorSelect(), painted);
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(picker->DragMode(), P::kModeIdle);
    QTest::mouseMove(picker, QPoint(20, 20));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(PixelOnScreen(QPoint(picker->SwatchRect().center())), painted) << "swatch shows the pick";
}

TEST_F(ColorPicker, PressInTheStripSetsTheLightness) {
    QSignalSpy changed(picker, &TMyColorBoxEdited::colorChanged);
    const QRect strip = picker->StripRect();
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(strip.center().x(), 71));  // (142 - 71) * 255 / 142
    // The exact lightness is 127.5 and the box drops the half. Hue and saturation keep their
    // starting values.
    EXPECT_EQ(Box(P::kL)->text(), QStringLiteral("127"));
    EXPECT_EQ(Box(P::kH)->text(), QStringLiteral("212"));
    EXPECT_EQ(Box(P::kS)->text(), QStringLiteral("255"));
    double h, l, s;
    const TColor c = picker->ColorSelect();
    // The results come back in the order hue, lightness, saturation. The bounds below allow for
    // the colour having been stored in whole bytes.
    P::RGBToHLS(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, h, l, s);
    EXPECT_NEAR(l, 127.5, 1.0);
    EXPECT_NEAR(h, 212, 1.5);
    ExpectRgbBoxesInStep();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ColorPicker, MarkerDragFollowsTheLightnessWithinItsRange) {
    picker->repaint();  // places the marker
    // The rectangle is read after a paint because painting is what places it.
    const QRect marker = picker->MarkerRect();
    ASSERT_FALSE(marker.isEmpty());
    QSignalSpy changed(picker, &TMyColorBoxEdited::colorChanged);
    QTest::mousePress(picker, Qt::LeftButton, {}, marker.center());
    EXPECT_EQ(picker->DragMode(), P::kModeMarker);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<TColor>(), 0x8D008Du) << "the press itself keeps the colour";
    // Above the strip the lightness stops at 255, and at 400, below it, at 0; the drag goes on in
    // both cases.
    QTest::mouseMove(picker, QPoint(marker.center().x(), -40));
    EXPECT_EQ(picker->ColorSelect(), 0xFFFFFFu);
    EXPECT_EQ(Box(P::kL)->text(), QStringLiteral("255"));
    EXPECT_EQ(picker->DragMode(), P::kModeMarker);
    QTest::mouseMove(picker, QPoint(marker.center().x(), 400));
    EXPECT_EQ(picker->ColorSelect(), 0x000000u);
    EXPECT_EQ(Box(P::kL)->text(), QStringLiteral("0"));
    // Black has no hue of its own and would read as 0 if converted back. The drag keeps 212, so
    // the hue is not lost at the end of the strip.
    EXPECT_EQ(Box(P::kH)->text(), QStringLiteral("212"));
    // One signal for the press and one for each of the two moves.
    EXPECT_EQ(changed.count(), 3);
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(marker.center().x(), 400));
    EXPECT_EQ(picker->DragMode(), P::kModeIdle);
}

TEST_F(ColorPicker, PressesOutsideFieldAndStripPickNothing) {
    QSignalSpy changed(picker, &TMyColorBoxEdited::colorChanged);
    QSignalSpy pressed(picker, &TMyColorBoxEdited::mousePressed);
    // The points lie in the swatch, below the field, and in the gap between field and strip. The
    // press is still announced through mousePressed, but no colour is.
    for (QPoint pt : {picker->SwatchRect().center(), QPoint(100, 200), QPoint(146, 10)}) {
        QTest::mouseClick(picker, Qt::LeftButton, {}, pt);
        EXPECT_EQ(picker->DragMode(), P::kModeIdle);
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(pressed.count(), 3);
    EXPECT_EQ(picker->ColorSelect(), 0x8D008Du);
}

TEST_F(ColorPicker, LayoutOfFieldStripSwatchAndBoxes) {
    const struct {
        int w, h;
        QRect field, strip, swatch;
    } cases[] = {
        {238, 238, QRect(0, 0, 142, 142), QRect(153, 0, 23, 142), QRect(187, 0, 51, 142)},
        // 0.6 x 200 is just under 120 in the extended arithmetic of the original
        {300, 200, QRect(0, 0, 179, 119), QRect(194, 0, 30, 119), QRect(239, 0, 61, 119)},
    };
    for (const auto& c : cases) {
        picker->resize(c.w, c.h);
        EXPECT_EQ(picker->FieldRect(), c.field) << c.w << "x" << c.h;
        EXPECT_EQ(picker->StripRect(), c.strip) << c.w << "x" << c.h;
        EXPECT_EQ(picker->SwatchRect(), c.swatch) << c.w << "x" << c.h;
    }
    picker->resize(238, 238);
    const int y0 = Box(P::kR)->y();
    const int boxHeight = Box(P::kR)->height();
    // The centre of the first row lies 16 below the field. The box height is measured, not
    // assumed, as it can vary with the font.
    EXPECT_EQ(y0, 142 + 16 - boxHeight / 2);
    const struct {
        int box, x, y;
    } boxes[] = {{P::kR, 39, 0},  {P::kG, 39, 32},  {P::kB, 39, 64},  {P::kH, 118, 0},  {P::kS, 118, 32},
                 {P::kL, 118, 64}, {P::kC, 197, 0}, {P::kM, 197, 21}, {P::kY, 197, 42}, {P::kK, 197, 64}};
    for (const auto& b : boxes) {
        EXPECT_EQ(Box(b.box)->pos(), QPoint(b.x, y0 + b.y)) << "box " << b.box;
        EXPECT_EQ(picker->LabelPosition(b.box), QPoint(b.x, y0 + b.y));
    }
}

TEST_F(ColorPicker, KeysStayInThePickerAndEnterLeavesABox) {
    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    EXPECT_TRUE(packuibars::ControlHasKeyFocus());
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_A}) QTest::keyClick(picker, key);
    // Arrows and letters are kept even where the picker has no use for them, so the window does
    // not act on them; Escape is let through.
    EXPECT_TRUE(host.keys.isEmpty());
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_EQ(host.keys, QList<int>{Qt::Key_Escape});

    picker->SetCProperty(P::idColorEditBox, 0x00FFFF);
    Box(P::kG)->setFocus();
    EXPECT_TRUE(packuibars::ControlHasKeyFocus());
    EXPECT_EQ(Box(P::kG)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(Box(P::kR)->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0)) << "taken at the next focus loss";
    // Return moves the focus to the picker, and that focus loss is when the box takes the new
    // background. 0x00FFFF has red in the low byte, so it becomes yellow.
    QTest::keyClick(Box(P::kG), Qt::Key_Return);
    EXPECT_TRUE(picker->hasFocus());
    EXPECT_EQ(Box(P::kG)->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));
}

TEST_F(ColorPicker, TinySizesNeverBreakPaintingOrPicking) {
    // A side of 0 or 1 leaves field and strip with little or no extent, which the pointer
    // arithmetic must survive. Apart from the image size the check is simply that nothing crashes.
    for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 40), QSize(40, 3)}) {
        picker->resize(size);
        picker->repaint();
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(0, 0));
        QTest::mouseMove(picker, QPoint(1, 1));
        // An empty size has no image to measure.
        if (!size.isEmpty()) {
            EXPECT_EQ(controlstest::Render(*picker).size(), size);
        }
    }
}

TEST(ColorConversions, RoundTripsAndTheirEdges) {
    using P = TMyColorBoxEdited;
    double r, g, b, h, l, s, c, m, y, k;
    P::HLSToRGB(0, 127, 255, r, g, b);
    // At full saturation the largest channel is twice the lightness, 2 * 127 = 254 or 0xFE, the
    // same result as typing hue 0 on pure red.
    EXPECT_EQ(P::PackChannels(r, g, b), 0x0000FEu);
    P::HLSToRGB(100, 200, 0.1, r, g, b);  // below 0.001 of saturation: grey of the lightness
    EXPECT_DOUBLE_EQ(r, 200);
    EXPECT_DOUBLE_EQ(b, 200);
    // Here the order is hue, saturation, value, unlike RGBToHLS, so l receives the value.
    P::RGBToHSV(255, 0, 0, h, s, l);
    EXPECT_DOUBLE_EQ(h, 0);
    EXPECT_DOUBLE_EQ(s, 255);
    EXPECT_DOUBLE_EQ(l, 255);
    P::RGBToHSV(0, 0, 255, h, s, l);
    // Blue lies at 240 degrees, 240 * 255 / 360 = 170.
    EXPECT_DOUBLE_EQ(h, 170);
    P::RGBToHSV(0, 0, 0, h, s, l);
    // Black has a largest channel of 0, so the saturation cannot come from a division by it and is
    // set to 0.
    EXPECT_DOUBLE_EQ(s, 0);
    for (TColor col : {0x000000u, 0xFFFFFFu, 0x123456u, 0x8D008Du, 0x00FF80u, 0x010203u}) {
        P::RGBToCMYK(col & 0xFF, (col >> 8) & 0xFF, (col >> 16) & 0xFF, c, m, y, k);
        P::CMYKToRGB(static_cast<int>(c), static_cast<int>(m), static_cast<int>(y), static_cast<int>(k), r, g, b);
        const TColor back = P::PackChannels(r, g, b);
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((col >> shift) & 0xFF), z = static_cast<int>((back >> shift) & 0xFF);
            // One percent of 255 is 2.55, hence the tolerance of 3.
            EXPECT_NEAR(a, z, 3) << std::hex << col;  // whole percents lose a little
        }
    }
    // Channels wrap to a byte: 300 gives 44 and -1 gives 255. A value no int can hold gives 0.
    EXPECT_EQ(P::PackChannels(300, -1, 1e30), 44u | 0xFFu << 8);
    // The fallback of 9 differs from the parsed results, so a rejected text is easy to see. The
    // int minimum and a plus sign are accepted; one past the maximum and a decimal point are not.
    EXPECT_EQ(P::StrToIntDef(QStringLiteral("-2147483648"), 9), -2147483647 - 1);
    EXPECT_EQ(P::StrToIntDef(QStringLiteral("2147483648"), 9), 9);
    EXPECT_EQ(P::StrToIntDef(QStringLiteral("+12"), 9), 12);
    EXPECT_EQ(P::StrToIntDef(QStringLiteral("1.0"), 9), 9);
    const RGBQUAD q = P::ColorToRGBQUAD(0x112233);
    // The low byte 0x33 is red and the high byte 0x11 is blue, so the fields are assigned by name
    // and not by copying the number.
    EXPECT_EQ(q.rgbRed, 0x33);
    EXPECT_EQ(q.rgbGreen, 0x22);
    EXPECT_EQ(q.rgbBlue, 0x11);
}

}  // namespace
