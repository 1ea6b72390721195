// Main window: the object-frame tools 703 to 712. A press on a handle takes a
// copy of the frame or line; every move recomputes it from that copy and sends
// it to the engine, so a drag that returns to its start leaves the object as it was.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/window/MainWindow.h"

namespace {

// Lets the user drag the handles of on-canvas frames and of the gradient line. The press looks up
// the handle under the pointer and stores its type, the press point and, for tools that need one,
// the starting geometry. While the left button is held, each move turns the total distance from
// the press into new geometry, or passes the pointer's position on for the transform tool, then
// repaints. The release drops the grab and closes gradient and transform drags with a last
// command. A frameGrabbed of -1 means no drag, and moves then change no geometry.
struct Command {
    int code;
    const char* name;
};

// What a frame tool reads at the press and sends on a move.
struct FrameCommands {
    Command get, set, draw;
    int kind;  // the layer kind the commands belong to, -1 any
};

// Asked of another kind of layer, the golden, balloon and shape commands would insert a layer of their kind.
const FrameCommands* FrameCommandsOf(int16_t tool) {
    static constexpr FrameCommands kGolden{{0x1607, "commandProporzioniDivine_GetRect"},
                                           {0x1606, "commandProporzioniDivine_SetRect"},
                                           {0x1608, "commandProporzioniDivine_Refresh"},
                                           kLayerProporzioniDivine};
    // The kind of -1 skips the layer check at the press, so these commands go out whatever the
    // current layer is.
    static constexpr FrameCommands kText{{0x110016, "commandText_GetRect"},
                                         {0x110005, "commandText_SetRect"},
                                         {0x110101, "commandText_Refresh"},
                                         -1};
    static constexpr FrameCommands kBalloon{{0x1902, "commandBalloon_GetRect"},
                                            {0x1901, "commandBalloon_SetRect"},
                                            {0x190d, "commandBalloon_Draw"},
                                            kLayerBalloon};
    static constexpr FrameCommands kShape{{0x32002, "commandShape_GetRect"},
                                          {0x32001, "commandShape_SetRect"},
                                          {0x3200b, "commandShape_Draw"},
                                          kLayerForme};
    switch (tool) {
        case ToolGoldenFrame: return &kGolden;
        case ToolTextFrame: return &kText;
        case ToolBalloonFrame: return &kBalloon;
        case ToolShapeFrame: return &kShape;
        default: return nullptr;
    }
}

// Only a corner changes width and height together, so only a corner can be corrected to a ratio.
bool IsCorner(int type) {
    return type == HandleTopLeft || type == HandleTopRight || type == HandleBottomRight || type == HandleBottomLeft;
}

int HandleCursor(const ToolHandle* h) {
    if (!h) return crHandPoint;
    switch (h->type) {
        case HandleTopLeft:
        case HandleBottomRight: return crSizeNWSE;
        case HandleTop:
        case HandleBottom: return crSizeNS;
        case HandleTopRight:
        case HandleBottomLeft: return crSizeNESW;
        case HandleLeft:
        case HandleRight: return crSizeWE;
        case HandleRotate: return crRuota;
        default: return crSizeAll;  // centre and the three line handles
    }
}

// Dragging an edge past its opposite reverses the pair: left 50 and right 30 become 30 and 50.
// Width and height are not touched, so the caller has to refresh them.
void Order(s_Rect6& r) {
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
}

// A pointer step in canvas pixels as whole document pixels.
int Steps(int delta, double zoom) {
    // A zoom of 0 gives an infinity or NaN, which must not reach the cast; the clamp keeps the
    // rest within int. The cast cuts toward zero: 5 canvas pixels at zoom 2 are 2 document pixels,
    // and -5 are -2.
    const double d = delta / zoom;
    if (!std::isfinite(d)) return 0;
    return static_cast<int>(std::clamp(d, -1e9, 1e9));
}

}  // namespace

