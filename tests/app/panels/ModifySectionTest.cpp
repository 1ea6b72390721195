// The modify section of the tool options panel: what each operation sends to
// the engine in project and layer mode, the sizes it shows and the typing rules.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// The page and layer buttons choose the target of an operation. Commands for the project are
// 0x50000 plus a number and those for the layer 0x1500 plus the same number, so resize is 0x50005
// or 0x1505.
class ModifySection : public AppTest {
protected:
    ModifySection() : m(MakeMain()), panel(*m->frameRightMain) {
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
    }

    void MakeDocument(int w, int h, int dpi, uint8_t unit) {
        int bleed = 0, pages = 1;
        // Command returns a pointer to its result, and 1 means the project was made. A failed
        // ASSERT leaves only this helper, so the calling test goes on.
        ASSERT_EQ(*static_cast<int*>(g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)),
                  1);
        m->hasDocument = 1;
    }
    // The mode buttons are exclusive: layer mode ends when the page button goes down.
    void LayerMode(bool on) { (on ? panel.toolbutLayer : panel.toolbutGestPage)->setChecked(true); }
    void Type(QLineEdit* edit, const char* text) {
        edit->clear();
        // Sends single key presses, so the key filter and the linked size run after each one as
        // they do for a user. Tests that want to fill a box without the filter call setText
        // instead.
        QTest::keyClicks(edit, text);
    }
    void Ok() { QTest::mouseClick(panel.butModifyOk, Qt::LeftButton); }
    const SentCommand* Last(int code) const {
        // Goes from the newest entry back and returns null when the code was not sent. The pointer
        // is good until m->sent changes.
        for (auto it = m->sent.rbegin(); it != m->sent.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }

    std::unique_ptr<TestMain> m;
    TframeRight& panel;
};

TEST_F(ModifySection, FlipAndMirrorGoToTheTargetOfTheModeAndLeaveTool1) {
    MakeDocument(40, 30, 100, 3);
    const struct {
        bool layer;
        QToolButton* TframeRight::*button;
        int code;
        int mode;  // the section shown expanded with it
    } cases[] = {
        {false, &TframeRight::toolbutModifyFlip, 0x50000, 2},
        {false, &TframeRight::toolbutModifyMirror, 0x50001, 2},
        {true, &TframeRight::toolbutModifyFlip, 0x1500, 7},
        {true, &TframeRight::toolbutModifyMirror, 0x1501, 7},
    };
    for (const auto& c : cases) {
        LayerMode(c.layer);
        // Starts from a tool other than 1, so the check below proves that the operation changed
        // it.
        m->SetTool(4);
        m->sent.clear();
        QTest::mouseClick(panel.*c.button, Qt::LeftButton);
        EXPECT_TRUE(m->WasSent(c.code)) << c.code;
        EXPECT_EQ(m->GetTool(), 1) << c.code;
        // The stored height and the height of the box on screen are checked separately, because
        // the layout has to carry one over to the other.
        EXPECT_EQ(panel.sections[0].height, 64) << c.code;
        EXPECT_EQ(panel.sections[0].box->height(), 64) << c.code;
        // Layer mode shows the layer sections beside it and the free-transform button.
        EXPECT_EQ(panel.sections[5].shown, c.layer ? 1 : 0) << c.code;
        // isVisibleTo asks whether the button would show if the panel did, so the answer doesn't
        // depend on the windows around it.
        EXPECT_EQ(panel.toolbutModifyTransform->isVisibleTo(&panel), c.layer) << c.code;
    }
}

