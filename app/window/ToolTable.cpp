// Main window: the tool table, tool switching and the handle list of the object tools.
#include "app/window/ToolTable.h"

#include <algorithm>
#include <array>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>

#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"

namespace {

using R = ToolReset;
using S = ToolSlots;

// SetTool copies this set before it lays a row over it. All four slots are filled here, so a slot
// that a row leaves null still holds a method that can be called.
constexpr ToolHandlers kDefault{&TfrmMain::ToolNoneDblClick, &TfrmMain::ToolNoneMouseDown,
                                &TfrmMain::ToolPointerMove, &TfrmMain::ToolNoneMouseUp};

// The handlers of each row come with the tools that use them; until then a slot is the default.
constexpr ToolHandlers kNotYet{};

using M = TfrmMain;
// The first entry is the double click, and null leaves the default there. The brush, image brush,
// alpha brush and eraser rows share this set, and the handler signatures carry no tool id.
constexpr ToolHandlers kStroke{nullptr, &M::StrokeMouseDown, &M::StrokeMouseMove, &M::StrokeMouseUp};
constexpr ToolHandlers kLines{&M::LinesDblClick, &M::LinesMouseDown, &M::LinesMouseMove, &M::LinesMouseUp};
constexpr ToolHandlers kClone{nullptr, &M::CloneMouseDown, &M::CloneMouseMove, &M::CloneMouseUp};
// Differs from kLines in the press and the move; the double click and the release are the same
// methods.
constexpr ToolHandlers kCloneLines{&M::LinesDblClick, &M::CloneLinesMouseDown, &M::CloneLinesMouseMove,
                                   &M::LinesMouseUp};
// The press does the work here; moves and releases go to the same methods as in kDefault.
constexpr ToolHandlers kPicker{nullptr, &M::PickerMouseDown, &M::ToolPointerMove, &M::ToolNoneMouseUp};
constexpr ToolHandlers kMask{nullptr, &M::MaskMouseDown, &M::ToolPointerMove, &M::MaskMouseUp};
// Shared by the object tools that have handles. What sets them apart in the table is the handle
// set of their row, for example kHandlesLine for ToolGradientLine.
constexpr ToolHandlers kFrame{nullptr, &M::ObjectFrameToolDown, &M::ObjectFrameToolMove, &M::ObjectFrameToolUp};
constexpr ToolHandlers kPoints{nullptr, &M::PointToolDown, &M::PointToolMove, &M::PointToolUp};
constexpr ToolHandlers kPreview{nullptr, &M::ToolNoneMouseDown, &M::ToolPointerMove, &M::PreviewPosMouseUp};
// Serves both ToolCutLayer and ToolCutImage.
constexpr ToolHandlers kCut{nullptr, &M::CutMouseDown, &M::CutMouseMove, &M::CutMouseUp};
constexpr ToolHandlers kGuides{nullptr, &M::GuidesMouseDown, &M::GuidesMouseMove, &M::GuidesMouseUp};
constexpr ToolHandlers kSplitLine{nullptr, &M::SplitLineMouseDown, &M::SplitLineMouseMove, &M::SplitLineMouseUp};
constexpr ToolHandlers kSplitPolyline{&M::SplitPolylineDblClick, &M::SplitPolylineMouseDown,
                                      &M::SplitPolylineMouseMove, &M::SplitPolylineMouseUp};
// The reverse of kPicker: the press is the default one and the point is handled on release.
constexpr ToolHandlers kVanishAdd{nullptr, &M::ToolNoneMouseDown, &M::ToolNoneMouseMove, &M::VanishAddMouseUp};
constexpr ToolHandlers kHand{nullptr, &M::HandMouseDown, &M::HandMouseMove, &M::HandMouseUp};
constexpr ToolHandlers kPan{nullptr, &M::PanMouseDown, &M::PanMouseMove, &M::PanMouseUp};
constexpr ToolHandlers kStops{&M::StopsDblClick, &M::StopsMouseDown, &M::StopsMouseMove, &M::StopsMouseUp};
constexpr ToolHandlers kPages{&M::PagesDblClick, &M::PagesMouseDown, &M::PagesMouseMove, &M::PagesMouseUp};
constexpr ToolHandlers kPlanner{&M::PlannerDblClick, &M::ToolNoneMouseDown, &M::PlannerMouseMove,
                                &M::ToolNoneMouseUp};

// The columns follow ToolRow: id, name, slots given, handlers, cursor, reset, handle set, object
// tool. A row marked Four needs a handler set with a double click, as one marked Three has that
// slot ignored. Rows with a handle set are object tools, and object tools use reset None.
// FindToolRow stops at the first match, so a second row for an id would not be reached.
constexpr std::array kRows{
    ToolRow{ToolPreviewPos, "ToolPreviewPos", S::Three, kPreview, crCross, R::Anchor, 0, false},
    ToolRow{ToolCutLayer, "ToolCutLayer", S::Three, kCut, crCross, R::Anchor, 0, false},
    ToolRow{ToolGuides, "ToolGuides", S::Three, kGuides, crDefault, R::Anchor, 0, false},
    ToolRow{ToolCutImage, "ToolCutImage", S::Three, kCut, crCross, R::Anchor, 0, false},
    ToolRow{ToolSplitLine, "ToolSplitLine", S::Three, kSplitLine, crCross, R::Anchor, 0, false},
    ToolRow{ToolSplitPolyline, "ToolSplitPolyline", S::Four, kSplitPolyline, crCross, R::AnchorAndClickTime, 0, false},
    ToolRow{ToolColorPicker, "ToolColorPicker", S::Three, kPicker, crSucchino, R::None, 0, false},
    ToolRow{ToolBrush, "ToolBrush", S::Three, kStroke, crCross, R::None, 0, false},
    ToolRow{ToolBrushLines, "ToolBrushLines", S::Four, kLines, crCross, R::Anchor, 0, false},
    ToolRow{ToolImageBrush, "ToolImageBrush", S::Three, kStroke, crCross, R::None, 0, false},
    ToolRow{ToolImageBrushLines, "ToolImageBrushLines", S::Four, kLines, crCross, R::Anchor, 0, false},
    ToolRow{ToolAlphaBrush, "ToolAlphaBrush", S::Three, kStroke, crCross, R::None, 0, false},
    ToolRow{ToolAlphaBrushLines, "ToolAlphaBrushLines", S::Four, kLines, crCross, R::Anchor, 0, false},
    ToolRow{ToolEraser, "ToolEraser", S::Three, kStroke, crCross, R::None, 0, false},
    ToolRow{ToolEraserLines, "ToolEraserLines", S::Four, kLines, crCross, R::Anchor, 0, false},
    ToolRow{ToolClone, "ToolClone", S::Three, kClone, crCross, R::CloneStart, 0, false},
    ToolRow{ToolCloneLines, "ToolCloneLines", S::Four, kCloneLines, crCross, R::Anchor, 0, false},
    ToolRow{ToolHand, "ToolHand", S::Three, kHand, crManoAperta, R::HandDrag, 0, false},
    ToolRow{ToolMaskWand, "ToolMaskWand", S::Three, kMask, crCross, R::Anchor, 0, false},
    ToolRow{ToolMaskColor, "ToolMaskColor", S::Three, kMask, crCross, R::Anchor, 0, false},
    ToolRow{ToolVanishAdd, "ToolVanishAdd", S::Three, kVanishAdd, crCross, R::Anchor, 0, false},
    ToolRow{ToolPanLayer, "ToolPanLayer", S::Three, kPan, crMove, R::PanDrag, 0, false},
    ToolRow{ToolVanishMove, "ToolVanishMove", S::Three, kPoints, crHandPoint, R::None, 0, true},
    ToolRow{ToolVanishDelete, "ToolVanishDelete", S::Three, kPoints, crHandPoint, R::None, 0, true},
    ToolRow{ToolGoldenFrame, "ToolGoldenFrame", S::Three, kFrame, crHandPoint, R::None, kHandlesFrame, true},
    ToolRow{ToolTextFrame, "ToolTextFrame", S::Three, kFrame, crHandPoint, R::None, kHandlesFrame, true},
    ToolRow{ToolCutLayerFrame, "ToolCutLayerFrame", S::Three, kFrame, crHandPoint, R::None, kHandlesFrame, true},
    ToolRow{ToolCutImageFrame, "ToolCutImageFrame", S::Three, kFrame, crHandPoint, R::None, kHandlesFrame, true},
    ToolRow{ToolBalloonFrame, "ToolBalloonFrame", S::Three, kFrame, crHandPoint, R::None, kHandlesFrame, true},
    ToolRow{ToolBalloonPoints, "ToolBalloonPoints", S::Three, kPoints, crHandPoint, R::None, 0, true},
    ToolRow{ToolGradientLine, "ToolGradientLine", S::Three, kFrame, crHandPoint, R::None, kHandlesLine, true},
    ToolRow{ToolShapeFrame, "ToolShapeFrame", S::Three, kFrame, crHandPoint, R::None, kHandlesFrame, true},
    ToolRow{ToolTransform, "ToolTransform", S::Three, kFrame, crHandPoint, R::None, kHandlesFrameRotate, true},
    ToolRow{ToolGradientStops, "ToolGradientStops", S::Four, kStops, crHandPoint, R::None, 0, true},
    ToolRow{ToolGradientStopsRemove, "ToolGradientStopsRemove", S::Four, kStops, crHandPoint, R::None, 0, true},
    ToolRow{ToolDesignPages, "ToolDesignPages", S::Four, kPages, crDefault, R::Anchor, 0, false},
    ToolRow{ToolPlannerIdle, "ToolPlannerIdle", S::Four, kPlanner, crDefault, R::Anchor, 0, false},
};

// Tells ToolChanged which tools keep the brush view. A new painting tool has to be listed here as
// well as in the table, or selecting it sends commandViewBrush with all values zero.
constexpr bool IsPaintingTool(ToolId id) {
    switch (id) {
        case ToolBrush:
        case ToolBrushLines:
        case ToolImageBrush:
        case ToolImageBrushLines:
        case ToolAlphaBrush:
        case ToolAlphaBrushLines:
        case ToolEraser:
        case ToolEraserLines:
        case ToolClone:
        case ToolCloneLines: return true;
        default: return false;
    }
}

}  // namespace