// Works from its arguments alone: moves the edges the handle owns, corrects a corner to the old
// ratio when Shift is held, then puts the sides in order and derives the size.
s_Rect6 TfrmMain::ResizeFrame(const s_Rect6& f, int type, int dx, int dy, TShiftState shift) {
    s_Rect6 r = f;
    // A frame without height has no ratio and would divide by zero below, so Shift is ignored for
    // it.
    const bool keep = (shift & ssShift) && f.top != f.bottom;
    float ratio = 1.0f;
    if (keep) {
        ratio = static_cast<float>(f.right - f.left) / static_cast<float>(f.bottom - f.top);
        // A frame without width gives ratio 0, by which the height would later be divided.
        if (ratio == 0.0f) ratio = 0.1f;
    }
    switch (type) {
        case HandleTopLeft: r.left += dx, r.top += dy; break;
        case HandleTop: r.top += dy; break;
        case HandleTopRight: r.right += dx, r.top += dy; break;
        case HandleLeft: r.left += dx; break;
        case HandleBottomRight: r.right += dx, r.bottom += dy; break;
        case HandleBottom: r.bottom += dy; break;
        case HandleBottomLeft: r.left += dx, r.bottom += dy; break;
        case HandleRight: r.right += dx; break;
        // All four sides shift by the same step, so the size stays and Shift has no effect.
        case HandleCentre: r.left += dx, r.top += dy, r.right += dx, r.bottom += dy; break;
        default: break;
    }
    if (keep && IsCorner(type)) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        // A frame squeezed to zero height has no ratio, which differs from any kept one.
        const bool differs = h == 0 || static_cast<float>(w) / static_cast<float>(h) != ratio;
        if (differs) {
            int W, H;
            // The signed steps decide which side leads. A 100 by 50 frame pulled at its bottom
            // right by (20, 30) measures 120 by 80; 20 < 30 lets the width lead, giving 120 by 60.
            // Pulled by (30, 20), the height of 70 leads and the width becomes 140.
            if (dx < dy) {
                W = w;
                H = static_cast<int>(W / static_cast<long double>(ratio));
            } else {
                H = h;
                W = static_cast<int>(H * static_cast<long double>(ratio));
            }
            // The corner opposite the dragged one stays put, so each case recomputes just the two
            // sides that meet at the handle.
            switch (type) {
                case HandleTopLeft: r.left = r.right - W, r.top = r.bottom - H; break;
                case HandleTopRight: r.right = r.left + W, r.top = r.bottom - H; break;
                case HandleBottomRight: r.right = r.left + W, r.bottom = r.top + H; break;
                default: r.left = r.right - W, r.bottom = r.top + H; break;  // bottom-left
            }
        }
    }
    // Must come before the size is taken, or a frame dragged inside out would get a negative width
    // or height.
    Order(r);
    r.width = r.right - r.left;
    r.height = r.bottom - r.top;
    return r;
}

// The middle handle passes both tests, so both ends move alike and the line keeps its length and
// direction.
s_Line2D<int> TfrmMain::MoveGradientLine(const s_Line2D<int>& line, int type, int dx, int dy) {
    s_Line2D<int> l = line;
    if (type == HandleLineStart || type == HandleLineMiddle) l.x1 += dx, l.y1 += dy;
    if (type == HandleLineEnd || type == HandleLineMiddle) l.x2 += dx, l.y2 += dy;
    return l;
}

// The grab is cleared first and set last, so every early return leaves the following moves without
// a drag.
void TfrmMain::ObjectFrameToolDown(QObject*, Qt::MouseButton button, TShiftState, int x, int y) {
    frameGrabbed = -1;
    framePressPoint = {-1, -1};
    if (button != Qt::LeftButton) return;
    const ToolHandle* h = HandleAt(x, y);
    if (!h) return;
    if (const FrameCommands* c = FrameCommandsOf(toolId)) {
        const s_MireloLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
        // Handles left from another layer: the commands would insert a new layer.
        if (c->kind >= 0 && (!layer || layer->kind != c->kind)) return;
        if (const auto* f = static_cast<const s_Rect6*>(Send(c->get.code, c->get.name))) framePress = *f;
    } else if (toolId == ToolCutLayerFrame || toolId == ToolCutImageFrame) {
        // The cut rectangle is held by the window itself, so no command is needed to read it.
        framePress = cutRect;
    } else if (toolId == ToolGradientLine) {
        if (const auto* l = static_cast<const s_Line2D<int>*>(Send(0x31009, "commandGradientGetLine")))
            linePress = *l;
    }
    frameGrabbed = h->type;
    framePressPoint = {x, y};
}

