// The tool overlays over the composite: the pen's pixel rules, the handle
// rectangles they store, the point mapping, and each tool's picture against a
// reference image the project made (MIRELO_REGENERATE_REFERENCES=1 rewrites the
// references in tests/app/window/reference/; look at them before committing).
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include <QImage>
#include <QPainter>

#include "app/window/OverlayCanvas.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/GradientRecord.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

uint32_t At(const Bitmap32& b, int x, int y) {
    const uint8_t* p = b.Pixel(x, y);
    return static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[0]) << 16);
}

// A picture with every pixel different, so that a restored picture is the same picture.
void FillPattern(Bitmap32& b) {
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            uint8_t* p = b.Pixel(x, y);
            p[0] = static_cast<uint8_t>(40 + x * 3);
            p[1] = static_cast<uint8_t>(60 + y * 2);
            p[2] = static_cast<uint8_t>(90 + (x ^ y));
            p[3] = 255;
        }
}

// The pixels that differ between two pictures of one size.
Pixels Changed(const Bitmap32& a, const Bitmap32& b) {
    Pixels out;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 4) != 0) out.insert({x, y});
    return out;
}

// The outline of (l, t, r, b) as the pixel rules have it, apart from the pen, inside w x h.
Pixels Outline(int l, int t, int r, int b, int w = 1 << 20, int h = 1 << 20) {
    Pixels out;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if ((x == l || x == r - 1 || y == t || y == b - 1) && x >= 0 && y >= 0 && x < w && y < h)
                out.insert({x, y});
    return out;
}

// The picture an XOR pen makes of a set of outlines, each toggling its pixels once.
Bitmap32 Toggled(const Bitmap32& base, const std::vector<Pixels>& outlines, uint32_t colour) {
    Bitmap32 out = base;
    for (const Pixels& o : outlines)
        for (const auto& [x, y] : o) {
            if (x < 0 || y < 0 || x >= out.width || y >= out.height) continue;
            uint8_t* p = out.Pixel(x, y);
            p[0] ^= static_cast<uint8_t>(colour >> 16);
            p[1] ^= static_cast<uint8_t>(colour >> 8);
            p[2] ^= static_cast<uint8_t>(colour);
        }
    return out;
}

QImage Image(const Bitmap32& b) {
    return QImage(b.pixels.data(), b.width, b.height, b.stride, QImage::Format_RGB32).copy();
}