const ToolHandlers& DefaultToolHandlers() { return kDefault; }

// The span refers to the constant table itself, so it stays valid for the whole run of the
// program.
std::span<const ToolRow> ToolTable() { return kRows; }

const ToolRow* FindToolRow(ToolId id) {
    for (const ToolRow& row : kRows)
        if (row.id == id) return &row;
    return nullptr;
}

void ReleaseToolbarButtons(QWidget* toolbar) {
    if (!toolbar) return;
    // The search goes through all levels below the tool bar, so buttons inside nested widgets are
    // released too.
    for (QAbstractButton* b : toolbar->findChildren<QAbstractButton*>()) {
        if (!b->isChecked()) continue;
        QButtonGroup* group = b->group();
        const bool exclusive = group && group->exclusive();
        // An exclusive group refuses to release its checked button. It is made non-exclusive for
        // this one call and then restored, which leaves the group with no button down.
        if (exclusive) group->setExclusive(false);
        b->setChecked(false);
        if (exclusive) group->setExclusive(true);
    }
}

// ---- switching -------------------------------------------------------------------------------

void TfrmMain::ReleaseModifyButtons() { ReleaseToolbarButtons(frameRightMain->toolbarModify); }

// Lays a row over the default set and skips null slots. SetTool has to restore the defaults first,
// or slots of the former tool would survive. For ToolBrush the double click stays
// ToolNoneDblClick; for ToolBrushLines, marked Four, it becomes LinesDblClick.
void TfrmMain::InstallToolRow(const ToolRow& row) {
    const ToolHandlers& h = row.handlers;
    if (row.given == ToolSlots::Four && h.dblClick) toolHandlers.dblClick = h.dblClick;
    if (h.mouseDown) toolHandlers.mouseDown = h.mouseDown;
    if (h.mouseMove) toolHandlers.mouseMove = h.mouseMove;
    if (h.mouseUp) toolHandlers.mouseUp = h.mouseUp;
}

