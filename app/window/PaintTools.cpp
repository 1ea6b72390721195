// Main window: the painting tools (free-hand and lines brushes, clone brush),
// the colour picker and the mask tools. They collect document points and send
// them to the engine, which does the pixel work and the clipping.
#include <QCheckBox>
#include <QToolButton>

#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"
#include "controls/Mycolorboxedited.h"
#include "controls/Mytrackbarmac.h"

namespace {

// Mouse handlers turn pointer positions into document points and send them as coded, named
// commands. toolAnchor carries the last point from one event to the next: free-hand tools move it
// with the pointer, while lines tools move it only on a click and use (-1, -1) for no line
// started. A free-hand stroke runs as begin, segments, end, and a lines tool draws one segment per
// click after the first, with a preview in between. The clone tools add cloneOffset, which
// CloneStart must set before a clone line is sent. Releasing the button is where the layer
// thumbnail is refreshed.
struct Command {
    int code;
    const char* name;
};

// What a brush family sends; a lines tool uses its free-hand tool's segment.
struct StrokeFamily {
    Command begin, segment, end;
    int alpha, eraser;  // the flags of the brush outline
};

// The image, alpha and eraser families share this begin and end pair and differ in their segment
// command and outline flags; the colour brush has a pair of its own.
constexpr Command kSurfaceBegin{0x80000, "commandDrawSurfaceBegin"};
constexpr Command kSurfaceEnd{0x80006, "commandDrawSurfaceEnd"};
constexpr StrokeFamily kColourBrush{{0x70000, "commandDrawBegin"}, {0x70003, "commandDrawBrush"},
                                    {0x70009, "commandDrawEnd"}, 0, 0};
constexpr StrokeFamily kImageBrush{kSurfaceBegin, {0x80003, "commandDrawSurface"}, kSurfaceEnd, 0, 0};
constexpr StrokeFamily kAlphaBrush{kSurfaceBegin, {0x70002, "commandDrawAlpha"}, kSurfaceEnd, 1, 0};
constexpr StrokeFamily kEraser{kSurfaceBegin, {0x80005, "commandDrawSurfaceEraser"}, kSurfaceEnd, 0, 1};

const StrokeFamily& FamilyOf(int16_t tool) {
    switch (tool) {
        case ToolImageBrush:
        case ToolImageBrushLines: return kImageBrush;
        case ToolAlphaBrush:
        case ToolAlphaBrushLines: return kAlphaBrush;
        case ToolEraser:
        case ToolEraserLines: return kEraser;
        // Any tool not listed above, the colour brush and its lines form included, ends up here.
        default: return kColourBrush;
    }
}

bool Checked(const QCheckBox* box) { return box && box->isChecked(); }
// IsOpen and IsNone are not opposites: a point such as (-1, 5) fails both, since one needs both
// coordinates to differ from -1 and the other needs both to equal it.
bool IsOpen(const s_Point<int>& p) { return p.x != -1 && p.y != -1; }
bool IsNone(const s_Point<int>& p) { return p.x == -1 && p.y == -1; }

}  // namespace

// ---- shared steps ------------------------------------------------------------------------------

void TfrmMain::SendSegment(int code, const char* name, s_Point<int> from, s_Point<int> to) {
    // Send takes its arguments by address, so the points are passed by value and the pointers
    // refer to this call's own copies.
    Send(code, name, &from.x, &from.y, &to.x, &to.y);
}

void TfrmMain::SendBrushOutline(s_Point<int> at) {
    const StrokeFamily& f = FamilyOf(toolId);
    // The flags are copied to locals because the family table is constant and Send gets plain int
    // pointers.
    int shown = 1, alpha = f.alpha, eraser = f.eraser;
    Send(0x60000, "commandViewBrush", &shown, &alpha, &eraser, &at.x, &at.y);
}

void TfrmMain::SendBeginFix() {
    // Sent when a lines tool gets its first point and again after each drawn segment, to prepare
    // for the next preview; commandDrawEndFix is its counterpart.
    int mode = 1;
    Send(0x70001, "commandDrawBeginFix", &mode);
}

// ---- free-hand brushes 110, 130, 140, 150 ----------------------------------------------------

void TfrmMain::StrokeMouseDown(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    // Gives the first move a starting point. A click without a move sends only begin and end, with
    // no segment.
    toolAnchor = CanvasToDocument(x, y);
    const Command& c = FamilyOf(toolId).begin;
    Send(c.code, c.name);
}

void TfrmMain::StrokeMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    const s_Point<int> p = CanvasToDocument(x, y);
    SendBrushOutline(p);
    // Segments are chained: a press at A and moves to B and C send A to B, then B to C. The anchor
    // must be updated after the send, or each segment would have no length.
    if (shift & ssLeft) {
        const Command& c = FamilyOf(toolId).segment;
        SendSegment(c.code, c.name, toolAnchor, p);
    }
    toolAnchor = p;
    PaintView(0);
}

