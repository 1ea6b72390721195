#pragma once
// The document command history. This is the engine's entry point to it; the
// history itself keeps no entries yet.
#include <cstdint>

struct s_MireloArtProject;
struct s_MireloLayer;
struct tagUndoRedoListDraw;

class CMireloUndoRedo {
public:
    CMireloUndoRedo(int capacity, s_MireloArtProject* project) : capacity_(capacity), project_(project) {}
    ~CMireloUndoRedo() = default;
    CMireloUndoRedo(const CMireloUndoRedo&) = delete;
    CMireloUndoRedo& operator=(const CMireloUndoRedo&) = delete;

    void Record(int /*code*/, s_MireloLayer* /*layer*/, const char* /*name*/, void* const* /*args*/) { ++recorded_; }
    void SetEntryLayer(int /*code*/, s_MireloLayer* /*layer*/, void* /*unused*/ = nullptr) {}
    void BreakMerge() { noMerge_ = 1; }
    void Reset() {}
    tagUndoRedoListDraw* Undo() { return nullptr; }
    tagUndoRedoListDraw* Redo() { return nullptr; }

    int GetCapacity() const { return capacity_; }
    // How many commands were handed to Record.
    int RecordCount() const { return recorded_; }

private:
    int capacity_;
    s_MireloArtProject* project_;
    int noMerge_ = 0;
    int recorded_ = 0;
};