// Selects a tool: puts buttons, handlers and cursor back to their defaults, applies the table row
// if there is one, then stores the id. An id without a row is accepted and works with the default
// handlers. toolId keeps the former id until the last line, because the test for a repeated
// selection compares with it.
void TfrmMain::SetTool(int16_t tool) {
    if (!imgMain || !frameLeftMain || !frameRightMain) {  // the window is not built yet
        toolId = tool;
        return;
    }
    // Saved before the lines below reset canvasCursor, so that selecting the same object tool
    // again can put it back.
    const int shownCursor = canvasCursor;
    ReleaseModifyButtons();
    toolHandlers = kDefault;
    imgMain->setCursor(Qt::ArrowCursor);
    canvasCursor = crDefault;
    frameLeftMain->ResetUtilityIcons();
    // On a locked layer the pan and transform tools are replaced by ToolPreviewPos. This comes
    // before the look-up, so the row, ToolChanged and toolId all get the replacement. Without an
    // engine or a current layer there is nothing to check.
    if (const s_MireloLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
        layer && layer->locked == 1 && (tool == ToolPanLayer || tool == ToolTransform))
        tool = ToolPreviewPos;

    if (const ToolRow* row = FindToolRow(tool)) {
        InstallToolRow(*row);
        // Selecting the same object tool again must not rebuild the handles: that would empty
        // their rectangles and set transformAngle back to 0.
        if (row->objectTool && tool == toolId) {
            SetCanvasCursor(imgMain, shownCursor);  // the same object tool keeps its cursor and handles
        } else {
            SetCanvasCursor(imgMain, row->cursor);
            switch (row->reset) {
                case ToolReset::None: break;
                // Forgets the point left by an earlier use of a tool, so the new tool does not
                // continue from it.
                case ToolReset::Anchor: toolAnchor = {-1, -1}; break;
                case ToolReset::AnchorAndClickTime:
                    toolAnchor = {-1, -1};
                    polylineClickTime = 0;
                    break;
                case ToolReset::CloneStart: {
                    const QCheckBox* fix = frameRightMain->cbCloneFix;
                    // A ticked box keeps the start point of the clone across tool changes; an
                    // unticked or absent one lets it be cleared.
                    if (!fix || !fix->isChecked()) cloneFixedStart = {-1, -1};
                    break;
                }
                case ToolReset::HandDrag: handDragPoint = {-1, -1}; break;
                case ToolReset::PanDrag: panDragPoint = {-1, -1}; break;
            }
            // BuildToolHandles appends, so a new list is made first; otherwise the handles of two
            // tools would add up. A handle set of 0 leaves the list as it is.
            if (row->handleSet) {
                toolHandles = std::make_unique<std::vector<ToolHandle>>();
                BuildToolHandles(row->handleSet);
            }
        }
    }
    // Tested outside the row look-up, so it works for this id with or without a row. The restart
    // puts the next timeout a full interval from now.
    if (tool == ToolPlannerReload) {
        timerMainEvent.stop();
        timerMainEvent.start();
    }
    ToolChanged(tool);
    toolId = tool;
}

