// The colour-cell grid offscreen: its rows and cells, the stroke template and
// its recolouring, the drop-down that edits a row's label, tiny sizes, and the
// renderings against the references.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "controls/Mycolorlayer.h"
#include "tests/controls/QtEnvironment.h"

namespace {

// A QRgb with full alpha, which is how pixel() returns the pixels of an RGB32 image, so both can
// be compared without a mask.
constexpr QRgb kBackground = 0xFFE0E4E8;

struct GridHost {
    QWidget window;
    TMyColorLayer* grid;
    GridHost() {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(kBackground));
        pal.setColor(QPalette::WindowText, Qt::black);
        window.setPalette(pal);
        window.resize(460, 300);
        grid = new TMyColorLayer(&window);
        grid->move(4, 4);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // A single drop-down serves all rows, so the items are the same whichever row opens it.
    void Fill(const QStringList& items) { grid->Combo()->addItems(items); }
    QPoint LabelPoint(int row) const { return grid->RowRect(row).center(); }
    // Opens row's drop-down and chooses item with the keyboard, as a user would.
    void Choose(int row, int item) {
        // The press alone opens the list. A failed ASSERT below returns from Choose only; the
        // calling test carries on.
        QTest::mousePress(grid, Qt::LeftButton, {}, LabelPoint(row));
        QAbstractItemView* list = grid->Combo()->view();
        ASSERT_TRUE(list->isVisible());
        // This merely marks the item in the list. The Return key that follows makes it the choice.
        list->setCurrentIndex(grid->Combo()->model()->index(item, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, LabelPoint(row));
    }
};

// The height of 240 is shared by 8 rows of 30 pixels, of which the row rectangle covers 29. Eight
// cell columns of 20 pixels and 4 more take 164 of the width, which leaves 320 - 164 = 156 for the
// labels.
TEST(ColorLayerLayout, DefaultRowsAndCells) {
    GridHost host;
    const TMyColorLayer& g = *host.grid;
    EXPECT_EQ(g.size(), QSize(320, 240));
    for (int j = 0; j < 8; ++j) {
        const QRect row = g.RowRect(j);
        EXPECT_EQ(row, QRect(0, 30 * j, 156, 29)) << "row " << j;
        for (int i = 0; i < 8; ++i) {
            const QRect cell = g.CellRect(i, j);
            EXPECT_EQ(cell, QRect(156 + 20 * i, 30 * j + 7, 16, 16)) << i << "," << j;
            // Centred: as much room above the cell as below it in its 30-pixel row.
            EXPECT_EQ(cell.top() - 30 * j, 30 * (j + 1) - (cell.bottom() + 1));
        }
    }
}

TEST(ColorLayerLayout, WidthAndHeightThroughTheProperties) {
    GridHost host;
    // The cells keep their size and the label column takes up all the change: 400 - 164 = 236.
    host.grid->SetIProperty(TMyColorLayer::idWidth, 400);
    EXPECT_EQ(host.grid->RowRect(0).width(), 236);
    EXPECT_EQ(host.grid->CellRect(0, 0), QRect(236, 7, 16, 16));
    EXPECT_EQ(host.grid->CellRect(7, 7).size(), QSize(16, 16));
    EXPECT_EQ(host.grid->size(), QSize(400, 240));
    host.grid->SetIProperty(TMyColorLayer::idHeight, 100);  // rows of 12.5 pixels
    // Positions are computed in fractions and cut at the end: row 1 starts at 12.5, cut to 12, and
    // row 3 at 37.5, cut to 37. The height is 12.5 - 1 = 11.5, cut to 11. Rounding the row height
    // first would put row 3 at 36.
    EXPECT_EQ(host.grid->RowRect(1), QRect(0, 12, 236, 11));
    EXPECT_EQ(host.grid->RowRect(3), QRect(0, 37, 236, 11));
    // The 16-pixel cell is taller than its row here, so it begins at 10.75, above the row's own
    // start.
    EXPECT_EQ(host.grid->CellRect(0, 1).top(), 10);  // (12.5 - 16) / 2 + 12.5, truncated
    EXPECT_EQ(host.grid->OffScreen().size(), QSize(400, 100));
    // A resize from outside is copied back into Width and Height.
    host.grid->resize(330, 160);
    EXPECT_EQ(host.grid->Width(), 330);
    EXPECT_EQ(host.grid->Height(), 160);
    EXPECT_EQ(host.grid->RowRect(2), QRect(0, 40, 166, 19));
}

TEST(ColorLayerLayout, TinySizesDrawNothingOutsideTheBitmap) {
    // 164 is the width at which the label column shrinks to nothing and 163 would make it
    // negative. Heights below 8 leave less than a pixel per row, and negative sizes are stored as
    // 0.
    const QSize sizes[] = {{0, 0}, {1, 1}, {0, 50}, {50, 0}, {5, 3}, {163, 7}, {164, 8}, {-20, -4}, {2000, 3}};
    for (const QSize s : sizes) {
        GridHost host;
        host.Fill({QStringLiteral("one")});
        host.grid->SetIProperty(TMyColorLayer::idWidth, s.width());
        host.grid->SetIProperty(TMyColorLayer::idHeight, s.height());
        EXPECT_EQ(host.grid->Width(), std::max(0, s.width()));
        EXPECT_EQ(host.grid->Height(), std::max(0, s.height()));
        if (s.width() > 0 && s.height() > 0) {
            const QImage shown = controlstest::Render(*host.grid);
            EXPECT_EQ(host.grid->OffScreen().size(), s);
            EXPECT_EQ(shown.size(), s);
        } else {
            // One side of zero is enough to leave no bitmap, as with 0x50 and 50x0, so drawing and
            // mouse code must cope with a null image.
            EXPECT_TRUE(host.grid->OffScreen().isNull());
        }
        // The list has an item, so a press that hits a label could open it even at these sizes.
        // Nothing is compared afterwards; the click and the repaint just have to be survived.
        QTest::mouseClick(host.grid, Qt::LeftButton, {}, QPoint(0, 0));
        host.grid->repaint();
    }
}

TEST(ColorLayerStrokes, TheTemplateHasThreeRedLevels) {
    GridHost host;
    const QImage& t = host.grid->StrokeTemplate();
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(t.size(), QSize(16, 16));
    std::set<int> reds;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) reds.insert(qRed(t.pixel(x, y)));
    // The set is sorted, so its first and last entries are the lowest and highest red. The level
    // between them is left open.
    ASSERT_EQ(reds.size(), 3u);
    EXPECT_EQ(*reds.begin(), 0);
    EXPECT_EQ(*reds.rbegin(), 255);
}

TEST(ColorLayerStrokes, RecolouringByTheRedByte) {
    // Red alone decides, and by exact value: 0 is background even with strong green and blue, 255
    // is body, and all else, down to 1 and up to 254, is outline.
    const struct {
        QRgb in, out;
    } cases[] = {
        {qRgb(0, 200, 200), 0xFF102030},   // background
        {qRgb(255, 0, 0), 0xFFFFFF00},     // body: the cell's colour (yellow)
        {qRgb(128, 128, 128), 0xFF000000}, // outline
        {qRgb(1, 255, 255), 0xFF000000},
        {qRgb(254, 0, 0), 0xFF000000},
    };
    QImage bitmap(static_cast<int>(std::size(cases)), 1, QImage::Format_RGB32);
    for (int i = 0; i < bitmap.width(); ++i) bitmap.setPixel(i, 0, cases[i].in);
    // The two colours are TColors with red in the low byte, while the pixels are QRgb. 0x00FFFF
    // therefore arrives as yellow 0xFFFFFF00 and 0x302010 as 0xFF102030.
    TMyColorLayer::ColorPennellate(bitmap, 0x00FFFF, 0x302010);
    for (int i = 0; i < bitmap.width(); ++i) EXPECT_EQ(bitmap.pixel(i, 0), cases[i].out) << "red " << qRed(cases[i].in);
    // Red and blue change places and the top byte stays 0, so the result has no alpha of its own.
    EXPECT_EQ(TMyColorLayer::ColorToRGBQUAD(0x00112233), 0x00332211u);
}

TEST(ColorLayerStrokes, EveryCellShowsTheTemplateInItsColour) {
    GridHost host;
    const QImage shown = controlstest::Render(*host.grid);
    const QImage& t = host.grid->StrokeTemplate();
    int outline = 0;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const QRect cell = host.grid->CellRect(i, j);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const int red = qRed(t.pixel(x, y));
                    // The same rule as in the recolouring, with the window's background for red 0,
                    // yellow as the cells' default colour and black for the outline.
                    const QRgb expected = red == 0 ? kBackground : red == 255 ? 0xFFFFFF00 : 0xFF000000;
                    // The drawn cell stands Gap() pixels to the right of its CellRect.
                    const QPoint at(host.grid->Gap() + cell.x() + x, cell.y() + y);
                    if (!shown.rect().contains(at)) continue;  // the last column runs past the grid
                    // An ASSERT, since 64 cells of 256 pixels could otherwise report thousands of
                    // failures for one fault.
                    ASSERT_EQ(shown.pixel(at), expected) << "cell " << i << "," << j << " at " << x << "," << y;
                    outline += red != 0 && red != 255;
                }
            }
        }
    }
    // Guards against a template without outline pixels, for which the comparison above would pass
    // and prove little. 64 is one pixel per cell.
    EXPECT_GT(outline, 64);
}

