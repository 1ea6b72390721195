// The command entry and the dispatcher.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "platform/Hooks.h"

namespace {
constexpr int kCommandIsBusy = 0x1000000;
constexpr int kCommandConsole = 0x140000;
constexpr int kCommandLayerInsert = 0x1001;
constexpr int kCommandUndo = 0x40000;
constexpr int kCommandHistoryLast = 0x40004;

bool PassesWithoutDocument(int code) {
    switch (code) {
    case 0x1: case 0x2: case 0x4: case 0x60003: case 0x60004: case 0x900: case 0x803: case 0x30000:
        return true;
    default:
        return false;
    }
}
// Painting the view, the brush cursor and the guides, and filter previews, change nothing
// of the document: a saved document stays saved while it is looked at.
// The queries the view's tool overlays make at every paint.
bool OverlayQuery(int code) {
    switch (code) {
    case 0x1009: case 0x1703: case 0x1904: case 0x1909: case 0x190a: case 0x20001:
    case 0x31009: case 0x3100d: case 0x31013: case 0x110016:
        return true;
    default:
        return false;
    }
}
// The golden, balloon and shape GetRect read only a layer of their kind: of another they may insert one.
// The project's thumbnail and the design commands leave the drawing project as it was
// (a page load or a new page replaces it and sets its own flag).
bool OnlyViews(int code, int currentKind) {
    return code == 0xc || code == 0xd || code == 0x10 || code == 0x12 || code == 0x803 || code == 0x60000 ||
           (code >> 16) == 0x12 || OverlayQuery(code) ||
           (code == 0x1607 && currentKind == kLayerProporzioniDivine) ||
           (code == 0x1902 && currentKind == kLayerBalloon) || (code == 0x32002 && currentKind == kLayerForme);
}
}  // namespace

CMireloZUV::ResultCells& CMireloZUV::Cells() {
    static ResultCells cells;
    return cells;
}

void* CMireloZUV::StatusResult(int v) { Cells().status = v; return &Cells().status; }
void* CMireloZUV::ValueResult(int v) { Cells().value = v; return &Cells().value; }
void* CMireloZUV::CountResult(int v) { Cells().count = v; return &Cells().count; }
void* CMireloZUV::RealResult(double v) { Cells().real = v; return &Cells().real; }
void* CMireloZUV::PointResult(s_Point<int> v) { Cells().point = v; return &Cells().point; }
void* CMireloZUV::ScaleResult(s_ScaleCell v) { Cells().scale = v; return &Cells().scale; }
void* CMireloZUV::ColourResult(uint32_t v) {
    std::memcpy(Cells().colour, &v, 4);
    return Cells().colour;
}

const CMireloZUV::CommandSpec* CMireloZUV::FindCommand(int code) {
    const auto& table = CommandTable();
    auto it = std::lower_bound(table.begin(), table.end(), code,
                               [](const CommandSpec& s, int c) { return s.code < c; });
    return it != table.end() && it->code == code ? &*it : nullptr;
}

void* CMireloZUV::Command(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6,
                         void* a7, void* a8, void* a9) {
    ResultCells& cells = Cells();
    if (code == kCommandIsBusy) return &cells.busy;
    // The console list is answered at any time, with or without a document, and changes nothing.
    if (code == kCommandConsole) return &m_Console;
    if (cells.busy == 1) return nullptr;
    const int hasDocument = HasDocument();
    if (!hasDocument && !PassesWithoutDocument(code)) return &cells.busy;

    void* const args[9] = {a1, a2, a3, a4, a5, a6, a7, a8, a9};
    if (const CommandSpec* spec = FindCommand(code); spec && !ArgumentsPresent(*spec, args)) return nullptr;

    cells.busy = 1;
    if (m_Modified == 0 && !OnlyViews(code, m_CurrentLayer ? m_CurrentLayer->kind : -1)) m_Modified = hasDocument;
    m_UndoRedo->Record(code, m_CurrentLayer, name, args);
    const CMireloUndoRedo::PixelMarks marks = m_UndoRedo->MarkPixels(m_Layers.get());
    bool outOfMemory = false;
    const cList<s_MireloLayer*>* layers = m_Layers.get();
    void* result = ExecuteGuarded(code, name, args, &outOfMemory);
    if (outOfMemory) {
        if (m_Layers.get() == layers) m_UndoRedo->RollBackPixels(marks, m_Layers.get());
    } else if (code == kCommandLayerInsert && cells.status != 1)
        m_UndoRedo->DropRecorded();  // no layer was added
    else if (code < kCommandUndo || code > kCommandHistoryLast)
        m_UndoRedo->RecordPixels(code, name, marks, m_Layers.get());
    cells.busy = 0;
    return result;
}

