#pragma once
// Canvas tools: the tool ids, the four handler slots of a tool, the table that
// gives each id its slots, cursor and what selecting it resets, and the square
// handles of the object frames.
#include <cstdint>
#include <span>

#include <Qt>

#include "app/common/ToolIds.h"

class QObject;
class QWidget;
class TfrmMain;

// Keys and buttons held during a canvas event; at a press it includes the pressed button.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

// Canvas cursors: the standard ones by their negative numbers, 5 to 9 the program's own.
enum TCursor : int {
    crDefault = 0,
    crCross = -3,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crHandPoint = -21,
    crSizeAll = -22,
    crSucchino = 5,
    crManoAperta = 6,
    crManoChiusa = 7,
    crRuota = 8,
    crMove = 9,
};

// The four slots of a tool, methods of the main window. X and Y are canvas pixels.
struct ToolHandlers {
    using DblClickSlot = void (TfrmMain::*)(QObject* sender);
    using DownSlot = void (TfrmMain::*)(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y);
    using MoveSlot = void (TfrmMain::*)(QObject* sender, TShiftState shift, int x, int y);
    using UpSlot = DownSlot;
    DblClickSlot dblClick = nullptr;
    DownSlot mouseDown = nullptr;
    MoveSlot mouseMove = nullptr;
    UpSlot mouseUp = nullptr;
    bool operator==(const ToolHandlers&) const = default;
};

// What selecting a tool resets.
enum class ToolReset : uint8_t { None, Anchor, AnchorAndClickTime, CloneStart, HandDrag, PanDrag };

// A row gives the down, move and up slots (the double click keeps the default) or all four.
enum class ToolSlots : uint8_t { Three, Four };

struct ToolRow {
    ToolId id;
    const char* name;
    ToolSlots given;
    ToolHandlers handlers;  // a slot not given yet installs the default one
    int cursor;
    ToolReset reset;
    int handleSet;    // 0 none, 9 frame, 10 frame with rotate handle, 3 line
    bool objectTool;  // cursor and handles only when the id changes
};

// The set of every id without a row: the canvas only reports the pointer position.
const ToolHandlers& DefaultToolHandlers();
std::span<const ToolRow> ToolTable();
// Null for an id without a row.
const ToolRow* FindToolRow(ToolId id);

// Releases every button of a tool bar (an exclusive group included).
void ReleaseToolbarButtons(QWidget* toolbar);

// ---- handles of the object tools ----------------------------------------------------------

// Canvas pixels: left and top inside, right and bottom outside.
struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const TRect&) const = default;
};

// Types 0 to 7 corners and edges (clockwise from top-left, corners and edges
// alternating), 8 centre, 9 rotate, 100 to 102 line start, end and middle.
enum HandleType : int16_t {
    HandleTopLeft = 0,
    HandleTop = 1,
    HandleTopRight = 2,
    HandleLeft = 3,
    HandleBottomRight = 4,
    HandleBottom = 5,
    HandleBottomLeft = 6,
    HandleRight = 7,
    HandleCentre = 8,
    HandleRotate = 9,
    HandleLineStart = 100,
    HandleLineEnd = 101,
    HandleLineMiddle = 102,
};

// Made with an empty rectangle, which no point hits, until the overlay painter sets it.
struct ToolHandle {
    TRect rect;
    int16_t type = 0;
};

// The handle sets of BuildToolHandles.
constexpr int kHandlesFrame = 9, kHandlesFrameRotate = 10, kHandlesLine = 3;