TEST_F(ModifySection, OpeningAnOperationShowsItsControlsSetsTheOkTagHeightAndTool) {
    MakeDocument(40, 30, 100, 3);
    // The cut button appears twice because its tool depends on the mode: 5 for the page and 3 for
    // the layer. Rotate is the one that leaves the tool alone until it is applied.
    const struct {
        QToolButton* TframeRight::*button;
        bool layer;
        int tag, height, okTop, tool;  // tool -1: unchanged
    } cases[] = {
        {&TframeRight::toolbutModifyRotate, false, 3, 182, 144, -1},
        {&TframeRight::toolbutModifyCut, false, 4, 182, 144, 5},
        {&TframeRight::toolbutModifyCut, true, 4, 182, 144, 3},
        {&TframeRight::toolbutModifyCanvasSize, false, 6, 224, 184, 1},
        {&TframeRight::toolbutModifySize, true, 5, 182, 144, 1},
    };
    for (const auto& c : cases) {
        LayerMode(c.layer);
        m->SetTool(4);
        QTest::mouseClick(panel.*c.button, Qt::LeftButton);
        EXPECT_EQ(panel.modifyOkTag, c.tag);
        EXPECT_EQ(panel.sections[0].box->height(), c.height) << c.tag;
        EXPECT_EQ(panel.butModifyOk->y(), c.okTop) << c.tag;
        EXPECT_EQ(panel.lblModifyOk->y(), c.okTop + 8) << c.tag;
        // Tool 4 was set just before the click, so that is what an unchanged tool reads.
        EXPECT_EQ(m->GetTool(), c.tool == -1 ? 4 : c.tool) << c.tag;
        EXPECT_EQ(panel.editRModifyAngle->isVisibleTo(&panel), c.tag == 3) << c.tag;
        EXPECT_FALSE(panel.lblMRightAngle->isVisibleTo(&panel));
        EXPECT_EQ(panel.cbPropSelection->isVisibleTo(&panel), c.tag == 4) << c.tag;
        EXPECT_EQ(panel.cbProporzioni->isVisibleTo(&panel), c.tag == 5) << c.tag;
        EXPECT_EQ(panel.gbSize->isVisibleTo(&panel), c.tag == 6) << c.tag;
    }
    EXPECT_EQ(panel.gbSize->y(), 56);
}