::testing::AssertionResult MatchesReference(const Bitmap32& bitmap, const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::path(MIRELO_SOURCE_DIR) / "tests" / "app" / "window" / "reference" / (name + ".png");
    const QImage actual = Image(bitmap);
    if (std::getenv("MIRELO_REGENERATE_REFERENCES")) {
        std::filesystem::create_directories(path.parent_path());
        if (!actual.save(QString::fromStdString(path.string())))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const QImage ref = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
    if (ref.isNull()) return ::testing::AssertionFailure() << "no reference image " << path;
    const std::filesystem::path saved = std::filesystem::temp_directory_path() / ("mirelo-" + name + ".png");
    if (ref.size() != actual.size()) return ::testing::AssertionFailure() << name << ": size differs";
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x)
            if ((ref.pixel(x, y) & 0xFFFFFFu) != (actual.pixel(x, y) & 0xFFFFFFu) && differing++ == 0)
                firstX = x, firstY = y;
    if (differing == 0) return ::testing::AssertionSuccess();
    actual.save(QString::fromStdString(saved.string()));
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, first at (" << firstX
                                         << ", " << firstY << ") (rendering saved as " << saved << ")";
}

// ---- the pen ---------------------------------------------------------------------------------

TEST(OverlayPen, RectanglesAndLinesTouchTheirPixelsOnly) {
    struct Case {
        const char* what;
        void (*draw)(COverlayCanvas&);
        Pixels expected;
    };
    const auto line = [](int x0, int y0, int x1, int y1) {  // axis-parallel, end left out
        Pixels out;
        for (int y = y0, x = x0; x != x1 || y != y0; x += x1 > x0 ? 1 : -1) out.insert({x, y});
        if (x0 == x1)
            for (int y = y0; y != y1; y += y1 > y0 ? 1 : -1) out.insert({x0, y});
        return out;
    };
    const Case cases[] = {
        {"rectangle", [](COverlayCanvas& c) { c.Rectangle(3, 4, 9, 8); }, Outline(3, 4, 9, 8)},
        {"reversed rectangle", [](COverlayCanvas& c) { c.Rectangle(9, 8, 3, 4); }, Outline(3, 4, 9, 8)},
        {"one pixel", [](COverlayCanvas& c) { c.Rectangle(5, 5, 6, 6); }, {{5, 5}}},
        {"empty", [](COverlayCanvas& c) { c.Rectangle(5, 5, 5, 9); }, {}},
        {"horizontal line", [](COverlayCanvas& c) { c.Line(2, 3, 7, 3); }, line(2, 3, 7, 3)},
        {"line backwards", [](COverlayCanvas& c) { c.Line(7, 3, 2, 3); }, line(7, 3, 2, 3)},
        {"vertical line", [](COverlayCanvas& c) { c.Line(4, 1, 4, 6); }, line(4, 1, 4, 6)},
        {"diagonal", [](COverlayCanvas& c) { c.Line(1, 1, 4, 4); }, {{1, 1}, {2, 2}, {3, 3}}},
        {"zero length line", [](COverlayCanvas& c) { c.Line(4, 4, 4, 4); }, {}},
        {"beyond the bitmap", [](COverlayCanvas& c) { c.Rectangle(-5, -5, 2, 2); }, {{1, 0}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        Bitmap32 base(12, 10);
        FillPattern(base);
        Bitmap32 b = base;
        COverlayCanvas canvas(b);
        canvas.penColor = 0x0000FF;
        c.draw(canvas);
        EXPECT_EQ(Changed(base, b), c.expected) << c.what;
        for (const auto& [x, y] : c.expected) EXPECT_EQ(At(b, x, y), 0x0000FFu) << c.what << " at " << x << "," << y;
    }
}

// XOR: every pixel of one outline changes once (no corner or join vanishes), by
// the colour Qt's source-XOR-destination gives, and a second drawing restores it.
TEST(OverlayPen, XorChangesEachPixelOnceAndTwiceRestores) {
    struct Case {
        const char* what;
        void (*draw)(COverlayCanvas&);
    };
    const Case cases[] = {
        {"rectangle", [](COverlayCanvas& c) { c.Rectangle(2, 2, 20, 14); }},
        {"closed quadrilateral", [](COverlayCanvas& c) { c.Polyline({{3, 2}, {20, 6}, {16, 15}, {1, 11}}, true); }},
        {"quadrilateral folded on a line", [](COverlayCanvas& c) { c.Polyline({{2, 3}, {18, 3}, {18, 3}, {2, 3}}, true); }},
        {"turned square", [](COverlayCanvas& c) { c.Polyline({{10, 2}, {17, 9}, {10, 16}, {3, 9}}, true); }},
        {"circle", [](COverlayCanvas& c) { c.Ellipse(5, 3, 15, 13); }},
        {"dotted rectangle", [](COverlayCanvas& c) {
             c.penStyle = COverlayCanvas::psDot;
             c.Rectangle(1, 1, 21, 15);
         }},
    };
    for (const Case& c : cases) {
        Bitmap32 base(24, 18);
        FillPattern(base);
        Bitmap32 b = base;
        COverlayCanvas canvas(b);
        canvas.penColor = 0x808080;
        canvas.penMode = COverlayCanvas::pmXor;
        c.draw(canvas);
        const Pixels once = Changed(base, b);
        ASSERT_FALSE(once.empty()) << c.what;
        // Qt's raster operation on the same pixels gives the same picture.
        QImage qt = Image(base);
        {
            QPainter p(&qt);
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            for (const auto& [x, y] : once) p.fillRect(x, y, 1, 1, QColor(0x80, 0x80, 0x80));
        }
        EXPECT_EQ(Image(b), qt) << c.what;
        c.draw(canvas);
        EXPECT_TRUE(Changed(base, b).empty()) << c.what;
    }
    // The corners and the joins of a closed outline are there after one drawing.
    Bitmap32 black(24, 18);
    COverlayCanvas canvas(black);
    canvas.penColor = 0x808080;
    canvas.penMode = COverlayCanvas::pmXor;
    canvas.Polyline({{3, 2}, {20, 6}, {16, 15}, {1, 11}}, true);
    for (const auto& [x, y] : {std::pair{3, 2}, {20, 6}, {16, 15}, {1, 11}}) EXPECT_EQ(At(black, x, y), 0x808080u);
    canvas.Rectangle(0, 0, 24, 18);
    for (const auto& [x, y] : {std::pair{0, 0}, {23, 0}, {23, 17}, {0, 17}}) EXPECT_EQ(At(black, x, y), 0x808080u);
}

// Cut by the bitmap's edges, a dotted outline keeps the dots it has drawn whole.
TEST(OverlayPen, DotsCountTheirPixelsOffTheBitmapToo) {
    const auto dotted = [](Bitmap32& b, int dx, int dy) {
        COverlayCanvas c(b);
        c.penStyle = COverlayCanvas::psDot;
        c.Rectangle(-7 + dx, -3 + dy, 20 + dx, 15 + dy);
        c.Line(-9 + dx, 4 + dy, 30 + dx, 4 + dy);
    };
    Bitmap32 part(12, 10), whole(60, 40);
    dotted(part, 0, 0);
    dotted(whole, 20, 10);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) ASSERT_EQ(At(part, x, y), At(whole, x + 20, y + 10)) << x << "," << y;
}

// ---- the overlays of the main window ------------------------------------------------------

class Overlays : public AppTest {
protected:
    void SetUp() override {
        m = MakeMain();
        CMireloZUV& e = *g_Engine;
        layer = new s_MireloLayer;
        layer->name = "Background";
        layer->surface = std::make_unique<CSurface>(4);
        CSurfaceData* data = new CSurfaceData(30, 20, 4);
        layer->surface->AssignData(&data);
        delete data;
        layer->position = {12, 10};
        e.m_Layers->Append(layer);
        e.m_CurrentLayer = layer;
        e.m_Project.width = e.m_Project.workWidth = m->width = 120;
        e.m_Project.height = e.m_Project.workHeight = m->height = 90;
        m->hasDocument = 1;
        View(1.0, 0, 0);
        m->imgMain->bitmap.Resize(96, 72);
    }

    void View(double zoom, int left, int top) {
        m->zoom = zoom;
        m->visibleRect.left = left;
        m->visibleRect.top = top;
    }

    // Selects the tool with its handle list, as switching to it does.
    void Select(ToolId tool) {
        m->toolId = tool;
        m->toolHandles.reset();
        if (const ToolRow* row = FindToolRow(tool); row && row->handleSet) {
            m->toolHandles = std::make_unique<std::vector<ToolHandle>>();
            m->BuildToolHandles(row->handleSet);
        }
    }

    // The overlays on the pattern; the picture before them is kept in `base`.
    const Bitmap32& Paint() {
        FillPattern(m->imgMain->bitmap);
        base = m->imgMain->bitmap;
        m->PaintOverlays();
        return m->imgMain->bitmap;
    }

    TRect HandleRect(int16_t type) const {
        for (const ToolHandle& h : *m->toolHandles)
            if (h.type == type) return h.rect;
        return {};
    }

    std::unique_ptr<TestMain> m;
    s_MireloLayer* layer = nullptr;
    Bitmap32 base;
};

TEST_F(Overlays, PreviewRectangleIsAOnePixelRedOutlineAtHundredPercent) {
    int preview[6] = {20, 15, 60, 40, 40, 25};
    m->replies[0x20001] = preview;
    Select(ToolNone);
    const Bitmap32& b = Paint();
    EXPECT_EQ(Changed(base, b), Outline(20, 15, 60, 40));
    for (const auto& [x, y] : Outline(20, 15, 60, 40)) ASSERT_EQ(At(b, x, y), 0x0000FFu) << x << "," << y;
    // Scrolled and zoomed: left and top converted, the size scaled.
    View(2.0, 10, 6);
    Select(ToolPreviewPos);
    EXPECT_EQ(Changed(base, Paint()), Outline(30, 24, 110, 74, 96, 72));
    m->replies[0x20001] = nullptr;  // answers none: nothing drawn
    EXPECT_TRUE(Changed(base, Paint()).empty());
}

TEST_F(Overlays, FrameDrawnTwiceRestoresThePicture) {
    int frame[6] = {14, 12, 70, 50, 56, 38};
    m->replies[0x110016] = frame;
    Select(ToolTextFrame);
    Paint();
    ASSERT_FALSE(Changed(base, m->imgMain->bitmap).empty());
    m->PaintOverlays();
    EXPECT_TRUE(Changed(base, m->imgMain->bitmap).empty());
}

// The squares drawn are the rectangles stored, so the hit test finds what the user sees.
TEST_F(Overlays, StoredHandleRectanglesAreTheSquaresDrawnAtEveryZoom) {
    int frame[6] = {40, 32, 240, 160, 200, 128};
    m->replies[0x110016] = frame;
    Select(ToolTextFrame);
    for (double zoom : {0.25, 1.0, 4.0}) {
        const int left = zoom > 1 ? 130 : 0, top = zoom > 1 ? 100 : 0;
        View(zoom, left, top);
        const Bitmap32& b = Paint();
        const auto X = [&](int x) { return static_cast<int>(x * zoom - left); };
        const auto Y = [&](int y) { return static_cast<int>(y * zoom - top); };
        std::vector<Pixels> outlines{Outline(X(40), Y(32), X(240), Y(160))};
        for (const ToolHandle& h : *m->toolHandles) {
            EXPECT_EQ(h.rect.right - h.rect.left, 10) << zoom;
            EXPECT_EQ(h.rect.bottom - h.rect.top, 10) << zoom;
            outlines.push_back(Outline(h.rect.left, h.rect.top, h.rect.right, h.rect.bottom));
        }
        EXPECT_EQ(Changed(Toggled(base, outlines, 0x808080), b), Pixels{}) << zoom;
        // The corners sit on the frame's corners, the centre in its middle.
        EXPECT_EQ(HandleRect(HandleTopLeft), (TRect{X(40) - 5, Y(32) - 5, X(40) + 5, Y(32) + 5})) << zoom;
        const int mx = X(40) + (X(240) - X(40)) / 2, my = Y(32) + (Y(160) - Y(32)) / 2;
        EXPECT_EQ(HandleRect(HandleCentre), (TRect{mx - 5, my - 5, mx + 5, my + 5})) << zoom;
    }
}

TEST_F(Overlays, ReversedOrEmptyFramesStoreTheirSquaresAndNoneKeepsTheLast) {
    int reversed[6] = {50, 40, 20, 10, -30, -30};
    m->replies[0x110016] = reversed;
    Select(ToolTextFrame);
    Paint();
    EXPECT_EQ(HandleRect(HandleTopLeft), (TRect{45, 35, 55, 45}));
    EXPECT_EQ(HandleRect(HandleBottomRight), (TRect{15, 5, 25, 15}));
    EXPECT_EQ(HandleRect(HandleCentre), (TRect{30, 20, 40, 30}));
    int empty[6] = {30, 30, 30, 30, 0, 0};
    m->replies[0x110016] = empty;
    EXPECT_FALSE(Changed(base, Paint()).empty());
    for (const ToolHandle& h : *m->toolHandles) EXPECT_EQ(h.rect, (TRect{25, 25, 35, 35})) << h.type;
    const std::vector<ToolHandle> before = *m->toolHandles;
    m->replies[0x110016] = nullptr;
    EXPECT_TRUE(Changed(base, Paint()).empty());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ((*m->toolHandles)[i].rect, before[i].rect);
}

// A damaged file's frame far beyond any canvas is drawn where it shows, and quickly.
TEST_F(Overlays, FramesFarOffTheCanvasAreDrawnWhereTheyShow) {
    int frame[6] = {-2000000000, -2000000000, 2000000000, 2000000000, 0, 0};
    m->replies[0x110016] = frame;
    Select(ToolTextFrame);
    View(32.0, 0, 0);
    // Only the centre handle, midway between the far edges, lies on the canvas.
    EXPECT_EQ(Changed(base, Paint()), Outline(-5, -5, 5, 5, 96, 72));
    EXPECT_EQ(HandleRect(HandleCentre), (TRect{-5, -5, 5, 5}));
    s_Line2D<int> line{-2000000000, -2000000000, 2000000000, 2000000000};
    m->replies[0x31009] = &line;
    Select(ToolGradientLine);
    const Bitmap32& b = Paint();
    for (int i = 5; i < 72; ++i) EXPECT_EQ(At(b, i, i), At(base, i, i) ^ 0x808080u) << i;  // the diagonal
}

TEST_F(Overlays, LineHandlesAtBothEndsAndTheMiddle) {
    s_Line2D<int> line{10, 20, 61, 45};
    m->replies[0x31009] = &line;
    Select(ToolGradientLine);
    Paint();
    EXPECT_EQ(HandleRect(HandleLineStart), (TRect{5, 15, 15, 25}));
    EXPECT_EQ(HandleRect(HandleLineEnd), (TRect{56, 40, 66, 50}));
    EXPECT_EQ(HandleRect(HandleLineMiddle), (TRect{30, 27, 40, 37}));  // 10 + 51 / 2, 20 + 25 / 2
}

// The rotate handle stays 30 canvas pixels from the centre, turned with the layer;
// the transform angle is the remainder by 360 with its sign. Offsets are cut toward
// zero: 30 sin(-30 degrees) is -14.99...
TEST_F(Overlays, RotateHandleLiesThirtyPixelsFromTheCentre) {
    s_Point<int> corners[4] = {{20, 0}, {100, 0}, {100, 100}, {20, 100}};
    m->replies[0x1009] = corners;
    struct Case {
        double angle, stored;
        int dx, dy;
    } cases[] = {{0, 0, 0, -30}, {90, 90, 30, 0}, {450, 90, 30, 0}, {-90, -90, -30, 0}, {-390, -30, -14, -25}};
    for (double zoom : {0.25, 1.0, 4.0})
        for (const Case& c : cases) {
            Select(ToolTransform);
            View(zoom, 0, 0);
            layer->angle = c.angle;
            Paint();
            EXPECT_DOUBLE_EQ(m->transformAngle, c.stored) << c.angle;
            const TRect centre = HandleRect(HandleCentre), rotate = HandleRect(HandleRotate);
            EXPECT_EQ(rotate.left - centre.left, c.dx) << c.angle << " at " << zoom;
            EXPECT_EQ(rotate.top - centre.top, c.dy) << c.angle << " at " << zoom;
        }
    // Without the set that has it, no rotate handle is drawn.
    Select(ToolTransform);
    m->toolHandleSet = kHandlesFrame;
    layer->angle = 0;
    View(1.0, 0, 0);
    const Bitmap32& b = Paint();
    const TRect centre = HandleRect(HandleCentre);
    for (int y = centre.top - 30; y < centre.bottom - 30; ++y)
        for (int x = centre.left; x < centre.right; ++x) EXPECT_EQ(At(b, x, y), At(base, x, y));
}

TEST_F(Overlays, TransformWithoutACurrentLayerDrawsNothing) {
    s_Point<int> corners[4] = {{20, 20}, {100, 20}, {100, 80}, {20, 80}};
    m->replies[0x1009] = corners;
    Select(ToolTransform);
    g_Engine->m_CurrentLayer = nullptr;
    EXPECT_TRUE(Changed(base, Paint()).empty());
    EXPECT_FALSE(m->WasSent(0x1009));
    g_Engine->m_CurrentLayer = layer;
}

TEST_F(Overlays, BalloonPointsKeepTheMappingTheirQueriesGave) {
    cList<s_Point<int>*> points;
    s_Point<int> p{4, 6};
    points.Append(&p);
    m->replies[0x1904] = &points;
    s_Point<int> offset{7, -3};
    s_ScaleCell scale{2.0f, 0.5f};
    m->replies[0x1909] = &offset;
    m->replies[0x190a] = &scale;
    Select(ToolBalloonPoints);
    const Bitmap32& b = Paint();
    EXPECT_EQ(m->pointMapping, (TfrmMain::PointMapping{7, -3, 2.0f, 0.5f}));
    // At the layer (12, 10), plus the offset, plus the point scaled: (27, 10).
    EXPECT_EQ(Changed(base, b), Outline(22, 5, 32, 15));
    m->replies[0x190a] = nullptr;
    EXPECT_EQ(Changed(base, Paint()), Outline(11, 11, 21, 21));  // (16, 16): the layer plus the point
    EXPECT_EQ(m->pointMapping, (TfrmMain::PointMapping{0, 0, 1.0f, 1.0f}));
}

TEST_F(Overlays, InvertedGradientShowsItsFirstStopAtTheEnd) {
    s_Line2D<int> line{10, 30, 80, 30};
    cList<s_MireloGradientItem*> stops;
    s_MireloGradientItem first{{0, 0, 255, 255}, 0, 50}, last{{255, 0, 0, 255}, 100, 50};
    stops.Append(&first);
    stops.Append(&last);
    int inverted = 1;
    m->replies[0x31009] = &line;
    m->replies[0x31013] = &stops;
    m->replies[0x3100d] = &inverted;
    Select(ToolGradientStops);
    const Bitmap32& b = Paint();
    EXPECT_EQ(At(b, 80, 30), 0x0000FFu);  // the first stop, red, at the end
    EXPECT_EQ(At(b, 10, 30), 0xFF0000u);
    EXPECT_EQ(At(b, 74, 24), 0u);  // outlined in black
    inverted = 0;
    EXPECT_EQ(At(Paint(), 10, 30), 0x0000FFu);
    m->replies[0x3100d] = nullptr;
    EXPECT_TRUE(Changed(base, Paint()).empty());
}

// Golden, balloon and shape rectangles are asked only of their own kind of layer:
// asked of another, the engine inserts a layer of the kind at every paint.
TEST_F(Overlays, GoldenBalloonAndShapeFramesAskOnlyTheirOwnLayers) {
    for (ToolId tool : {ToolGoldenFrame, ToolBalloonFrame, ToolShapeFrame}) {
        Select(tool);
        Paint();
    }
    for (int code : {0x1607, 0x1902, 0x32002}) EXPECT_FALSE(m->WasSent(code)) << code;
    EXPECT_EQ(g_Engine->GetLayerCount(), 1);
}

// Painting asks the engine the overlays' questions; a saved document stays saved.
TEST_F(Overlays, PaintingTheOverlaysLeavesTheDocumentUnmodified) {
    for (ToolId tool : {ToolNone, ToolTextFrame, ToolGradientLine, ToolTransform, ToolGradientStops,
                        ToolVanishMove, ToolBalloonPoints, ToolBalloonFrame}) {
        g_Engine->m_Modified = 0;
        Select(tool);
        Paint();
        EXPECT_EQ(g_Engine->IsModified(), 0) << tool;
    }
}

// Each tool's overlay on a scrolled view at 200 %, pixel for pixel.
TEST_F(Overlays, ToolsMatchTheirReferenceImages) {
    int preview[6] = {8, 6, 40, 30, 32, 24};
    int frame[6] = {8, 8, 48, 36, 40, 28};
    s_Line2D<int> line{10, 12, 50, 34};
    s_Point<int> corners[4] = {{14, 8}, {52, 16}, {46, 40}, {8, 32}};
    cList<s_Point<int>*> points;
    s_Point<int> p1{4, 4}, p2{26, 14};
    points.Append(&p1);
    points.Append(&p2);
    cList<s_MireloGradientItem*> stops;
    s_MireloGradientItem a{{0, 0, 255, 255}, 0, 50}, mid{{0, 255, 0, 255}, 40, 50}, z{{255, 0, 0, 255}, 100, 50};
    stops.Append(&a);
    stops.Append(&mid);
    stops.Append(&z);
    int invert = 0;
    m->replies = {{0x20001, preview}, {0x110016, frame},   {0x31009, &line},   {0x1009, corners},
                  {0x1703, &points},  {0x31013, &stops},   {0x3100d, &invert}, {0x1607, frame},
                  {0x32002, frame}};
    m->cutRect = {10, 9, 44, 33, 34, 24};
    m->cloneSource = {30, 20};
    layer->angle = 20;
    struct Case {
        ToolId tool;
        const char* reference;
        int16_t kind;
    } cases[] = {
        {ToolNone, "overlay_preview", kLayerRaster},     {ToolPanLayer, "overlay_layer", kLayerRaster},
        {ToolCutImage, "overlay_cut", kLayerRaster},      {ToolClone, "overlay_clone", kLayerRaster},
        {ToolVanishMove, "overlay_points", kLayerPuntiFuga}, {ToolGoldenFrame, "overlay_golden", kLayerProporzioniDivine},
        {ToolTextFrame, "overlay_text", kLayerText},      {ToolCutImageFrame, "overlay_cut_frame", kLayerRaster},
        {ToolGradientLine, "overlay_gradient_line", kLayerGradient}, {ToolShapeFrame, "overlay_shape", kLayerForme},
        {ToolTransform, "overlay_transform", kLayerRaster}, {ToolGradientStops, "overlay_stops", kLayerGradient},
    };
    for (const Case& c : cases) {
        layer->kind = c.kind;
        Select(c.tool);
        View(2.0, 10, 6);
        EXPECT_TRUE(MatchesReference(Paint(), c.reference)) << c.tool;
    }
    layer->kind = kLayerRaster;
}

}  // namespace
}  // namespace apptest
