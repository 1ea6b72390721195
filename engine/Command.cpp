// The command entry and the dispatcher.
#include <algorithm>
#include <cstring>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"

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
    if (cells.busy == 1) return code == kCommandConsole ? static_cast<void*>(&m_Console) : nullptr;
    const int hasDocument = HasDocument();
    if (!hasDocument && !PassesWithoutDocument(code)) return &cells.busy;

    void* const args[9] = {a1, a2, a3, a4, a5, a6, a7, a8, a9};
    if (const CommandSpec* spec = FindCommand(code); spec && !ArgumentsPresent(*spec, args)) return nullptr;

    cells.busy = 1;
    if (m_Modified == 0) m_Modified = hasDocument;
    m_UndoRedo->Record(code, m_CurrentLayer, name, args);
    const CMireloUndoRedo::PixelMarks marks = m_UndoRedo->MarkPixels(m_Layers.get());
    void* result = ExecuteCommand(code, name, args);
    if (code == kCommandLayerInsert && cells.status != 1)
        m_UndoRedo->DropRecorded();  // no layer was added
    else if (code < kCommandUndo || code > kCommandHistoryLast)
        m_UndoRedo->RecordPixels(code, name, marks, m_Layers.get());
    cells.busy = 0;
    return result;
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