TEST_F(ModifySection, ResizeConvertsTheUnitBoundsTheSizesAndShowsTheNewOnes) {
    MakeDocument(1000, 800, 300, 1);  // cm
    QTest::mouseClick(panel.toolbutModifySize, Qt::LeftButton);
    // 1000 pixels at 300 dpi are 1000 / 300 * 2.54 = 8.47 cm, and 800 are 6.77. Numbers are padded
    // to six characters, hence the leading blanks.
    EXPECT_EQ(panel.lblRModifyOrigWidth->text().toStdString(), "Width (   8.47 cm ) ");
    EXPECT_EQ(panel.editRModifyNewHeight->text().toStdString(), "  6.77");
    // With proportions on, one size would overwrite the other, and the two columns of the table
    // could not be tested independently.
    panel.cbProporzioni->setChecked(false);
    const struct {
        const char *width, *height;
        int w, h;
    } cases[] = {
        {"10", "5", 1181, 591},    // round(10 / 2.54 * 300), round(590.55)
        {"", "abc", 2, 2},         // empty and no number: 2 pixels
        {"100", "-3", 8192, 2},    // 11811 pixels is bounded
        {"2,5", "3.5", 236, 413},  // a comma ends the number
    };
    for (const auto& c : cases) {
        // setText goes round the key filter, which would have turned the comma into a point. So
        // "2,5" reaches the parser as it is, is read as 2 and gives 2 / 2.54 * 300 = 236 pixels.
        panel.editRModifyNewWidth->setText(c.width);
        panel.editRModifyNewHeight->setText(c.height);
        m->sent.clear();
        Ok();
        const SentCommand* sent = Last(0x50005);
        ASSERT_TRUE(sent) << c.width;
        EXPECT_EQ(sent->ints, (std::vector<int>{4, c.w, c.h})) << c.width;
        EXPECT_EQ(g_Engine->GetPrjWidth(), c.w);
        // The shown sizes follow the engine; tool 1 after an apply.
        char shown[32];
        // Converts from pixels (3) to cm (1). The box shows the size the engine now has and not
        // the typed text: "abc" became 2 pixels and reads 0.02.
        std::snprintf(shown, sizeof shown, "%6.2f", g_Engine->ConvertUnit(c.h, 3, 1));
        EXPECT_EQ(panel.editRModifyNewHeight->text().toStdString(), shown);
        EXPECT_EQ(m->GetTool(), 1);
        EXPECT_EQ(panel.lblModifyOk->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }
}

TEST_F(ModifySection, TypingWithProportionsFillsTheOtherSizeHeldTo4096) {
    MakeDocument(800, 400, 100, 3);
    LayerMode(true);
    QTest::mouseClick(panel.toolbutModifySize, Qt::LeftButton);
    ASSERT_TRUE(panel.cbProporzioni->isChecked());
    // The layer is 800 x 400, so the other size is half the typed width. The link works on each
    // key, and the last one leaves 300 and 150.
    Type(panel.editRModifyNewWidth, "300");
    EXPECT_EQ(panel.editRModifyNewHeight->text().toStdString(), "150");
    m->sent.clear();
    Ok();
    const SentCommand* sent = Last(0x1505);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->ints, (std::vector<int>{4, 300, 150}));
    EXPECT_FALSE(m->WasSent(0x50005));

    // The layer is now 300 x 150.
    Type(panel.editRModifyNewWidth, "5000");
    EXPECT_EQ(panel.editRModifyNewWidth->text().toStdString(), "4096");
    // The typed box itself is rewritten to the limit first, and the other size is then taken from
    // 4096 and not from 5000.
    EXPECT_EQ(panel.editRModifyNewHeight->text().toStdString(), "2048");
    Type(panel.editRModifyNewHeight, "75.9");
    EXPECT_EQ(panel.editRModifyNewWidth->text().toStdString(), "152");  // 151.8 to whole pixels
    // The key filter sits on both boxes: a comma becomes a point, letters are dropped.
    Type(panel.editRModifyNewHeight, "1,5x-");
    EXPECT_EQ(panel.editRModifyNewHeight->text().toStdString(), "1.5-");
    Type(panel.editRModifyNewWidth, "1,5x");
    EXPECT_EQ(panel.editRModifyNewWidth->text().toStdString(), "1.5");
    Type(panel.editRModifyNewWidth, "ab");
    EXPECT_EQ(panel.editRModifyNewWidth->text().toStdString(), "");
    // Without proportions the other edit stays.
    panel.cbProporzioni->setChecked(false);
    panel.editRModifyNewHeight->setText("77");
    // The key presses do run the handler here, so the 77 stays because of the check box and not
    // because nothing was called.
    Type(panel.editRModifyNewWidth, "10");
    EXPECT_EQ(panel.editRModifyNewHeight->text().toStdString(), "77");
}

// In a unit with decimals the linked box is exact to hundredths, and the limit
// of 4096 is in pixels whatever the unit.
TEST_F(ModifySection, TypedSizesKeepDecimalsAndTheLimitInPixels) {
    // A held size is cut to hundredths, not rounded, so it can't pass the limit: 4096 pixels at
    // 300 dpi are 34.679 cm and show as 34.67. The linked box follows from the shown value: 34.67
    // * 0.75 = 26.0025, shown as 26.00.
    const struct {
        uint8_t unit;
        int w, h, dpi;
        bool width;  // typed into the width box
        const char *typed, *shownTyped, *linked;
    } cases[] = {
        {1, 1200, 900, 300, true, "10", "10", "7.50"},        // cm, 3 : 4
        {1, 1200, 900, 300, true, "12.5", "12.5", "9.38"},    // the decimals count
        {1, 1200, 900, 300, false, "3.3", "3.3", "4.40"},
        {1, 1200, 900, 300, true, "40", "34.67", "26.00"},    // 4724 px held to 4096 px
        {1, 1200, 900, 300, true, "30", "30", "22.50"},       // 3543 px: under the limit in pixels
        {2, 1200, 900, 300, true, "100", "100", "75.00"},     // mm
        {0, 1200, 900, 100, true, "50", "40.96", "30.72"},    // inch: 5000 px held
        {3, 1200, 900, 300, true, "5000", "4096", "3072"},    // pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new project per case, because unit and dpi belong to the project. The click then opens
        // the section with that project's sizes.
        MakeDocument(c.w, c.h, c.dpi, c.unit);
        QTest::mouseClick(panel.toolbutModifySize, Qt::LeftButton);
        panel.cbProporzioni->setChecked(true);
        QLineEdit* typed = c.width ? panel.editRModifyNewWidth : panel.editRModifyNewHeight;
        QLineEdit* linked = c.width ? panel.editRModifyNewHeight : panel.editRModifyNewWidth;
        Type(typed, c.typed);
        EXPECT_EQ(typed->text().toStdString(), c.shownTyped);
        EXPECT_EQ(linked->text().toStdString(), c.linked);
        m->sent.clear();
        Ok();
        const SentCommand* sent = Last(0x50005);
        ASSERT_TRUE(sent);
        // ints[1] is the width and ints[2] the height. The sent size is checked as well as the
        // text, since converting the shown decimals back to pixels must not lead above 4096.
        EXPECT_LE(sent->ints[c.width ? 1 : 2], 4096);
    }
}