TEST(ColorLayerProperties, ColourIsStoredAndTheRestOnlyRepaints) {
    GridHost host;
    host.grid->SetParentColor(false);
    host.grid->SetCProperty(TMyColorLayer::idColor, 0x204060);
    EXPECT_EQ(host.grid->Color(), 0x204060u);
    host.grid->SetCProperty(21, 0xFFFFFF);
    host.grid->SetDProperty(0, 5);
    host.grid->SetBProperty(0, true);
    host.grid->SetASProperty(0, QStringLiteral("x"));
    EXPECT_EQ(host.grid->GetDProperty(0), 0.0);
    EXPECT_EQ(host.grid->Color(), 0x204060u);
    const QImage shown = controlstest::Render(*host.grid);
    // The point lies in the label area of the first row. 0x204060 has red 0x60 in its low byte,
    // hence the reversed order here.
    EXPECT_EQ(shown.pixel(20, 15), qRgb(0x60, 0x40, 0x20));
    EXPECT_EQ(host.grid->StrokeBackground(), 0x204060u);
}

TEST(ColorLayerDropDown, AChosenItemBecomesTheRowsLabel) {
    GridHost host;
    host.Fill({QStringLiteral("Sky"), QStringLiteral("Grass"), QStringLiteral("Skin")});
    QTest::mousePress(host.grid, Qt::LeftButton, {}, host.LabelPoint(2));
    QComboBox* combo = host.grid->Combo();
    EXPECT_EQ(host.grid->findChild<QComboBox*>(QStringLiteral("Combo")), combo);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->x(), 0);
    EXPECT_EQ(combo->width(), 156);
    // The drop-down is centred on the row rectangle, which starts at 2 * 30 = 60 and is 29 high.
    EXPECT_EQ(combo->y(), 60 + (29 - combo->height()) / 2);
    EXPECT_EQ(host.grid->SelectedRow(), 2);
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // A row's label is kept in the text of its cell in column 0.
    EXPECT_EQ(host.grid->Cell(0, 2).text, QStringLiteral("Grass"));
    for (int j : {0, 1, 3}) EXPECT_TRUE(host.grid->Cell(0, j).text.isEmpty());
    // A move over the grid puts the list away.
    QTest::mouseMove(host.grid, QPoint(200, 200));
    EXPECT_FALSE(combo->isVisible());
}