namespace {

// What a command may change that a failed one must give back.
struct DocumentBefore {
    cList<s_MireloLayer*>* list;
    std::vector<s_MireloLayer*> layers;
    s_MireloLayer* current;
    int modified;
    int width, height, dpi, bleed, pages, workWidth, workHeight, workDpi, workBleed;
};

}  // namespace

void* CMireloZUV::ExecuteGuarded(int code, const char* name, Args args, bool* outOfMemory) {
    const s_MireloArtProject& p = m_Project;
    DocumentBefore before{m_Layers.get(), {}, m_CurrentLayer, m_Modified, p.width, p.height, p.dpi, p.bleed,
                          p.pages, p.workWidth, p.workHeight, p.workDpi, p.workBleed};
    bool shown = false;
    try {
        if (m_Layers)
            for (s_MireloLayer* l : *m_Layers) before.layers.push_back(l);
        return ExecuteCommand(code, name, args);
    } catch (int) {
        shown = true;  // the row store has shown its message
    } catch (const std::bad_alloc&) {
    }
    *outOfMemory = true;
    if (!shown) platform::ShowMessage("OUT OF MEMORY", "WARNING", platform::MsgButtons::Ok);
    m_UndoRedo->DropRecorded();
    if (m_Layers.get() == before.list) {
        // Layers the command made go; the others come back in their order.
        std::vector<s_MireloLayer*> made;
        for (s_MireloLayer* l : *m_Layers)
            if (std::find(before.layers.begin(), before.layers.end(), l) == before.layers.end()) made.push_back(l);
        std::vector<s_MireloLayer*> kept;
        for (s_MireloLayer* l : before.layers)
            if (m_Layers->CellOf(l)) kept.push_back(l);
        m_Layers->Clear();
        for (s_MireloLayer* l : kept) m_Layers->Append(l);
        for (s_MireloLayer* l : made) delete l;
        m_CurrentLayer = m_Layers->CellOf(before.current) ? before.current : m_Layers->First();
        s_MireloArtProject& q = m_Project;
        q.width = before.width;
        q.height = before.height;
        q.dpi = before.dpi;
        q.bleed = before.bleed;
        q.pages = before.pages;
        q.workWidth = before.workWidth;
        q.workHeight = before.workHeight;
        q.workDpi = before.workDpi;
        q.workBleed = before.workBleed;
        m_Modified = before.modified;
    }
    m_Display.reset();  // the view is drawn again from the layers
    ResultCells& cells = Cells();
    const CommandSpec* spec = FindCommand(code);
    switch (spec ? spec->result : Result::None) {
    case Result::Status: cells.status = 0x20000; return &cells.status;
    case Result::Value: cells.value = 0; return &cells.value;
    case Result::Count: cells.count = 0; return &cells.count;
    case Result::Real: cells.real = 0; return &cells.real;
    default: return nullptr;
    }
}

void* CMireloZUV::ExecuteCommand(int code, const char* /*name*/, Args args) {
    if (!m_CellsZeroed) {
        ResultCells& cells = Cells();
        cells.point = {};
        cells.scale = {};
        std::memset(cells.colour, 0, sizeof cells.colour);
        m_CellsZeroed = true;
    }
    const CommandSpec* spec = FindCommand(code);
    if (!spec) return nullptr;
    if ((spec->flags & kLock) && m_CurrentLayer && m_CurrentLayer->locked == 1) return nullptr;
    void* result = spec->handler(*this, args);
    RunPostSteps(*spec);
    return result;
}

// Arguments read by value or written through must be there; a call without them is refused.
bool CMireloZUV::ArgumentsPresent(const CommandSpec& spec, Args args) {
    for (size_t i = 0; spec.args[i] && i < 9; ++i) {
        if (args[i] == nullptr && std::strchr("ibhfdcoPLRDVO", spec.args[i])) return false;
    }
    return true;
}

void CMireloZUV::RunPostSteps(const CommandSpec& spec) {
    if (spec.after & kAfterPreview) MakeLayerPreview(m_CurrentLayer);
    if (spec.after & kAfterRefresh) RefreshPreview(nullptr, 0, 0, 1);
    if (spec.after & kAfterRebuild) RebuildPreviews();
    if (spec.after & kAfterEntryLayer) m_UndoRedo->SetEntryLayer(spec.code, m_CurrentLayer);
}