// Every modify command that changes a layer's pixels shows them in its thumbnail
// at once: a layer red in its top half turns over.
TEST_F(ModifySection, TheLayerThumbnailFollowsTheCommand) {
    const struct {
        bool layer;
        QToolButton* TframeRight::*button;
    } cases[] = {
        {true, &TframeRight::toolbutModifyFlip},
        {true, &TframeRight::toolbutModifyMirror},
        {false, &TframeRight::toolbutModifyFlip},
        {false, &TframeRight::toolbutModifyMirror},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << (panel.*c.button)->objectName().toStdString());
        // Made anew for each case, so that an earlier flip or mirror doesn't alter the starting
        // pattern.
        MakeDocument(48, 36, 100, 3);
        s_MireloLayer* layer = g_Engine->GetCurrentLayer();
        CSurfaceData* pixels = layer->surface->GetData();
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x) {
                uint8_t* p = pixels->RowPtr(y) + 4 * x;
                // Red fills just the upper left quarter, so the picture changes both when it is
                // turned upside down and when left and right are swapped.
                const bool red = y < 18 && x < 24;
                // The bytes of a pixel are blue, green, red and alpha. Red and alpha are full
                // everywhere, so clearing the first two turns white into red.
                p[0] = red ? 0 : 255, p[1] = red ? 0 : 255, p[2] = 255, p[3] = 255;
            }
        // The pixels were written past the engine, so the preview has to be rebuilt by hand before
        // the panel can show it. Without this, before would not hold the pattern.
        g_Engine->MakeLayerPreview(layer);
        m->RefreshLayersPanel(0, 0, 1, 1);
        const TframeLeft::Row& row = m->frameLeftMain->rows[static_cast<size_t>(m->frameLeftMain->shapeDocumentTag)];
        ASSERT_EQ(row.layer, layer);
        const QImage before = row.imgDocument->Picture();
        LayerMode(c.layer);
        QTest::mouseClick(panel.*c.button, Qt::LeftButton);
        const QImage shown = row.imgDocument->Picture();
        EXPECT_NE(shown, before);
        // Being different is not enough: the row must show exactly the preview that the engine
        // holds after the command.
        EXPECT_EQ(shown, TPanelImage::FromBitmap(layer->preview.get()));
    }
}

TEST_F(ModifySection, TypingWithoutADocumentShowsZero) {
    panel.cbProporzioni->setChecked(true);
    Type(panel.editRModifyNewWidth, "300");
    EXPECT_EQ(panel.editRModifyNewHeight->text().toStdString(), "0");
    m->sent.clear();
    // Called with the button as sender, which opens the operation just as a click does; a null
    // sender would only refresh the sizes.
    panel.toolbutModifySizeClick(panel.toolbutModifySize);
    Ok();  // the engine refuses; the section only repaints
    EXPECT_EQ(g_Engine->HasDocument(), 0);
}