TEST(ColorLayerDropDown, ClosingWithoutAChoiceKeepsTheLabel) {
    GridHost host;
    host.Fill({QStringLiteral("Sky"), QStringLiteral("Grass")});
    host.Choose(1, 0);
    ASSERT_EQ(host.grid->Cell(0, 1).text, QStringLiteral("Sky"));
    // Leaves the shared drop-down with Grass as its last choice, which must not end up in row 1
    // when the list opens there again.
    host.Choose(4, 1);
    // Row 1 again, the list closed with Esc: its label stays, and row 4's choice does not spill over.
    QTest::mousePress(host.grid, Qt::LeftButton, {}, host.LabelPoint(1));
    QTest::keyClick(host.grid->Combo()->view(), Qt::Key_Escape);
    EXPECT_FALSE(host.grid->Combo()->view()->isVisible());
    // Called directly to show that closing with no fresh choice writes nothing, even when it
    // happens once more after Esc.
    host.grid->ComboCloseUp();
    EXPECT_EQ(host.grid->Cell(0, 1).text, QStringLiteral("Sky"));
    EXPECT_EQ(host.grid->Cell(0, 4).text, QStringLiteral("Grass"));
}

TEST(ColorLayerDropDown, AnEmptyListClosesAndLeavesTheLabel) {
    GridHost host;
    QTest::mousePress(host.grid, Qt::LeftButton, {}, host.LabelPoint(3));
    EXPECT_FALSE(host.grid->Combo()->isVisible());
    // The row is selected although its list had nothing to show, so a selected row does not imply
    // an open drop-down.
    EXPECT_EQ(host.grid->SelectedRow(), 3);
    host.grid->ComboCloseUp();
    EXPECT_TRUE(host.grid->Cell(0, 3).text.isEmpty());
    // A press on a cell opens nothing.
    host.Fill({QStringLiteral("Sky")});
    QTest::mousePress(host.grid, Qt::LeftButton, {}, host.grid->CellRect(2, 2).center());
    EXPECT_FALSE(host.grid->Combo()->isVisible());
}

