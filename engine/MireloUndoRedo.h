#pragma once
// The document command history. Every command that passes the command entry is
// offered to Record before it runs; the commands that can be stepped back leave
// an entry with their name, code, layer and small parameter blocks. Pixel
// content is never copied: when a command made a layer's pixel history open new
// entries, the history records how many, and undo and redo move that layer's
// own pixel history back or forward by as many steps.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/core/List.h"
#include "imaging/core/Point.h"

struct s_MireloArtProject;
struct s_MireloLayer;

// Where a layer sits: what a pixel entry restores together with the pixels.
struct s_LayerPlacement {
    s_Point<int> position;
    double scaleX = 1.0, scaleY = 1.0;
};

struct tagUndoRedoListDraw {
    using Block = std::vector<uint8_t>;  // empty: no block

    char description[256] = {};
    s_MireloLayer* layer = nullptr;
    int code = 0;
    std::array<Block, 10> doBlocks;
    std::array<Block, 10> undoBlocks;

    // Pixel-history steps the command caused on one layer.
    struct PixelSteps {
        s_MireloLayer* layer = nullptr;
        bool mask = false;  // the steps are in the layer's halftone mask
        int steps = 0;
        s_LayerPlacement before, after;
    };
    std::vector<PixelSteps> pixels;

    // Block i as a value (zero when the block is missing or short).
    template <typename T>
    T Do(size_t i) const { return Read<T>(doBlocks[i]); }
    template <typename T>
    T Undo(size_t i) const { return Read<T>(undoBlocks[i]); }
    template <typename T>
    static T Read(const Block& b);
};

class CMireloUndoRedo {
public:
    static constexpr int kStartMarker = 0x40003;
    static constexpr int kCommandDrawBeginFix = 0x70001;  // opens a drawing's working copy
    static constexpr int kPixelEntry = 0;  // code of an entry that only holds pixel steps

    CMireloUndoRedo(int capacity, s_MireloArtProject* project);
    ~CMireloUndoRedo();
    CMireloUndoRedo(const CMireloUndoRedo&) = delete;
    CMireloUndoRedo& operator=(const CMireloUndoRedo&) = delete;

    // May append an entry for the command (or merge a pan into the current one).
    void Record(int code, s_MireloLayer* layer, const char* name, void* const* args);
    // Pixel-history counters of every layer before a command runs.
    struct PixelMark {
        s_MireloLayer* layer = nullptr;
        bool mask = false;
        uint64_t opened = 0, folded = 0;
        s_LayerPlacement placement;
    };
    struct PixelMarks {
        uint64_t generation = 0;
        std::vector<PixelMark> layers;
    };
    PixelMarks MarkPixels(cList<s_MireloLayer*>* layers) const;
    // After the command: when any marked layer's pixel history opened entries,
    // the steps are added to the entry this command recorded, or to a new pixel
    // entry with the command's code and name.
    void RecordPixels(int code, const char* name, const PixelMarks& marks, cList<s_MireloLayer*>* layers);
    // Drops the entry the last Record appended (a command that did not happen).
    void DropRecorded();
    // Steps every marked layer's pixel history back over the entries opened
    // since the marks and puts the layer where it was (a command that failed).
    void RollBackPixels(const PixelMarks& marks, cList<s_MireloLayer*>* layers);

    void SetEntryLayer(int code, s_MireloLayer* layer, void* unused = nullptr);
    // The entry the running command recorded when it has this code, else null.
    tagUndoRedoListDraw* Recorded(int code) const {
        return recorded_ && recorded_ == current_ && recorded_->code == code ? recorded_ : nullptr;
    }
    // A layer destroyed for good: no entry names it any more.
    void ForgetLayer(const s_MireloLayer* layer);
    void BreakMerge() { noMerge_ = 1; }
    void Reset();
    // The entry undone or re-applied, or null at either end.
    tagUndoRedoListDraw* Undo();
    tagUndoRedoListDraw* Redo();

    int GetCapacity() const { return capacity_; }
    // How many commands were offered to Record.
    int RecordCount() const { return offered_; }
    // Entries after the start marker; the current entry (null: none).
    int EntryCount() const;
    const tagUndoRedoListDraw* GetCurrent() const { return current_; }
    const cList<tagUndoRedoListDraw*>& GetEntries() const { return *entries_; }

private:
    tagUndoRedoListDraw* Append(int code, s_MireloLayer* layer, const char* name);
    void DestroyAfter(tagUndoRedoListDraw* entry);
    bool JoinWorkingCopy(const std::vector<tagUndoRedoListDraw::PixelSteps>& steps);
    void TakeBackSteps(const s_MireloLayer* layer, bool mask, uint64_t count);
    static bool PixelsHeld(const tagUndoRedoListDraw& e);
    void DropThrough(tagUndoRedoListDraw* entry);
    void DestroyAll();
    static void Restore(tagUndoRedoListDraw& e);
    static void Reapply(tagUndoRedoListDraw& e);
    static void StepPixels(const tagUndoRedoListDraw& e, bool back);

    std::unique_ptr<cList<tagUndoRedoListDraw*>> entries_;
    tagUndoRedoListDraw* current_ = nullptr;
    tagUndoRedoListDraw* recorded_ = nullptr;  // appended by the latest Record call
    int capacity_;
    int noMerge_ = 0;
    s_MireloArtProject* project_;
    uint64_t generation_ = 0;  // grows with every reset
    int offered_ = 0;
};

template <typename T>
T tagUndoRedoListDraw::Read(const Block& b) {
    T v{};
    if (b.size() >= sizeof(T)) __builtin_memcpy(&v, b.data(), sizeof(T));
    return v;
}