TEST_F(ModifySection, KeyFilterTable) {
    const struct {
        // A result of 0 means the key is dropped. Backspace has to pass, or typed text could not
        // be corrected.
        char in, out;
    } cases[] = {{'7', '7'}, {'.', '.'}, {',', '.'}, {'\b', '\b'}, {'-', '-'}, {'a', 0}, {' ', 0}, {'+', 0}};
    for (const auto& c : cases) EXPECT_EQ(TframeRight::ModifyKeyFilter(c.in), c.out) << int(c.in);
}

TEST_F(ModifySection, CanvasSizeSendsTheAnchorOfTheClickedCell) {
    MakeDocument(1000, 800, 100, 3);
    QTest::mouseClick(panel.toolbutModifyCanvasSize, Qt::LeftButton);
    EXPECT_EQ(panel.anchorCode, 1);  // opening resets to the centre
    EXPECT_EQ(panel.editModifySize_X->text().toStdString(), "1000.00");
    // A corner is the sum of its two neighbouring edge cells: cell 0 is 4 + 2 = 6 and cell 8 is 16
    // + 8 = 24. The centre has its own code, 1.
    const int codes[9] = {6, 4, 12, 2, 1, 8, 18, 16, 24};
    for (int cell = 0; cell < 9; ++cell) {
        QTest::mouseClick(panel.imgSizePos[static_cast<size_t>(cell)], Qt::LeftButton);
        EXPECT_EQ(panel.anchorCode, codes[cell]) << cell;
        EXPECT_EQ(panel.anchorPictures[static_cast<size_t>(cell)], 9) << cell;  // the mark on the clicked cell
    }
    QTest::mouseClick(panel.imgSizePos[6], Qt::LeftButton);
    // The pictures around the mark keep their place relative to it. With the centre chosen, 3 is
    // above the 9, 6 to the upper right and 1 to the right; around cell 6 the same three land on
    // cells 3, 4 and 7, and cells that don't touch the mark get 0.
    EXPECT_EQ(panel.anchorPictures, (std::array<uint8_t, 9>{0, 0, 0, 3, 6, 0, 9, 1, 0}));
    panel.editModifySize_X->setText("1200");
    panel.editModifySize_Y->setText("900");
    m->sent.clear();
    Ok();
    const SentCommand* sent = Last(0x50003);
    ASSERT_TRUE(sent);
    // Width, height and anchor, where 18 is the code of cell 6 clicked above.
    EXPECT_EQ(sent->ints, (std::vector<int>{1200, 900, 18}));
    EXPECT_EQ(panel.editModifySize_X->text().toStdString(), "1200.00");
    EXPECT_EQ(panel.editModifySize_Y->text().toStdString(), "900.00");
    EXPECT_EQ(m->GetTool(), 1);
    // Opening again puts the anchor back in the centre.
    QTest::mouseClick(panel.toolbutModifyCanvasSize, Qt::LeftButton);
    EXPECT_EQ(panel.anchorCode, 1);
    EXPECT_EQ(panel.anchorPictures, (std::array<uint8_t, 9>{8, 3, 6, 2, 9, 1, 7, 4, 5}));
}

TEST_F(ModifySection, CropSendsOnlyASelectionClearsItAndSetsTool3) {
    MakeDocument(200, 100, 100, 3);
    for (bool layer : {false, true}) {
        LayerMode(layer);
        QTest::mouseClick(panel.toolbutModifyCut, Qt::LeftButton);
        // Left and right are both 10, so the width is 0 although the height is 30. One missing
        // extent is enough to send nothing, yet the tool still becomes 3.
        m->cutRect = {10, 20, 10, 50, 0, 30};  // no extent
        m->sent.clear();
        Ok();
        EXPECT_FALSE(m->WasSent(0x50002) || m->WasSent(0x1502)) << layer;
        EXPECT_EQ(m->GetTool(), 3) << layer;
    }
    LayerMode(false);
    QTest::mouseClick(panel.toolbutModifyCut, Qt::LeftButton);
    // The last two values are the extents of the first four: 110 - 10 = 100 and 70 - 20 = 50. The
    // project is 100 wide after the crop.
    m->cutRect = {10, 20, 110, 70, 100, 50};
    m->sent.clear();
    Ok();
    const SentCommand* sent = Last(0x50002);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->ints, (std::vector<int>{10, 20, 110, 70, 100, 50}));
    EXPECT_EQ(g_Engine->GetPrjWidth(), 100);
    // The selection refers to the old page, so it is emptied once the crop has been applied.
    EXPECT_EQ(m->cutRect, s_Rect6{});
    EXPECT_EQ(m->GetTool(), 3);
}

