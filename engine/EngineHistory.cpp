// Undo and redo of the document history: one history step, then the replay
// of the commands whose effect needs their handler again.
#include "engine/DocumentState.h"
#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"

namespace {
// Nine argument pointers with the first ones given.
struct Replay {
    // Slots that are not filled stay null, so a handler never meets an uninitialised pointer.
    void* args[9] = {};
};
}  // namespace

// The history object steps back and returns the entry, or null if there is none. What follows
// restores the current layer and runs again only those commands that need it, with the values from
// before the change.
void CMireloZUV::UndoDraw() {
    tagUndoRedoListDraw* e = m_UndoRedo->Undo();
    if (!e) return;
    s_MireloLayer* layer = e->layer;
    Replay r;
    switch (e->code) {
    case 0x1000: case 0x1001: case 0x1003:
        SetCurrentLayerFromUndo(layer);
        break;
    case 0x1004:
        // Undo only selects the layer here, while redo also runs the command again.
        if (layer) m_CurrentLayer = layer;
        break;
    case 0x1005: {
        if (!layer) break;
        // The arguments carry no layer, so the right one must be made current before the command
        // runs.
        m_CurrentLayer = layer;
        // The arguments are passed as pointers, so these locals must live until ExecuteCommand
        // returns.
        int dx = e->Undo<int>(0), dy = e->Undo<int>(1);
        r.args[0] = &dx;
        r.args[1] = &dy;
        ExecuteCommand(0x1005, e->description, r.args);
        break;
    }
    case 0x100b: {
        if (!layer) break;
        m_CurrentLayer = layer;
        int opacity = e->Undo<int>(0);
        r.args[0] = &opacity;
        ExecuteCommand(0x100b, e->description, r.args);
        break;
    }
    case 0x1600: case 0x1601: case 0x1602: case 0x1603: case 0x1604: case 0x1605: case 0x1606:
        // The figure commands share one refresh, run with empty arguments, instead of being
        // replayed one by one.
        ExecuteCommand(0x1608, "commandProporzioniDivine_Refresh", r.args);
        break;
    case 0x50002: case 0x50003: case 0x50005: case 0x50008:
        // The document as it was before: sizes, placements and frames, guides.
        ApplyDocumentState(e->undoBlocks[kDocumentStateBlock], m_Project, m_Layers.get());
        break;
    default:
        break;
    }
}

// Mirrors UndoDraw but reads the do values, and replays some commands for which undo has no case
// of its own.
void CMireloZUV::RedoDraw() {
    tagUndoRedoListDraw* e = m_UndoRedo->Redo();
    if (!e) return;
    s_MireloLayer* layer = e->layer;
    Replay r;
    switch (e->code) {
    case 0x1000: case 0x1001: case 0x1003:
        if (layer) m_CurrentLayer = layer;
        break;
    case 0x1004:
        if (!layer) break;
        m_CurrentLayer = layer;
        ExecuteCommand(0x1004, e->description, r.args);
        break;
    case 0x1005: {
        if (!layer) break;
        m_CurrentLayer = layer;
        int dx = e->Do<int>(0), dy = e->Do<int>(1);
        r.args[0] = &dx;
        r.args[1] = &dy;
        ExecuteCommand(0x1005, e->description, r.args);
        break;
    }
    case 0x100b: {
        if (!layer) break;
        m_CurrentLayer = layer;
        int opacity = e->Do<int>(0);
        r.args[0] = &opacity;
        ExecuteCommand(0x100b, e->description, r.args);
        break;
    }
    case 0x1508:
        ExecuteCommand(0x1508, e->description, r.args);
        break;
    case 0x1600: case 0x1601: case 0x1602: case 0x1603: case 0x1604: case 0x1605:
        ExecuteCommand(0x1608, "commandProporzioniDivine_Refresh", r.args);
        break;
    case 0x1606: {
        // Unlike the figure codes, this one has to set its rectangle again before the refresh can
        // use it.
        s_Rect6 rect = e->Do<s_Rect6>(0);
        r.args[0] = &rect;
        ExecuteCommand(0x1606, e->description, r.args);
        // A fresh set of arguments is needed: the first slot of r still points to the rectangle,
        // which the refresh would receive as its own first argument.
        Replay none;
        ExecuteCommand(0x1608, "commandProporzioniDivine_Refresh", none.args);
        break;
    }
    case 0x20000: {
        // The requested rectangle is set again (the record keeps it in the do blocks).
        int v[4] = {e->Do<int>(0), e->Do<int>(1), e->Do<int>(2), e->Do<int>(3)};
        // Each of the four values goes in a slot of its own, in the order they were recorded.
        for (int i = 0; i < 4; ++i) r.args[i] = &v[i];
        if (layer) m_CurrentLayer = layer;
        ExecuteCommand(0x20000, e->description, r.args);
        break;
    }
    case 0x50002: case 0x50003: case 0x50005: case 0x50008:
        ApplyDocumentState(e->doBlocks[kDocumentStateBlock], m_Project, m_Layers.get());
        break;
    // Codes without a case get no replay; the step taken by the history object is all that
    // happens.
    default:
        break;
    }
}