void TfrmMain::ObjectFrameToolMove(QObject*, TShiftState shift, int x, int y) {
    ShowPointerPosition(x, y);
    if (!(shift & ssLeft)) {
        // Moving without the left button ends a grab even if its release never arrived here.
        frameGrabbed = -1;
        SetCanvasCursor(imgMain, HandleCursor(HandleAt(x, y)));
        return;
    }
    if (frameGrabbed < 0) return;
    // Measured from the press and not from the last move, so the fractions cut off do not add up
    // during a long drag.
    const int dx = Steps(x - framePressPoint.x, zoom), dy = Steps(y - framePressPoint.y, zoom);
    if (const FrameCommands* c = FrameCommandsOf(toolId)) {
        s_Rect6 f = ResizeFrame(framePress, frameGrabbed, dx, dy, shift);
        Send(c->set.code, c->set.name, &f);
        Send(c->draw.code, c->draw.name);
    } else if (toolId == ToolGradientLine) {
        s_Line2D<int> l = MoveGradientLine(linePress, frameGrabbed, dx, dy);
        // Sent as 0 during the drag and as 1 on the release.
        int drawing = 0;
        Send(0x31004, "commandGradientSetLine", &l);
        Send(0x31016, "commandGradientDraw", &drawing);
    } else if (toolId == ToolTransform) {
        s_Point<int> at = CanvasToDocument(x, y);
        int keepRatio = 0;
        // Shift works the other way round here: corners keep the ratio unless it is held, while
        // ResizeFrame keeps it only when it is.
        if (IsCorner(frameGrabbed) && !(shift & ssShift)) {
            Send(0x150a, "commandLayerTransformSetRatio");
            keepRatio = 1;
        }
        int ctrl = (shift & ssCtrl) ? 1 : 0;
        int handle = frameGrabbed;
        Send(0x150b, "commandLayerTransform", &at, &transformAngle, &handle, &keepRatio, &ctrl);
    } else if (toolId == ToolCutLayerFrame) {
        cutRect = ResizeFrame(framePress, frameGrabbed, dx, dy, shift);
        if (const s_MireloLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr) {
            const int lx = layer->position.x, ly = layer->position.y;
            const int lw = engine_->GetLayerWidth(), lh = engine_->GetLayerHeight();
            s_Rect6& r = cutRect;
            // Slides the frame back in without resizing it: with the layer at 10, a frame from 4
            // to 34 becomes 10 to 40.
            if (r.left < lx) r.left = lx, r.right = lx + r.width;
            if (r.top < ly) r.top = ly, r.bottom = ly + r.height;
            // The right side may reach only the layer's last pixel. On a layer from 0 with width
            // 100, a frame from 80 to 110 becomes 69 to 99; one wider than the layer is cut at the
            // layer's left edge.
            if (r.right >= lx + lw) {
                r.right = lx + lw - 1;
                r.left = std::max(r.right - r.width, lx);
            }
            if (r.bottom >= ly + lh) {
                r.bottom = ly + lh - 1;
                r.top = std::max(r.bottom - r.height, ly);
            }
            Order(r);
        }
    } else if (toolId == ToolCutImageFrame) {
        cutRect = ResizeFrame(framePress, frameGrabbed, dx, dy, shift);
        s_Rect6& r = cutRect;
        const int w = engine_ ? engine_->GetPrjWidth() : 0, h = engine_ ? engine_->GetPrjHeight() : 0;
        // The right side is shifted first because it needs the old left: -5 to 25 becomes 0 to 30.
        if (r.left < 0) r.right -= r.left, r.left = 0;
        if (r.top < 0) r.bottom -= r.top, r.top = 0;
        if (r.right >= w) r.right = w - 1, r.left = w - r.width - 1;
        if (r.bottom >= h) r.bottom = h - 1, r.top = h - r.height - 1;
        Order(r);
    }
    PaintView(0);
}

void TfrmMain::ObjectFrameToolUp(QObject*, Qt::MouseButton, TShiftState, int x, int y) {
    frameGrabbed = -1;
    framePressPoint = {-1, -1};
    if (toolId == ToolGradientLine) {
        int done = 1;
        Send(0x31016, "commandGradientDraw", &done);
    } else if (toolId == ToolTransform) {
        s_Point<int> at = CanvasToDocument(x, y);
        // The closing call carries handle -1 in place of the grabbed one, with ratio and Ctrl off
        // whatever keys are down.
        int handle = -1, keepRatio = 0, ctrl = 0;
        Send(0x150b, "commandLayerTransform", &at, &transformAngle, &handle, &keepRatio, &ctrl);
        // The thumbnail waits for the release, which spares a refresh on each move.
        RefreshActiveLayerThumb();
    }
}
