/*
 * Drives the paper, halftone and mask sections of the right panel by mouse clicks on an opened
 * photograph, and judges each step by the canvas, the layer records or raw surface bytes. The
 * fixture opens the picture and wraps clicks so that pending work is settled before the next
 * check. Image grabs are taken in pairs around a step, so a section has to be open before the
 * first grab of a pair. The halftone test also keeps layer pointers across steps and uses them to
 * find rows in the left panel.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGroupBox>
#include <QTest>
#include <QToolButton>

#include "app/window/CaptionTable.h"
#include "app/common/ClickLabel.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/window/ToolTable.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/HalftoneRecord.h"
#include "surface/Surface.h"
#include "tests/app/support/CaptionWalk.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

// RGB32 has no alpha of its own, so comparing two grabs compares colours only.
QImage Canvas(TfrmMain& m) { return m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32); }

long DifferingPixels(const QImage& a, const QImage& b) {
    // Images of different sizes have no matching pixels, so the whole first image counts as
    // changed: 400 by 300 gives 120000.
    if (a.size() != b.size()) return a.width() * a.height();
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Copies row by row through RowPtr, so the result holds pixel bytes only, whatever the spacing of
// rows in memory. Equality covers every channel: 400 by 300 at 4 bytes per pixel compares 480000
// bytes.
std::string PixelsOf(const s_MireloLayer* layer) {
    const CSurfaceData& d = *layer->surface->GetData();
    std::string bytes;
    for (int y = 0; y < d.GetHeight(); ++y)
        bytes.append(reinterpret_cast<const char*>(d.RowPtr(y)), static_cast<size_t>(d.GetWidth()) * d.GetBytesPerPixel());
    return bytes;
}

// A slot may still hold a layer pointer while its picture is hidden, so both are checked. Returns
// -1 when no shown row has the layer; callers must test for that before indexing.
int RowOf(const TframeLeft& panel, const s_MireloLayer* layer) {
    for (int i = 0; i < TframeLeft::kRows; ++i) {
        const auto& row = panel.rows[static_cast<size_t>(i)];
        if (row.layer == layer && !row.imgDocument->isHidden()) return i;
    }
    return -1;
}

class SurfaceSession : public Session {
protected:
    // Start-up has to finish before the menus are used, and English is chosen because later steps
    // find menu items by their English text.
    void OpenPhotograph() {
        FinishStartUp();
        Main().mnuLinguaIngleseClick();
        OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
        ASSERT_EQ(g_Engine->HasDocument(), 1);
        Settle();
    }
    void ClickRow(const s_MireloLayer* layer) {
        TframeLeft& panel = *Main().frameLeftMain;
        const int row = RowOf(panel, layer);
        // A failed ASSERT leaves only this helper, not the calling test, so a caller that depends
        // on the selection checks the current layer itself.
        ASSERT_GE(row, 0);
        QTest::mouseClick(panel.rows[static_cast<size_t>(row)].imgDocument, Qt::LeftButton);
        Settle();
    }
    // Presses 8 pixels in from the top left corner instead of the centre, then lets the resulting
    // events run.
    void Click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
        Settle();
    }
    TframeRight& Panel() { return *Main().frameRightMain; }
    // The sections' components carry their catalogue texts.
    void ExpectCaptions() {
        // The walk reports problem captions as full component paths in two lists; each name below
        // must appear in neither. Two texts are then compared with the catalogue itself, one
        // tooltip and one track bar label.
        const apptest::CaptionWalk walk = apptest::WalkCaptions(Main(), "frameRightMain");
        for (const char* name :
             {"imgPaperNone", "tbPaperOpacity", "tbPaperSize", "shapeRetiniColor", "tbRetiniSize", "toolbutLayerNuovo",
              "toolbutLayerInsert", "toolbutLayerFissa", "toolbutMask_Delete", "toolbutMask_All", "toolbutMask_Invert",
              "toolbutMask_Blur", "toolbutMask_WandSub", "toolbutMask_WandAdd", "toolbutMask_ColorSub",
              "toolbutMask_ColorAdd", "tbAlphaTollerance"}) {
            const std::string where = std::string("frameRightMain.") + name;
            EXPECT_EQ(std::count(walk.missing.begin(), walk.missing.end(), where), 0) << where;
            EXPECT_EQ(std::count(walk.notFound.begin(), walk.notFound.end(), where), 0) << where;
        }
        const CLanguage& language = *g_Engine->GetLanguage();
        EXPECT_EQ(Panel().toolbutMask_All->toolTip(), CatalogueText(language, 5901));
        EXPECT_EQ(Panel().tbAlphaTollerance->Label(), CatalogueText(language, 5910));
    }
};

// The sections carry their captions. The paper mode's first section: a paper
// texture changes the composed view, and no paper gives back the view of
// before, pixel for pixel.
TEST_F(SurfaceSession, APaperChangesTheViewAndNoPaperRestoresIt) {
    OpenPhotograph();
    ExpectCaptions();
    TfrmMain& m = Main();
    Click(Panel().toolbutMotivi);
    // A section counts as open when its box has the full height stored for it in the sections
    // table.
    ASSERT_EQ(Panel().gbPaper->height(), Panel().sections[6].height) << "the paper section is open";
    ASSERT_TRUE(Panel().imgPaper[4]->isVisible());
    const QImage before = Canvas(m);

    Click(Panel().imgPaper[4]);
    ASSERT_NE(g_Engine->m_Project.paper, nullptr) << "paper/t_001.j__ was read";
    const QImage papered = Canvas(m);
    // Asks for more than a tenth of the canvas, so a few stray pixels cannot pass: a 600 by 400
    // canvas needs over 24000.
    EXPECT_GT(DifferingPixels(before, papered), before.width() * before.height() / 10);
    SaveScreenshot(m.grab().toImage(), "paper_section.png");

    Click(Panel().imgPaperNone);
    EXPECT_EQ(g_Engine->m_Project.paper, nullptr);
    EXPECT_EQ(DifferingPixels(before, Canvas(m)), 0);
}

// Tile 20 on the photograph's layer adds a halftone layer that the layers panel
// lists and the view shows; the layers' rows read its colour back into the
// section; invert of the photograph's mask and undo leave its pixels as before.
TEST_F(SurfaceSession, HalftoneTileColourAndMaskInvertWithUndo) {
    OpenPhotograph();
    TfrmMain& m = Main();
    // Kept because adding a halftone makes the new layer current.
    s_MireloLayer* photo = g_Engine->GetCurrentLayer();
    ASSERT_NE(photo, nullptr);
    Click(Panel().toolbutMotivi);
    Click(Panel().stRetini);
    ASSERT_EQ(Panel().gbRetini->height(), Panel().sections[12].height) << "the halftone section is open";
    const QImage before = Canvas(m);

    // The tiles are indexed from 0, so index 19 is tile 20 and loads ret_020.
    Click(Panel().imgRetini[19]);
    ASSERT_EQ(g_Engine->GetLayerCount(), 2);
    s_MireloLayer* screen = g_Engine->GetCurrentLayer();
    ASSERT_NE(screen, photo);
    ASSERT_EQ(screen->kind, kLayerRetino);
    ASSERT_NE(screen->halftone->pattern, nullptr) << "retini/ret_020.pnx was read";
    EXPECT_GE(RowOf(*m.frameLeftMain, screen), 0) << "the panel lists the new layer";
    EXPECT_EQ(DifferingPixels(before, Canvas(m)), 0) << "no screen before its area is painted";
    // A wide brush stroke across the middle paints where the screen shows.
    int dim[9] = {0, 60, 100, 0, 0, 0, 0, 0, 0};
    // The command receives addresses, so the nine values need variables that live through the
    // call.
    g_Engine->Command(0x60003, "commandSetBrushDim", &dim[0], &dim[1], &dim[2], &dim[3], &dim[4], &dim[5], &dim[6],
                      &dim[7], &dim[8]);
    m.SetTool(ToolBrush);
    // Maps document to widget coordinates by scaling first, then taking off the scrolled origin.
    // At zoom 0.5 with left at -10, document x 40 lands on 40 * 0.5 + 10 = 30.
    const auto canvas = [&](int x, int y) {
        return QPoint(static_cast<int>(x * m.zoom - m.visibleRect.left), static_cast<int>(y * m.zoom - m.visibleRect.top));
    };
    QTest::mouseMove(m.imgMain, canvas(40, 150));
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, canvas(40, 150));
    // Moves in steps of 20 document pixels, so the stroke arrives as a series of drag events and
    // not as one jump.
    for (int x = 60; x <= 360; x += 20) QTest::mouseMove(m.imgMain, canvas(x, 150));
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, canvas(360, 150));
    Settle();
    const QImage screened = Canvas(m);
    long darker = 0, band = 0;
    // Samples lie within the stroke's ends at 40 and 360: x from 60 to 340 in steps of 2 gives
    // 141. A sample is darker only if its grey fell by more than 40.
    for (int x = 60; x <= 340; x += 2) {
        const QPoint at = canvas(x, 150);
        const QRgb was = before.pixel(at), now = screened.pixel(at);
        ++band;
        darker += qGray(now) + 40 < qGray(was) ? 1 : 0;
    }
    // A screen leaves gaps between its dots, so a small share is enough: 141 / 8 is 17, hence at
    // least 18 darker samples.
    EXPECT_GT(darker, band / 8) << "the view shows the screen's dots along the stroke";
    const QPoint away = canvas(200, 20);
    EXPECT_EQ(screened.pixel(away), before.pixel(away)) << "and nothing away from it";
    SaveScreenshot(m.grab().toImage(), "halftone_section.png");

    // A red screen through the colour dialog.
    dialogs.colours.push_back(0x0000C0u);
    Click(Panel().shapeRetiniColor);
    // Red is the low byte of the dialog's value but index 2 in the record, so 0x0000C0 must arrive
    // as colour[2]. Swapped channels would put it in colour[0].
    EXPECT_EQ(screen->halftone->colour[2], 0xC0);
    EXPECT_EQ(screen->halftone->colour[0], 0);

    // A second, black screen over the photograph; the rows read back each one's colour.
    ClickRow(photo);
    // With the photograph current again, this click adds a third layer and leaves the red screen's
    // record alone.
    Click(Panel().imgRetini[4]);
    ASSERT_EQ(g_Engine->GetLayerCount(), 3);
    s_MireloLayer* black = g_Engine->GetCurrentLayer();
    ASSERT_EQ(black->kind, kLayerRetino);
    const auto shown = [this] { return Panel().shapeRetiniColor->palette().color(QPalette::Window); };
    // Passing through the photograph makes the next click a real change of layer. The two screens
    // differ in colour, so a swatch that stayed the same would fail one of the checks.
    ClickRow(photo);
    ClickRow(screen);
    EXPECT_EQ(shown(), QColor(0xC0, 0, 0));
    ClickRow(black);
    EXPECT_EQ(shown(), QColor(Qt::black));

    // The mask section: invert, then undo.
    ClickRow(photo);
    ASSERT_EQ(g_Engine->GetCurrentLayer(), photo);
    Click(Panel().toolbutLayer);
    Click(Panel().stScontorno);
    ASSERT_EQ(Panel().gbScontorno->height(), Panel().sections[8].height) << "the mask section is open";
    ASSERT_TRUE(Panel().toolbutMask_Invert->isVisible());
    const std::string pixels = PixelsOf(photo);
    Click(Panel().toolbutMask_Invert);
    // Proves that the invert did something; without it the comparison after undo would pass even
    // if neither step had any effect.
    EXPECT_NE(PixelsOf(photo), pixels);
    TriggerMenu("Edit", "Undo");
    EXPECT_EQ(PixelsOf(photo), pixels);
}

}  // namespace
}  // namespace e2e
