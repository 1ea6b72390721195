// The drawing section of the tool options panel: the tool a brush choice selects
// over the options, what it sends, the sliders, the previews, the options'
// rules, the colour and its tabs, and the captions of its components.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/window/CaptionTable.h"
#include "app/common/ClickLabel.h"
#include "app/panels/FrameRight.h"
#include "app/window/ToolTable.h"
#include "controls/Mycolorboxedited.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "services/Language.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/CaptionWalk.h"

namespace apptest {
namespace {

constexpr int kDim = 0x60003, kColour = 0x60004, kAlpha = 0x60005, kHalftonePicture = 0x35006;

class DrawingSection : public AppTest {
protected:
    DrawingSection() : m(MakeMain()), panel(*m->frameRightMain) {
        m->mnuLinguaIngleseClick();
        m->show();
        panel.SetToolMode(1);
        QApplication::processEvents();
    }

    // A project of one layer of the given kind on the real engine.
    void MakeDocument(int16_t kind = 1) {
        int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        g_Engine->GetCurrentLayer()->kind = kind;
        m->hasDocument = 1;
        m->sent.clear();
    }

    std::vector<const SentCommand*> All(int code) const {
        std::vector<const SentCommand*> out;
        for (const SentCommand& c : m->sent)
            if (c.code == code) out.push_back(&c);
        return out;
    }
    const SentCommand* Last(int code) const {
        const auto all = All(code);
        return all.empty() ? nullptr : all.back();
    }

    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
    QColor PreviewAt(int x, int y) const { return panel.imgBrush->pixmap().toImage().pixelColor(x, y); }

