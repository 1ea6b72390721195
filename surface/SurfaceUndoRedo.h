#pragma once
// Pixel history of one layer surface: a doubly linked list of entries, each
// owning one CSurfaceData, with a current entry whose surface is the layer's
// current pixels. At a high memory load the surfaces of entries away from the
// current one are moved to swap files; they come back when they become current.
#include <cstdint>

class CSurfaceData;

class CSurfaceUndoRedo {
public:
    struct tagSurfaceList {
        int16_t kind = 1;
        char name[258] = {};
        CSurfaceData* surface = nullptr;  // owned; null while the entry is empty
        int32_t spare = 0;
        int32_t rect[6] = {};
        bool copy = false;  // opened as a copy of the state before it
        tagSurfaceList* older = nullptr;
        tagSurfaceList* newer = nullptr;
    };

    // Memory load (percent) from which older surfaces are paged out.
    static constexpr int kPageOutLoad = 67;
    // Surfaces moved to swap files by one page-out at most.
    static constexpr int kPageOutBatch = 5;

    // limit 0 keeps every entry. Starts with one empty entry of kind 1.
    explicit CSurfaceUndoRedo(uint32_t limit);
    ~CSurfaceUndoRedo();
    CSurfaceUndoRedo(const CSurfaceUndoRedo&) = delete;
    CSurfaceUndoRedo& operator=(const CSurfaceUndoRedo&) = delete;

    // Takes effect on later new entries, each dropping at most one oldest entry.
    void SetLimit(uint32_t limit) { limit_ = limit; }
    uint32_t GetLimit() const { return limit_; }

    // Slot of the current entry. An empty current entry (a surface that failed
    // to be made) steps back to the last good state, with a message per step.
    CSurfaceData** Current();
    // Slot of a new, empty current entry; the current entry itself when it is empty.
    CSurfaceData** NewEntry();
    // Opens a new entry holding a copy of the source and returns the copy; when
    // the copy cannot be made the entry stays empty and null is returned. A
    // current entry that is a copy nobody drew in (a tool's working copy left
    // as it was) is folded into the state before it first, so it costs no step.
    CSurfaceData* NewEntryCopy(const CSurfaceData* source);
    // Hands a surface to the history as the new current state; null is ignored.
    void Push(CSurfaceData* surface);
    // Deletes every entry; one new entry with the kind, name (or null) and
    // rectangle of six ints (or null) is made current. Returns its slot.
    CSurfaceData** Reset(int16_t kind, const char* name, const int32_t* rect);
    // Deletes every entry older than the current one.
    void DiscardOlder();
    // Deletes every entry newer than the current one (the redo tail).
    void DiscardNewer();
    // 1 when the current entry moved, 0 when there was no older (newer) entry.
    int Undo();
    int Redo();

    // Entries from the oldest.
    int Count() const;
    // How many entries were ever opened after the first (each one undo step);
    // filling an empty current entry or a reset does not count.
    uint64_t EntriesOpened() const { return opened_; }
    // How many unchanged copies were folded into the entry before them; each
    // took back one step that EntriesOpened counted.
    uint64_t EntriesFolded() const { return folded_; }
    // Grows whenever the current pixels may have changed: a new or refilled
    // entry, an undo or redo step, a reset, or MarkChanged after drawing into
    // the current pixels in place. Equal values: the same pixels.
    uint64_t Changes() const { return changes_; }
    void MarkChanged() { ++changes_; }
    const tagSurfaceList* Oldest() const { return oldest_; }
    const tagSurfaceList* CurrentEntry() const { return current_; }

private:
    void DeleteFrom(tagSurfaceList* entry);
    void DropOldest();
    void FoldUnchangedCopy();
    void PageOut();
    int Step(tagSurfaceList* to);

    tagSurfaceList* oldest_ = nullptr;
    tagSurfaceList* current_ = nullptr;
    uint32_t limit_;
    uint64_t opened_ = 0;
    uint64_t folded_ = 0;
    uint64_t changes_ = 0;
};