// Gets the id as an argument because toolId still holds the former tool when SetTool calls this.
void TfrmMain::ToolChanged(int16_t tool) {
    if (!IsPaintingTool(tool)) {
        frameRightMain->RestoreToolImage(0);
        int off = 0;  // the flags are read as int
        int x = 0, y = 0;
        // Send takes addresses, and the one zero serves as all three flags.
        Send(0x60000, "commandViewBrush", &off, &off, &off, &x, &y);
    }
    frameRightMain->ShowHelpBox(tool == ToolTransform ? 1 : 0, 0);
}

// ---- handles --------------------------------------------------------------------------------

void TfrmMain::BuildToolHandles(int set) {
    // SetTool has already made the list; this covers a call from elsewhere.
    if (!toolHandles) toolHandles = std::make_unique<std::vector<ToolHandle>>();
    // Appends the types first to last with empty rectangles. The frame set gives types 0 to 8,
    // nine handles; the rotate set adds type 9 for ten; the line set gives 100 to 102, three
    // handles. The ranges rely on the HandleType numbers being consecutive.
    const auto add = [this](int first, int last) {
        for (int t = first; t <= last; ++t) toolHandles->push_back({TRect{}, static_cast<int16_t>(t)});
    };
    switch (set) {
        case kHandlesFrame: add(HandleTopLeft, HandleCentre); break;
        case kHandlesFrameRotate: add(HandleTopLeft, HandleRotate); break;
        case kHandlesLine: add(HandleLineStart, HandleLineMiddle); break;
        // An unknown set leaves toolHandleSet and transformAngle untouched.
        default: return;
    }
    toolHandleSet = set;
    transformAngle = 0;
}

// Gives the first handle of this type its place on the canvas. Without a list, or without such a
// handle, the call has no effect.
void TfrmMain::SetHandleRect(int16_t type, TRect rect) {
    if (!toolHandles) return;
    // TRect::Contains needs left below right and top below bottom, but a frame dragged past its
    // own edge arrives reversed. Left 50 and right 20 become 20 and 50, which hits x from 20 to
    // 49.
    if (rect.right < rect.left) std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
    for (ToolHandle& h : *toolHandles)
        if (h.type == type) {
            h.rect = rect;
            return;
        }
}

// The first hit in list order wins, so where handles overlap a corner or edge comes before the
// centre, and the centre before the rotate handle. The pointer leads into the vector and is good
// until the list is rebuilt or added to.
const ToolHandle* TfrmMain::HandleAt(int x, int y) const {
    if (!toolHandles) return nullptr;
    for (const ToolHandle& h : *toolHandles)
        if (h.rect.Contains(x, y)) return &h;
    return nullptr;
}