void TfrmMain::StrokeMouseUp(QObject*, Qt::MouseButton, TShiftState, int, int) {
    const Command& c = FamilyOf(toolId).end;
    Send(c.code, c.name);
    RefreshActiveLayerThumb();
}

// ---- lines forms 111, 131, 141, 151 ----------------------------------------------------------

void TfrmMain::LinesDblClick(QObject*) { toolAnchor = {-1, -1}; }

void TfrmMain::LinesMouseDown(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    const s_Point<int> p = CanvasToDocument(x, y);
    // The first click only sets the start; clicks at A, B and C draw A to B and B to C.
    // LinesDblClick clears the anchor, so the next click starts a separate line.
    if (IsNone(toolAnchor)) {
        SendBeginFix();
        toolAnchor = p;
        return;
    }
    Send(kSurfaceBegin.code, kSurfaceBegin.name);
    const Command& c = FamilyOf(toolId).segment;
    SendSegment(c.code, c.name, toolAnchor, p);
    PaintView(0);
    // The end of this segment becomes the start of the next one, and the preview state is opened
    // again only once the real segment has been drawn and shown.
    toolAnchor = p;
    SendBeginFix();
}

void TfrmMain::LinesMouseMove(QObject*, TShiftState, int x, int y) {
    ShowPointerPosition(x, y);
    const s_Point<int> p = CanvasToDocument(x, y);
    SendBrushOutline(p);
    // Before the first click there is nothing to preview, so only the brush outline command has
    // been sent.
    if (!IsOpen(toolAnchor)) return;
    SendSegment(0x70005, "commandDrawLinePreview", toolAnchor, p);
    // The view is painted between the preview and commandDrawEndFix, while the preview is still
    // open; keep this order.
    PaintView(0);
    Send(0x7000a, "commandDrawEndFix");
}

void TfrmMain::LinesMouseUp(QObject*, Qt::MouseButton, TShiftState, int, int) {
    Send(0x7000a, "commandDrawEndFix");
    RefreshActiveLayerThumb();
}

// ---- clone brush 160 and its lines form 161 ---------------------------------------------------

void TfrmMain::CloneStart() {
    const bool fix = Checked(frameRightMain->cbCloneFix);
    // With the fix box ticked, the first stroke's start is remembered and later strokes reuse it;
    // unticking it clears the start at the next stroke. toolAnchor must already hold the new
    // stroke's start.
    if (!fix) cloneFixedStart = {-1, -1};
    else if (IsNone(cloneFixedStart)) cloneFixedStart = toolAnchor;
    const s_Point<int> reference = fix ? cloneFixedStart : toolAnchor;
    // The offset leads from a painted point to the point it copies. With source (100, 50) and a
    // stroke from (120, 80) it is (-20, -30). A second stroke from (200, 80) keeps that offset
    // when fixed, and otherwise gets (-100, -30).
    cloneOffset = {cloneSource.x - reference.x, cloneSource.y - reference.y};
}

void TfrmMain::CloneSetSource(s_Point<int> p) {
    // Storing the source leaves cloneOffset as it is; the new source takes effect in the next
    // CloneStart.
    int keep = Checked(frameRightMain->cbCloneLayer) ? 1 : 0;
    cloneSource = p;
    Send(0x60002, "commandSetBrushCloneSurface", &keep);
    PaintView(0);
}

void TfrmMain::SendCloneMarker(s_Point<int> marker, s_Point<int> at) {
    int shown = 1;
    // The marker is relative to the pointer, not a document position. It goes as one pointer to a
    // whole point, while the pointer position goes as two separate ints.
    Send(0x60001, "commandViewBrushClone", &shown, &marker, &at.x, &at.y);
}

void TfrmMain::SendCloneLine(s_Point<int> from, s_Point<int> to) {
    Send(0x90002, "commandDrawCloneLine", &from.x, &from.y, &to.x, &to.y, &cloneOffset.x, &cloneOffset.y);
}

void TfrmMain::CloneMouseDown(QObject*, Qt::MouseButton, TShiftState shift, int x, int y) {
    const s_Point<int> p = CanvasToDocument(x, y);
    if (shift & ssLeft) {
        // CloneStart reads toolAnchor, so the anchor is set first, and the offset is ready before
        // the stroke begins.
        toolAnchor = p;
        CloneStart();
        Send(kSurfaceBegin.code, kSurfaceBegin.name);
    }
    if (shift & ssRight) CloneSetSource(p);
}

