/*
 * Adds a text layer and a balloon layer to an opened photograph through the right panel, then
 * selects rows in the left panel to see the text options filled from the layer again. Each
 * addition is checked three ways: in the layer's record, in its own surface and on the canvas. The
 * order matters, since the text layer has to exist before the balloon and both before the
 * read-back, which relies on another layer being current in between.
 */
#include <QGroupBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/text/BalloonRecord.h"
#include "layers/text/TextRecord.h"
#include "surface/Surface.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using TextBalloonSectionsSession = Session;

// Gives the index of the shown row for the layer, or -1 if there is none; a hidden row does not
// count even if it still points to the layer.
int RowOf(const TframeLeft& panel, const s_MireloLayer* layer) {
    for (int i = 0; i < TframeLeft::kRows; ++i) {
        const TframeLeft::Row& row = panel.rows[static_cast<size_t>(i)];
        if (row.layer == layer && !row.imgDocument->isHidden()) return i;
    }
    return -1;
}

// Counts pixels whose fourth byte, alpha, is not 0, so faint antialiased edges count as well as
// solid ones.
int OpaquePixels(const s_MireloLayer& layer) {
    const CSurfaceData* d = layer.surface->GetData();
    int n = 0;
    for (int y = 0; y < d->GetHeight(); ++y)
        for (int x = 0; x < d->GetWidth(); ++x) n += d->PixelPtr(x, y)[3] != 0;
    return n;
}

int ChangedPixels(const QImage& a, const QImage& b) {
    // A change of size counts as a change of every pixel in the first image.
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// On a photograph: type a text, centre it and add it as a layer; choose the
// third variant and the even rounded balloon; then clicking the photograph's
// row and the text's row reads the text and its alignment back.
TEST_F(TextBalloonSectionsSession, AddsATextAndABalloonAndReadsTheTextBack) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    TfrmMain& m = Main();
    OpenThroughMenu(WritePhotograph(folder.path(), 400, 300));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    s_MireloLayer* photo = g_Engine->GetCurrentLayer();
    ASSERT_NE(photo, nullptr);
    TframeRight& options = *m.frameRightMain;
    TframeLeft& panel = *m.frameLeftMain;
    // Settles before grabbing, so the image includes repaints still waiting in the event queue.
    const auto canvas = [&m] {
        Settle();
        return m.imgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = canvas();

    QTest::mouseClick(options.toolbutText, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(options.gbTesto->isVisible());
    ASSERT_TRUE(options.gbBalloon->isVisible());
    // The memo takes the focus before the typed keys are sent to it.
    options.memoText->setFocus();
    QTest::keyClicks(options.memoText, "Ciao");
    // Alignment is chosen before the layer is added, and the new record must carry it as align 1.
    QTest::mouseClick(options.toolbutTextAlign_Center, Qt::LeftButton);
    QTest::mouseClick(options.butAddTextLayer, Qt::LeftButton);
    Settle();
    ASSERT_EQ(g_Engine->GetLayerCount(), 2);
    s_MireloLayer* text = g_Engine->GetCurrentLayer();
    ASSERT_NE(text, photo);
    EXPECT_EQ(text->kind, 7);
    ASSERT_NE(text->text, nullptr);
    EXPECT_EQ(text->text->text, "Ciao");
    EXPECT_EQ(text->text->align, 1);
    EXPECT_EQ(m.GetTool(), 704);
    EXPECT_GE(RowOf(panel, text), 0);
    // The record alone would not show that anything was drawn; this looks at the layer's surface
    // and the next check at the composed view.
    EXPECT_GT(OpaquePixels(*text), 20);  // the letters
    EXPECT_GT(ChangedPixels(canvas(), before), 20);

    // The third variant makes a balloon of type 2; the even rounded picture turns it into 22.
    QTest::mouseClick(options.toolbutType3, Qt::LeftButton);
    Settle();
    ASSERT_EQ(g_Engine->GetLayerCount(), 3);
    s_MireloLayer* balloon = g_Engine->GetCurrentLayer();
    ASSERT_EQ(balloon->kind, 6);
    ASSERT_NE(balloon->balloon, nullptr);
    EXPECT_EQ(balloon->balloon->type, 2);
    // Grabbed with the type 2 balloon already present, so the later difference measures the change
    // to type 22 and not the arrival of the balloon.
    const QImage withText = canvas();
    QTest::mouseClick(options.imgBalloons[2], Qt::LeftButton);
    Settle();
    EXPECT_EQ(balloon->balloon->type, 22);
    EXPECT_EQ(m.GetTool(), 707);
    EXPECT_GT(OpaquePixels(*balloon), 500);
    EXPECT_GE(RowOf(panel, balloon), 0);
    EXPECT_GT(ChangedPixels(canvas(), withText), 100);

    // Read back: the photograph's row, then the text's.
    options.memoText->clear();
    // Memo and alignment now hold the wrong answers, so "Ciao" and centre can only come from
    // reading the layer back.
    options.toolbutTextAlign_Left->setChecked(true);
    // The row is looked up afresh for each click, as its index depends on the panel's present
    // list.
    int row = RowOf(panel, photo);
    ASSERT_GE(row, 0);
    QTest::mouseClick(panel.rows[static_cast<size_t>(row)].imgDocument, Qt::LeftButton);
    Settle();
    ASSERT_EQ(g_Engine->GetCurrentLayer(), photo);
    row = RowOf(panel, text);
    ASSERT_GE(row, 0);
    QTest::mouseClick(panel.rows[static_cast<size_t>(row)].imgDocument, Qt::LeftButton);
    Settle();
    ASSERT_EQ(g_Engine->GetCurrentLayer(), text);
    EXPECT_EQ(options.memoText->toPlainText(), "Ciao");
    EXPECT_TRUE(options.toolbutTextAlign_Center->isChecked());
    EXPECT_FALSE(options.toolbutTextAlign_Left->isChecked());
    // The balloon had switched the tool to 707, so 704 shows that selecting the text's row brings
    // its tool back too.
    EXPECT_EQ(m.GetTool(), 704);
    SaveScreenshot(m.grab().toImage(), "text_balloon_sections.png");
}

}  // namespace
}  // namespace e2e