// The unnamed namespace keeps this type apart from the one of the same name in the colour box
// tests.
struct KeyParent : QWidget {
    int keys = 0;
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST(ColorLayerKeys, NoKeyIsConsumed) {
    KeyParent parent;
    auto* grid = new TMyColorLayer(&parent);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    // Down and Return count too: they work the list while it is open, but the grid itself leaves
    // them to its parent.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_B}) QTest::keyClick(grid, key);
    EXPECT_EQ(parent.keys, 3);
    EXPECT_TRUE(packuibars::ControlHasKeyFocus());
}

class ColorLayerRendering : public ::testing::Test {
protected:
    void SetUp() override {
        if (!controlstest::ReferenceFontPresent()) GTEST_SKIP() << "the DejaVu Sans font is missing";
    }
};

TEST_F(ColorLayerRendering, DefaultsAndLabels) {
    {
        // The inner scope destroys this window before the second one is shown.
        GridHost host;
        EXPECT_TRUE(controlstest::MatchesReference(controlstest::Render(*host.grid), "colorlayer_default"));
    }
    GridHost host;
    const QStringList items = {QStringLiteral("Sky"), QStringLiteral("Grass"), QStringLiteral("Skin tones"),
                               QStringLiteral("A label far too long for the column it sits in")};
    host.Fill(items);
    host.grid->SetIProperty(TMyColorLayer::idWidth, 360);
    host.grid->SetIProperty(TMyColorLayer::idHeight, 200);
    // Each item lands in two rows, the overlong label in rows 3 and 7, so the reference also shows
    // how text is cut at the column of 360 - 164 = 196 pixels.
    for (int row = 0; row < 8; ++row) host.Choose(row, row % 4);
    EXPECT_TRUE(controlstest::MatchesReference(controlstest::Render(*host.grid), "colorlayer_labels"));
}

}  // namespace