void TfrmMain::CloneMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    const s_Point<int> p = CanvasToDocument(x, y);
    // During a stroke the marker keeps the stroke's offset and so travels with the pointer.
    // Otherwise it is worked out again on each move, which holds the marked point still.
    s_Point<int> marker = cloneOffset;
    if (!(shift & ssLeft)) {
        const s_Point<int> from =
            Checked(frameRightMain->cbCloneFix) && !IsNone(cloneFixedStart) ? cloneFixedStart : cloneSource;
        marker = {from.x - p.x, from.y - p.y};
    }
    SendCloneMarker(marker, p);
    if (shift & ssLeft) SendCloneLine(toolAnchor, p);
    toolAnchor = p;
    PaintView(0);
}

void TfrmMain::CloneMouseUp(QObject*, Qt::MouseButton button, TShiftState, int, int) {
    // Only a left press begins a surface stroke, so only a left release ends it and updates the
    // thumbnail. A right press just chose a source, and its release repaints.
    if (button == Qt::LeftButton) {
        Send(kSurfaceEnd.code, kSurfaceEnd.name);
        RefreshActiveLayerThumb();
    } else if (button == Qt::RightButton) {
        PaintView(0);
    }
}

void TfrmMain::CloneLinesMouseDown(QObject*, Qt::MouseButton, TShiftState shift, int x, int y) {
    const s_Point<int> p = CanvasToDocument(x, y);
    if (shift & ssLeft) {
        if (IsNone(toolAnchor)) {
            SendBeginFix();
            toolAnchor = p;
            // Runs only for the first point of a chain, so all its segments share one offset even
            // if a right click picks a new source midway.
            CloneStart();
        } else {
            Send(kSurfaceBegin.code, kSurfaceBegin.name);
            SendCloneLine(toolAnchor, p);
            PaintView(0);
            toolAnchor = p;
            SendBeginFix();
        }
    }
    if (shift & ssRight) CloneSetSource(p);
}

void TfrmMain::CloneLinesMouseMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    const s_Point<int> p = CanvasToDocument(x, y);
    const s_Point<int> marker = (shift & ssLeft) ? cloneOffset : s_Point<int>{cloneSource.x - p.x, cloneSource.y - p.y};
    SendCloneMarker(marker, p);
    // The same test decides both the preview and its end command, so the two stay paired. The
    // paint between them is unconditional because the marker moves even with no line started.
    const bool open = IsOpen(toolAnchor);
    if (open) SendSegment(0x70005, "commandDrawLinePreview", toolAnchor, p);
    PaintView(0);
    if (open) Send(0x7000a, "commandDrawEndFix");
}

// ---- colour picker 100 ----------------------------------------------------------------------

void TfrmMain::PickerMouseDown(QObject*, Qt::MouseButton, TShiftState shift, int x, int y) {
    if (!(shift & ssLeft)) return;
    // Reads the displayed bitmap with the raw pointer position, without converting to document
    // coordinates, so the picked colour is the one on screen. Positions outside the bitmap are
    // ignored.
    const Bitmap32& shown = imgMain->bitmap;
    if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) return;
    const uint8_t* px = shown.Pixel(x, y);  // blue, green, red
    // TColor keeps red in the low byte, the reverse of the pixel's order: bytes 10, 20, 30 become
    // 0x0A141E.
    const TColor colour = static_cast<TColor>(px[2]) | (static_cast<TColor>(px[1]) << 8) |
                          (static_cast<TColor>(px[0]) << 16);
    frameRightMain->colorpickerMain->SetCProperty(TMyColorBoxEdited::idColorSelect, colour);
    // The change handler is called directly, after the box holds the new colour, so that it works
    // with the picked value.
    frameRightMain->colorpickerMainColorChange(frameRightMain->colorpickerMain);
}

// ---- mask tools 300 and 301 -------------------------------------------------------------------

void TfrmMain::MaskMouseDown(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    s_Point<int> p = CanvasToDocument(x, y);
    const bool wand = toolId == ToolMaskWand;
    const QToolButton* add = wand ? frameRightMain->toolbutMask_WandAdd : frameRightMain->toolbutMask_ColorAdd;
    int tolerance = static_cast<int>(frameRightMain->tbAlphaTollerance->Position());
    // A missing button counts as not adding. The wand and colour tools each have their own add
    // button but share one tolerance slider.
    int adding = add && add->isChecked() ? 1 : 0;
    // One press is a complete mask operation: begin, a single selection command and end are sent
    // together, so dragging adds nothing and the release only refreshes the thumbnail.
    Send(0x5000, "commandAlphaBegin");
    if (wand) Send(0x5005, "commandAlphaMagic", &p.x, &p.y, &tolerance, &adding);
    else Send(0x5006, "commandAlphaColor", &p.x, &p.y, &tolerance, &adding);
    Send(0x5007, "commandAlphaEnd");
    PaintView(0);
}

void TfrmMain::MaskMouseUp(QObject*, Qt::MouseButton, TShiftState, int, int) { RefreshActiveLayerThumb(); }
