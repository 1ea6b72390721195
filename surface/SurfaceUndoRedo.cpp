/*
 * Keeps the undo history as a chain from oldest_ along the newer links, with current_ pointing at
 * one entry. New states enter through NewEntry, which cuts the redo tail, applies the limit and
 * hands out an empty slot for NewEntryCopy and Push to fill. Undo and Redo share Step, which
 * fetches the surface back into memory before PageOut sends distant ones away. Most methods use
 * current_ without a null check, so a current entry must be in place when they are called.
 */
#include "surface/SurfaceUndoRedo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/core/CoreUtils.h"
#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"

namespace {

void DeleteEntry(CSurfaceUndoRedo::tagSurfaceList* entry) {
    delete entry->surface;
    delete entry;
}

}  // namespace

CSurfaceUndoRedo::CSurfaceUndoRedo(uint32_t limit) : limit_(limit) {
    oldest_ = current_ = new tagSurfaceList;
}

CSurfaceUndoRedo::~CSurfaceUndoRedo() { DeleteFrom(oldest_); }

// Deletes the entry and all newer ones. The chain is cut before the deletions, and current_
// becomes null if its entry goes, which is why Reset installs a new one.
void CSurfaceUndoRedo::DeleteFrom(tagSurfaceList* entry) {
    if (!entry) return;
    if (entry->older)
        entry->older->newer = nullptr;
    else
        oldest_ = nullptr;
    while (entry) {
        tagSurfaceList* next = entry->newer;
        if (entry == current_) current_ = nullptr;
        DeleteEntry(entry);
        entry = next;
    }
}

int CSurfaceUndoRedo::Count() const {
    int n = 0;
    for (const tagSurfaceList* e = oldest_; e; e = e->newer) ++n;
    return n;
}

void CSurfaceUndoRedo::DropOldest() {
    if (!oldest_ || oldest_ == current_) return;
    tagSurfaceList* gone = oldest_;
    oldest_ = gone->newer;
    oldest_->older = nullptr;
    DeleteEntry(gone);
}

CSurfaceData** CSurfaceUndoRedo::NewEntry() {
    ++changes_;
    // The redo tail goes first, so that it never costs an undo step.
    if (current_->surface) DeleteFrom(current_->newer);
    // The check comes before the new entry is added: with limit 3, three entries grow to four, and
    // from then on one is dropped for each one added, leaving three undo steps.
    if (limit_ != 0 && static_cast<uint32_t>(Count()) > limit_) DropOldest();
    // An entry still empty, at the start or after a failed copy, is reused.
    if (!current_->surface) return &current_->surface;

    current_->surface->ReleaseColourPlanes();
    auto* entry = new tagSurfaceList;
    entry->older = current_;
    current_->newer = entry;
    current_ = entry;
    ++opened_;
    PageOut();
    return &current_->surface;
}

namespace {

bool SamePixels(const CSurfaceData& a, const CSurfaceData& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetBytesPerPixel() != b.GetBytesPerPixel())
        return false;
    const size_t row = static_cast<size_t>(a.GetWidth()) * static_cast<size_t>(a.GetBytesPerPixel());
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.RowPtr(y), b.RowPtr(y), row) != 0) return false;
    return true;
}

}  // namespace

// The older entry keeps its place and takes the copy's surface (the same
// pixels): a tool that holds the copy as its reference keeps a live surface.
void CSurfaceUndoRedo::FoldUnchangedCopy() {
    tagSurfaceList* copy = current_;
    tagSurfaceList* older = copy->older;
    if (!copy->copy || copy->newer || !copy->surface || !older || !older->surface) return;
    if (!SamePixels(*copy->surface, *older->surface)) return;
    delete older->surface;
    older->surface = copy->surface;
    // Cleared so that DeleteEntry does not delete the surface just handed to older.
    copy->surface = nullptr;
    older->newer = nullptr;
    current_ = older;
    DeleteEntry(copy);
    ++folded_;
    ++changes_;
}

CSurfaceData* CSurfaceUndoRedo::NewEntryCopy(const CSurfaceData* source) {
    // source stays valid through the fold, since its surface moves to the older entry instead of
    // being deleted.
    if (current_->surface == source) FoldUnchangedCopy();
    CSurfaceData** slot = NewEntry();
    try {
        auto* copy = new CSurfaceData(source);
        copy->CopyPixels(source);
        *slot = copy;
        current_->copy = true;
        return copy;
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

void CSurfaceUndoRedo::Push(CSurfaceData* surface) {
    if (!surface) return;
    *NewEntry() = surface;
}

void CSurfaceUndoRedo::PageOut() {
    if (GetMemoryLoad() < kPageOutLoad) return;
    int moved = 0;
    for (tagSurfaceList* e = oldest_; e && moved < kPageOutBatch; e = e->newer) {
        // The current entry and its two neighbours are passed over, so the next undo or redo is
        // less likely to wait for the disk.
        if (!e->surface || e == current_ || e == current_->older || e == current_->newer) continue;
        if (e->surface->MoveToSwapFile() == 1) ++moved;
    }
}

int CSurfaceUndoRedo::Step(tagSurfaceList* to) {
    if (!to) return 0;
    current_ = to;
    ++changes_;
    if (current_->surface) current_->surface->MoveToMemory();
    PageOut();
    return 1;
}

int CSurfaceUndoRedo::Undo() { return Step(current_->older); }

int CSurfaceUndoRedo::Redo() { return Step(current_->newer); }

CSurfaceData** CSurfaceUndoRedo::Current() {
    // Stops at an entry with a surface or when Undo finds nothing older; in the latter case the
    // slot returned still holds null.
    while (!current_->surface && Undo())
        platform::ShowMessage(" UNDO/REDO MEMORY ERROR", "WARNIG", platform::MsgButtons::Ok);
    return &current_->surface;
}

CSurfaceData** CSurfaceUndoRedo::Reset(int16_t kind, const char* name, const int32_t* rect) {
    DeleteFrom(oldest_);
    ++changes_;
    auto* entry = new tagSurfaceList;
    entry->kind = kind;
    if (name) {
        // At most 257 characters are taken, which leaves the last byte for the terminator.
        const size_t n = strnlen(name, sizeof entry->name - 1);
        std::memcpy(entry->name, name, n);
        entry->name[n] = '\0';
    }
    if (rect) std::copy(rect, rect + 6, entry->rect);
    oldest_ = current_ = entry;
    return &current_->surface;
}

void CSurfaceUndoRedo::DiscardOlder() {
    // DeleteFrom works toward newer entries and would take the current one along, hence a walk of
    // its own.
    tagSurfaceList* e = current_->older;
    while (e) {
        tagSurfaceList* older = e->older;
        DeleteEntry(e);
        e = older;
    }
    current_->older = nullptr;
    oldest_ = current_;
}

void CSurfaceUndoRedo::DiscardNewer() { DeleteFrom(current_->newer); }