TEST_F(ModifySection, RotateSendsByte1AndTheAngleThenTool6) {
    MakeDocument(200, 100, 100, 3);
    QTest::mouseClick(panel.toolbutModifyRotate, Qt::LeftButton);
    EXPECT_EQ(panel.editRModifyAngle->text().toStdString(), "0.0");
    panel.editRModifyAngle->setText("12.5");
    m->sent.clear();
    Ok();
    const SentCommand* sent = Last(0x50008);
    ASSERT_TRUE(sent);
    // The record keeps whole numbers and reals apart: the byte arrives in ints and the angle in
    // reals.
    EXPECT_EQ(sent->ints, std::vector<int>{1});
    EXPECT_EQ(sent->reals, std::vector<double>{12.5});
    EXPECT_EQ(m->GetTool(), 6);
}

TEST_F(ModifySection, FixedProportionsReachTheMainWindow) {
    const struct {
        int item;
        double w, h;
    } cases[] = {{13, 21.0 / 29.7, 1}, {0, 0, 0}, {4, 7.0 / 9.0, 1}, {23, 1, 0.70707070707}, {3, 1, 0.5}};
    EXPECT_EQ(panel.cbPropSelection->count(), 24);
    for (const auto& c : cases) {
        panel.cbPropSelection->setCurrentIndex(c.item);
        // Choosing an index by program is not relied on to run the handler, so it is called
        // directly.
        panel.cbPropSelectionChange(panel.cbPropSelection);
        EXPECT_NEAR(m->selectionRatio[0], c.w, 1e-10) << c.item;
        EXPECT_NEAR(m->selectionRatio[1], c.h, 1e-10) << c.item;
    }
    EXPECT_EQ(panel.cbPropSelection->itemText(0).toStdString(), "Free");  // the catalogue's text
}

TEST_F(ModifySection, ANullSenderOnlySetsTheModeAndRefreshesTheSizes) {
    MakeDocument(300, 200, 100, 3);
    QTest::mouseClick(panel.toolbutModifyRotate, Qt::LeftButton);
    int w = 120, h = 60;
    uint8_t kind = 4;
    LayerMode(true);
    // Resizes the layer without going through the panel, so the sizes it shows are out of date
    // until the calls below.
    g_Engine->Command(0x1505, "commandResize", &kind, &w, &h);
    m->SetTool(4);
    panel.toolbutModifySizeClick(nullptr);
    panel.toolbutModifyCanvasSizeClick(nullptr);
    // Everything that opening an operation would set is still as rotate left it: OK tag 3, the
    // tool and the hidden size group. Only the mode and the size boxes have moved on.
    EXPECT_EQ(panel.modifyOkTag, 3);
    EXPECT_EQ(m->GetTool(), 4);
    EXPECT_FALSE(panel.gbSize->isVisibleTo(&panel));
    EXPECT_EQ(panel.editRModifyNewWidth->text().toStdString(), "120.00");
    EXPECT_EQ(panel.editModifySize_Y->text().toStdString(), " 60.00");
    // Mode 7: the modify section expanded, the layer sections collapsed.
    EXPECT_EQ(panel.sections[5].shown, 1);
    EXPECT_EQ(panel.sections[5].box->height(), 12);
    // 182 is the height that rotate gave the section, so the refresh must not fall back to the
    // closed height of 64.
    EXPECT_EQ(panel.sections[0].box->height(), 182);
}

}  // namespace
}  // namespace apptest