    std::unique_ptr<TestMain> m;
    TframeRight& panel;
};

// The tool of a brush choice over the options, the filter brush and a halftone layer.
TEST_F(DrawingSection, ABrushChoiceSelectsTheToolOfTheOptions) {
    struct Case {
        const char* what;
        bool eraser, lines, clone, alpha, cutout, filterBrush;
        int16_t kind;
        int tool;
    } cases[] = {
        {"plain", false, false, false, false, false, false, 1, 110},
        {"lines", false, true, false, false, false, false, 1, 111},
        {"eraser", true, false, false, false, false, false, 1, 150},
        {"eraser lines", true, true, false, false, false, false, 1, 151},
        {"clone", false, false, true, false, false, false, 1, 160},
        {"clone lines", false, true, true, false, false, false, 1, 161},
        {"clone lines eraser", true, true, true, false, false, false, 1, 151},
        {"alpha", false, false, false, true, false, false, 1, 140},
        {"alpha lines", false, true, false, true, false, false, 1, 141},
        {"cut-out", false, true, false, false, true, false, 1, 140},
        {"filter brush", false, false, false, false, false, true, 1, 130},
        {"filter brush lines", false, true, false, false, false, true, 1, 131},
        {"filter brush eraser", true, true, false, false, false, true, 1, 151},
        {"filter brush alpha", false, true, false, true, false, true, 1, 140},
        {"halftone eraser", true, true, false, false, false, false, 2, 110},
        {"halftone alpha", false, false, false, true, false, false, 2, 110},
    };
    MakeDocument();
    for (const Case& c : cases) {
        g_Engine->GetCurrentLayer()->kind = c.kind;
        g_Engine->GetCurrentLayer()->filterBrush.reset(c.filterBrush ? new CSurfaceData(8, 8, 4) : nullptr);
        panel.brushFromImage = c.filterBrush ? 1 : 0;
        panel.toolbutEraser->setChecked(c.eraser);
        panel.toolbutLinee->setChecked(c.lines);
        panel.toolbutDisegnaClone->setChecked(c.clone);
        panel.toolbutDisegnaAlpha->setEnabled(true);
        panel.toolbutDisegnaAlpha->setChecked(c.alpha);
        panel.toolbutScontorno->setChecked(c.cutout);
        panel.toolbutLockAlpha->setChecked(c.kind == 2);
        m->SetTool(0);
        m->sent.clear();
        Click(panel.brushShapes[4]);  // the pen
        EXPECT_EQ(m->GetTool(), c.tool) << c.what;
        // Alpha painting is off while the eraser or the clone is on.
        EXPECT_EQ(panel.toolbutDisegnaAlpha->isEnabled(), !c.eraser && !c.clone) << c.what;
        EXPECT_EQ(panel.cbCloneFix->isVisible(), c.clone) << c.what;
        EXPECT_EQ(panel.cbCloneLayer->isVisible(), c.clone) << c.what;
        if (c.kind == 2) {
            // A halftone screen takes no locked alpha and no alpha painting.
            EXPECT_FALSE(panel.toolbutLockAlpha->isChecked()) << c.what;
            for (const SentCommand* d : All(kDim)) EXPECT_EQ(d->ints[7], 0) << c.what;
            EXPECT_FALSE(panel.toolbutDisegnaAlpha->isChecked()) << c.what;
            EXPECT_TRUE(m->WasSent(kHalftonePicture)) << c.what;
        }
        if (c.kind == 2 && c.eraser) {
            EXPECT_EQ(panel.brushColour, 0xFF000000u) << c.what;
            ASSERT_NE(Last(kColour), nullptr);
            const std::vector<int>& ints = Last(kColour)->ints;
            EXPECT_EQ(std::vector<int>(ints.begin() + 1, ints.end()), (std::vector<int>{0, 0, 0, 255})) << c.what;
        }
        // A filter brush keeps the image; without one the picker's colour is applied again.
        EXPECT_EQ(panel.brushFromImage, c.filterBrush ? 1 : 0) << c.what;
    }
}

// The brush of the shape, the nine arguments, the highlight, the kept choice.
TEST_F(DrawingSection, TheFlatBrushSendsItsEngineBrushAndSelectsTheColourBrush) {
    QImage normal(306, 88, QImage::Format_RGB32), selected(306, 88, QImage::Format_RGB32);
    normal.fill(QColor(10, 10, 10));
    selected.fill(QColor(250, 250, 250));
    panel.toolPictures[0] = normal;
    panel.toolPictures[1] = selected;
    MakeDocument();
    TframeRight::TBrushShape* line = panel.brushShapes[6];
    ASSERT_EQ(line->objectName(), "shapeBrushLine");
    Click(line);
    const auto dims = All(kDim);
    ASSERT_FALSE(dims.empty());
    // Brush, size, opacity, edge, 0, 0, area, locked alpha, tolerance.
    for (const SentCommand* d : dims) EXPECT_EQ(d->ints, (std::vector<int>{7, 50, 100, 0, 0, 0, 0, 0, 10}));
    EXPECT_EQ(m->GetTool(), ToolBrush);
    EXPECT_EQ(panel.selectedBrush, 6);
    EXPECT_EQ(panel.brushIndex, 7);
    // Only the flat brush's place (171 to 204 in the section, the strip from 2) is highlighted.
    const QImage strip = panel.imgTools->pixmap().toImage();
    EXPECT_EQ(strip.pixelColor(169, 40), QColor(250, 250, 250));
    EXPECT_EQ(strip.pixelColor(202, 40), QColor(250, 250, 250));
    EXPECT_EQ(strip.pixelColor(168, 40), QColor(10, 10, 10));
    EXPECT_EQ(strip.pixelColor(203, 40), QColor(10, 10, 10));
    // A tool outside painting takes the highlight away.
    m->SetTool(ToolHand);
    EXPECT_EQ(panel.imgTools->pixmap().toImage().pixelColor(180, 40), QColor(10, 10, 10));

    // The shape table's engine brushes, by Tag.
    const int brushes[TframeRight::kBrushShapes] = {0, 11, 10, 0, 1, 2, 7, 9, 4, 3};
    for (int tag = 0; tag < TframeRight::kBrushShapes; ++tag) {
        m->sent.clear();
        Click(panel.brushShapes[static_cast<size_t>(tag)]);
        ASSERT_NE(Last(kDim), nullptr);
        EXPECT_EQ(Last(kDim)->ints[0], brushes[tag]) << tag;
    }
}

TEST_F(DrawingSection, WithoutADocumentABrushChoiceDoesNothing) {
    m->SetTool(ToolHand);
    m->sent.clear();
    Click(panel.brushShapes[6]);
    EXPECT_TRUE(m->sent.empty());
    EXPECT_EQ(m->GetTool(), ToolHand);
    EXPECT_EQ(panel.selectedBrush, 0);
}

// The settings of the sliders and options, in their places.
TEST_F(DrawingSection, UpdateBrushDimSendsTheSlidersAndOptions) {
    panel.tbBrushSize->SetDProperty(TMyTrackBarMac::idPosition, 33);
    panel.tbBrushOpacity->SetDProperty(TMyTrackBarMac::idPosition, 40);
    panel.tbBrushTollerance->SetDProperty(TMyTrackBarMac::idPosition, 77);
    panel.brushIndex = 2;
    struct Case {
        bool area, edge, lock, cutout, alpha;
        std::vector<int> sent;
        bool tolerance;
    } cases[] = {
        {false, false, false, false, false, {2, 33, 40, 0, 0, 0, 0, 0, 77}, false},
        {true, false, true, false, false, {2, 33, 40, 0, 0, 0, 1, 1, 77}, true},
        {false, true, false, false, true, {2, 33, 40, 1, 0, 0, 0, 0, 77}, true},
        {false, false, false, true, false, {2, 33, 100, 0, 0, 0, 0, 0, 77}, true},  // cut-out: opacity 100
    };
    for (const Case& c : cases) {
        panel.toolbutAreaDetection->setChecked(c.area);
        panel.toolbutEdgeDetection->setChecked(c.edge);
        panel.toolbutLockAlpha->setChecked(c.lock);
        panel.toolbutScontorno->setChecked(c.cutout);
        panel.toolbutDisegnaAlpha->setChecked(c.alpha);
        m->sent.clear();
        panel.UpdateBrushDim();
        ASSERT_NE(Last(kDim), nullptr);
        EXPECT_EQ(Last(kDim)->ints, c.sent);
        EXPECT_EQ(panel.tbBrushTollerance->isVisible(), c.tolerance);
        EXPECT_EQ(panel.tbBrushAlpha->isVisible(), c.alpha);
    }
}

// A slider sends on release only when it moved; the alpha slider always sends the alpha.
TEST_F(DrawingSection, SlidersSendOnReleaseOnlyWhenMoved) {
    TMyTrackBarMac* size = panel.tbBrushSize;
    const QPoint thumb = size->GetSliderRect().center();
    m->sent.clear();
    QTest::mousePress(size, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(size, thumb + QPoint(6, 0));
    QTest::mouseMove(size, thumb);
    QTest::mouseRelease(size, Qt::LeftButton, {}, thumb);
    EXPECT_EQ(size->Position(), 50);
    EXPECT_FALSE(m->WasSent(kDim));

    // Without a document the engine still takes it.
    QTest::mousePress(size, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(size, thumb + QPoint(20, 0));
    QTest::mouseRelease(size, Qt::LeftButton, {}, thumb + QPoint(20, 0));
    const int moved = static_cast<int>(size->Position());
    EXPECT_GT(moved, 50);
    ASSERT_EQ(All(kDim).size(), 1u);
    EXPECT_EQ(Last(kDim)->ints[1], moved);

    panel.toolbutDisegnaAlpha->setChecked(true);
    panel.UpdateBrushDim();
    TMyTrackBarMac* alpha = panel.tbBrushAlpha;
    ASSERT_TRUE(alpha->isVisible());
    alpha->SetDProperty(TMyTrackBarMac::idPosition, 200);
    m->sent.clear();
    QTest::mouseClick(alpha, Qt::LeftButton, {}, alpha->GetSliderRect().center());
    EXPECT_FALSE(m->WasSent(kDim));
    ASSERT_NE(Last(kAlpha), nullptr);
    EXPECT_EQ(Last(kAlpha)->ints, (std::vector<int>{panel.brushIndex, 200}));
}

// The eraser preview: five columns of 61.2 pixels, green over white, then white over green.
TEST_F(DrawingSection, TheEraserAndAlphaPreviewsAreCheckerboards) {
    MakeDocument();
    ASSERT_EQ(panel.imgBrush->size(), QSize(306, 32));
    const QColor green(0, 128, 0), red(255, 0, 0), white(255, 255, 255);
    struct Case {
        QToolButton* option;
        QColor colour;
    } cases[] = {{panel.toolbutEraser, green}, {panel.toolbutDisegnaAlpha, red}};
    for (const Case& c : cases) {
        c.option->setChecked(true);
        Click(panel.brushShapes[0]);
        const int lefts[] = {0, 61, 122, 183, 244}, rights[] = {60, 121, 182, 243, 305};
        for (int i = 0; i < 5; ++i) {
            const QColor top = i % 2 == 0 ? c.colour : white, bottom = i % 2 == 0 ? white : c.colour;
            for (int x : {lefts[i], rights[i]}) {
                EXPECT_EQ(PreviewAt(x, 0), top) << "column " << i << " x " << x;
                EXPECT_EQ(PreviewAt(x, 15), top) << "column " << i << " x " << x;
                EXPECT_EQ(PreviewAt(x, 16), bottom) << "column " << i << " x " << x;
                EXPECT_EQ(PreviewAt(x, 31), bottom) << "column " << i << " x " << x;
            }
        }
        c.option->setChecked(false);
    }
    // The colour brush shows its colour again.
    Click(panel.brushShapes[0]);
    EXPECT_EQ(PreviewAt(100, 20), QColor(0, 0, 0));
}

// A filtered image as the brush: shown centred at the top on white, the brush an image brush.
TEST_F(DrawingSection, AnImageBrushShowsItsPictureCentred) {
    MakeDocument();
    QImage picture(100, 20, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    m->SetBrushImage(picture);
    EXPECT_EQ(panel.brushFromImage, 1);
    EXPECT_EQ(PreviewAt(103, 0), QColor(0, 0, 255));
    EXPECT_EQ(PreviewAt(202, 19), QColor(0, 0, 255));
    for (const QPoint white : {QPoint(102, 5), QPoint(203, 5), QPoint(150, 20)})
        EXPECT_EQ(PreviewAt(white.x(), white.y()), QColor(255, 255, 255)) << white.x() << ", " << white.y();
}

// A halftone layer shows its screen, asked for at width + 8 and height + 8.
TEST_F(DrawingSection, TheHalftoneLayerAsksForItsScreenPicture) {
    MakeDocument(2);
    m->sent.clear();
    panel.colorpickerMainColorChange(nullptr);
    ASSERT_NE(Last(kHalftonePicture), nullptr);
    EXPECT_EQ(Last(kHalftonePicture)->ints, (std::vector<int>{314, 40}));
    g_Engine->GetCurrentLayer()->kind = 1;
    m->sent.clear();
    panel.colorpickerMainColorChange(nullptr);
    EXPECT_FALSE(m->WasSent(kHalftonePicture));
}

TEST_F(DrawingSection, TheOptionsFollowTheirRules) {
    MakeDocument();
    // Cut-out with no detection presses edge detection, shows the tolerance and paints alpha 0 first.
    m->sent.clear();
    Click(panel.toolbutScontorno);
    EXPECT_TRUE(panel.toolbutEdgeDetection->isChecked());
    EXPECT_TRUE(panel.tbBrushTollerance->isVisible());
    EXPECT_EQ(m->GetTool(), ToolAlphaBrush);
    ASSERT_FALSE(m->sent.empty());
    size_t alphaAt = m->sent.size(), dimAt = m->sent.size();
    for (size_t i = 0; i < m->sent.size(); ++i) {
        if (m->sent[i].code == kAlpha && alphaAt == m->sent.size()) alphaAt = i;
        if (m->sent[i].code == kDim && dimAt == m->sent.size() && alphaAt < i) dimAt = i;
    }
    ASSERT_LT(alphaAt, m->sent.size());
    EXPECT_EQ(m->sent[alphaAt].ints, (std::vector<int>{0, 0}));
    EXPECT_LT(alphaAt, dimAt);
    EXPECT_EQ(Last(kDim)->ints[2], 100);  // opacity
    Click(panel.toolbutScontorno);
    EXPECT_EQ(m->GetTool(), ToolBrush);

    // The detections exclude each other.
    Click(panel.toolbutAreaDetection);
    EXPECT_TRUE(panel.toolbutAreaDetection->isChecked());
    EXPECT_FALSE(panel.toolbutEdgeDetection->isChecked());
    Click(panel.toolbutEdgeDetection);
    EXPECT_FALSE(panel.toolbutAreaDetection->isChecked());
    Click(panel.toolbutEdgeDetection);
    EXPECT_FALSE(panel.tbBrushTollerance->isVisible());

    // Locked alpha and alpha painting exclude each other; alpha painting shows its slider.
    Click(panel.toolbutDisegnaAlpha);
    EXPECT_TRUE(panel.tbBrushAlpha->isVisible());
    EXPECT_EQ(m->GetTool(), ToolAlphaBrush);
    Click(panel.toolbutLockAlpha);
    EXPECT_FALSE(panel.toolbutDisegnaAlpha->isChecked());
    EXPECT_FALSE(panel.tbBrushAlpha->isVisible());
    EXPECT_EQ(Last(kDim)->ints[7], 1);
    Click(panel.toolbutDisegnaAlpha);
    EXPECT_FALSE(panel.toolbutLockAlpha->isChecked());
    // The clone releases alpha painting.
    Click(panel.toolbutDisegnaClone);
    EXPECT_FALSE(panel.toolbutDisegnaAlpha->isChecked());
    EXPECT_EQ(m->GetTool(), ToolClone);
    m->cloneFixedStart = {5, 6};
    panel.cbCloneFix->click();
    EXPECT_EQ(m->cloneFixedStart.x, -1);
    EXPECT_EQ(m->cloneFixedStart.y, -1);
    // The eyedropper.
    Click(panel.toolbutSucchino);
    EXPECT_EQ(m->GetTool(), ToolColorPicker);
}

// The picker's colour as blue, green, red, 255; a system colour is resolved first.
TEST_F(DrawingSection, ThePickerSetsTheBrushColour) {
    MakeDocument();
    panel.SetBrushFromImage(1);
    m->sent.clear();
    QTest::mouseClick(panel.colorpickerMain, Qt::LeftButton, {}, QPoint(4, 4));  // red, near full saturation
    ASSERT_NE(Last(kColour), nullptr);
    const std::vector<int>& sent = Last(kColour)->ints;
    EXPECT_LT(sent[1], 40);  // blue
    EXPECT_LT(sent[2], 40);  // green
    EXPECT_GT(sent[3], 220);  // red
    EXPECT_EQ(sent[4], 255);
    EXPECT_EQ(panel.brushFromImage, 0);
    EXPECT_EQ(PreviewAt(10, 10).red(), sent[3]);

    panel.colorpickerMain->SetCProperty(TMyColorBoxEdited::idColorSelect, 0x8000000Fu);  // the button face
    panel.colorpickerMainColorChange(nullptr);
    const std::array<uint8_t, 4> face = ColorToRGBA(static_cast<int32_t>(0x8000000Fu));
    EXPECT_EQ(Last(kColour)->ints, (std::vector<int>{panel.brushIndex, face[0], face[1], face[2], 255}));
}

// A colour typed into any column of the picker reaches the brush on Enter and on
// leaving the box, as a picked one does; a key alone sends nothing yet.
TEST_F(DrawingSection, ATypedColourReachesTheBrush) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> typed;  // box, text
        bool byEnter;
        int blue, green, red;  // the brush colour sent, within 3
    } cases[] = {
        {"rgb by enter", {{TMyColorBoxEdited::kR, "200"}, {TMyColorBoxEdited::kG, "10"}, {TMyColorBoxEdited::kB, "30"}},
         true, 30, 10, 200},
        {"rgb by leaving", {{TMyColorBoxEdited::kG, "120"}}, false, 0, 120, 0},
        {"cmyk", {{TMyColorBoxEdited::kK, "0"}, {TMyColorBoxEdited::kC, "100"}}, true, 255, 255, 0},
    };
    MakeDocument();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel.colorpickerMain->SetCProperty(TMyColorBoxEdited::idColorSelect, 0);
        m->sent.clear();
        for (const auto& [box, text] : c.typed) {
            QLineEdit* edit = panel.colorpickerMain->EditBoxAt(box);
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        QLineEdit* last = panel.colorpickerMain->EditBoxAt(c.typed.back().first);
        if (c.byEnter) {
            QTest::keyClick(last, Qt::Key_Return);
        } else {
            EXPECT_EQ(Last(kColour), nullptr);
            panel.colorpickerMain->EditBoxAt(TMyColorBoxEdited::kY)->setFocus(Qt::OtherFocusReason);
        }
        QApplication::processEvents();
        ASSERT_NE(Last(kColour), nullptr);
        const std::vector<int>& sent = Last(kColour)->ints;
        EXPECT_NEAR(sent[1], c.blue, 3);
        EXPECT_NEAR(sent[2], c.green, 3);
        EXPECT_NEAR(sent[3], c.red, 3);
        EXPECT_EQ(PreviewAt(10, 10).red(), sent[3]);
    }
}

TEST_F(DrawingSection, TheColourTabsSwapTheirPlaces) {
    EXPECT_TRUE(panel.colorpickerMain->isVisible());
    EXPECT_EQ(panel.butColorPicker->y(), 344);
    EXPECT_EQ(panel.butColorLayer->y(), 340);
    EXPECT_TRUE(panel.butColorLayer->isHidden());
    panel.butColorPickerClick(panel.butColorLayer);
    EXPECT_FALSE(panel.colorpickerMain->isVisible());
    EXPECT_EQ(panel.butColorPicker->y(), 340);
    EXPECT_EQ(panel.butColorLayer->y(), 344);
    // The marks: the chosen one on the layer tab now.
    const QImage layerTab = panel.butColorLayer->pixmap().toImage();
    const QImage pickerTab = panel.butColorPicker->pixmap().toImage();
    EXPECT_NE(layerTab.copy(116, 0, 24, 24), pickerTab.copy(116, 0, 24, 24));
    Click(panel.butColorPicker);
    EXPECT_TRUE(panel.colorpickerMain->isVisible());
    EXPECT_EQ(panel.butColorPicker->y(), 344);
}

// The section's components carry their names, so the caption table gives them texts 5500 to 5561.
TEST_F(DrawingSection, TheCaptionTableReachesEveryComponent) {
    const CaptionWalk walk = WalkCaptions(*m, "frameRightMain");
    EXPECT_TRUE(walk.notFound.empty());
    std::vector<std::string> ours;
    for (const CaptionRow& row : CaptionTable())
        if (row.window == "frameRightMain" && row.id >= 5500 && row.id <= 5561) ours.push_back(row.component);
    EXPECT_EQ(ours.size(), 27u);
    for (const std::string& name : walk.missing)
        for (const std::string& mine : ours) EXPECT_NE(name, "frameRightMain." + mine);
    const CLanguage& lang = *g_Engine->GetLanguage();
    EXPECT_EQ(panel.brushShapes[6]->toolTip().toStdString(), lang.GetString(5506));
    EXPECT_EQ(panel.toolbutScontorno->toolTip().toStdString(), lang.GetString(5528));
    EXPECT_EQ(panel.tbBrushAlpha->Label().toStdString(), lang.GetString(5543));
    EXPECT_EQ(panel.cbCloneLayer->text().toStdString(), lang.GetString(5561));
    EXPECT_EQ(panel.butColorLayer->toolTip().toStdString(), lang.GetString(5551));
    // The hint line shows a shape's hint.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel.brushShapes[9], &enter);
    EXPECT_EQ(panel.lblComment->text().toStdString(), lang.GetString(5509));
}

}  // namespace
}  // namespace apptest
