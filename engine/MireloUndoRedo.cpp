/*
 * Keeps the document's commands in a list with a cursor, current_, which undo moves towards the
 * start marker and redo moves away from it. A command runs through Record, then its own work, then
 * RecordPixels with the marks MarkPixels took beforehand; DropRecorded and RollBackPixels take a
 * failed one back. recorded_ points to the entry of the running command and is cleared by each
 * Record, Undo and Redo. Entries own their parameter blocks but only point to layers, so
 * ForgetLayer must be called when a layer is destroyed. A new entry ends whatever could still be
 * redone.
 */
#include "engine/MireloUndoRedo.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/BlendKernels.h"
#include "engine/DocumentState.h"
#include "engine/model/Model.h"
#include "layers/generated/Halftone.h"
#include "surface/Surface.h"

namespace {

using Block = tagUndoRedoListDraw::Block;

// A copy of n bytes, its size rounded up to a multiple of 4.
Block Copy(const void* p, size_t n) {
    // One byte gives a block of 4 and eight bytes a block of 8; the added bytes are zero. A block
    // is therefore empty only when nothing was stored, which Restore and Reapply test for.
    Block b((n + 3) / 4 * 4, 0);
    std::memcpy(b.data(), p, n);
    return b;
}
template <typename T>
Block Value(const T& v) {
    return Copy(&v, sizeof v);
}

// Adds in 64 bits and clamps. The lower bound is the minimum plus one, because the merged pan
// negates the sum and the minimum itself has no positive counterpart in int.
int SaturatingAdd(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(s, std::numeric_limits<int>::min() + 1,
                                                   std::numeric_limits<int>::max()));
}

bool Locked(const s_MireloLayer* layer) { return layer && layer->locked == 1; }

s_LayerPlacement PlacementOf(const s_MireloLayer& l) { return {l.position, l.scaleX, l.scaleY}; }

void Place(s_MireloLayer& l, const s_LayerPlacement& p) {
    l.position = p.position;
    l.scaleX = p.scaleX;
    l.scaleY = p.scaleY;
}

CSurfaceUndoRedo* PixelHistory(const s_MireloLayer* l) {
    return l && l->surface ? l->surface->GetHistory() : nullptr;
}

// A halftone layer's brush paints its mask, whose history is followed too.
CSurfaceUndoRedo* MaskHistory(const s_MireloLayer* l) {
    return l && l->halftone && l->halftone->alphaMask ? l->halftone->alphaMask->GetHistory() : nullptr;
}

CSurfaceUndoRedo* HistoryOf(const s_MireloLayer* l, bool mask) { return mask ? MaskHistory(l) : PixelHistory(l); }

}  // namespace

CMireloUndoRedo::CMireloUndoRedo(int capacity, s_MireloArtProject* project)
    : entries_(std::make_unique<cList<tagUndoRedoListDraw*>>()), capacity_(capacity), project_(project) {
    // Append makes the marker current, and the lines below set current_ back to null. Null and the
    // marker both mean that nothing can be undone, and Redo starts from the first cell in either
    // case.
    Append(kStartMarker, nullptr, "");
    current_ = nullptr;
    recorded_ = nullptr;
    noMerge_ = 0;
}

CMireloUndoRedo::~CMireloUndoRedo() { DestroyAll(); }

void CMireloUndoRedo::DestroyAll() {
    if (!entries_) return;
    for (tagUndoRedoListDraw* e : *entries_) delete e;
    entries_->Clear();
    current_ = recorded_ = nullptr;
}

// Deletes the entries that could be redone after the given one. recorded_ is cleared if its entry
// goes, so it never points to a deleted entry.
void CMireloUndoRedo::DestroyAfter(tagUndoRedoListDraw* entry) {
    auto* cell = entries_->CellOf(entry);
    if (!cell) return;
    while (cell->next) {
        if (cell->next->item == recorded_) recorded_ = nullptr;
        delete cell->next->item;
        entries_->Delete(cell->next);
    }
}

void CMireloUndoRedo::Reset() {
    DestroyAll();
    entries_ = std::make_unique<cList<tagUndoRedoListDraw*>>();
    Append(kStartMarker, nullptr, "");
    current_ = nullptr;
    recorded_ = nullptr;
    noMerge_ = 0;
    // Marks taken before the reset carry the old number, so RecordPixels and RollBackPixels ignore
    // them instead of using layers of a closed project.
    ++generation_;
}

int CMireloUndoRedo::EntryCount() const { return entries_->Count() - 1; }

// Cuts off the redo tail, then makes the new entry both current and recorded. It also lifts a
// merge break, so the next pan may join this entry if it is a pan of the same layer.
tagUndoRedoListDraw* CMireloUndoRedo::Append(int code, s_MireloLayer* layer, const char* name) {
    if (current_) DestroyAfter(current_);
    auto* e = new tagUndoRedoListDraw;
    e->code = code;
    e->layer = layer;
    if (name) {
        // Copies at most 255 characters; the array starts zeroed, so the text stays terminated.
        const size_t n = strnlen(name, sizeof e->description - 1);
        std::memcpy(e->description, name, n);
    }
    entries_->Append(e);
    current_ = e;
    recorded_ = e;
    noMerge_ = 0;
    return e;
}

// Runs before the command, so the undo blocks can be read from the layer as it still stands.
// Missing arguments, a locked layer where that is tested, and unlisted codes leave no entry, but
// offered_ counts them all the same.
void CMireloUndoRedo::Record(int code, s_MireloLayer* layer, const char* name, void* const* args) {
    recorded_ = nullptr;
    ++offered_;
    auto arg = [args](int i) -> const void* { return args ? args[i] : nullptr; };
    switch (code) {
    case 0x1000: case 0x1001: case 0x1003: case 0x1004:
        Append(code, layer, name);
        break;
    case 0x1005: {
        // A pan the dispatcher refuses (locked layer) is not recorded.
        if (!arg(0) || !arg(1) || Locked(layer)) return;
        int dx, dy;
        std::memcpy(&dx, arg(0), 4);
        std::memcpy(&dy, arg(1), 4);
        // Successive pans of one layer share an entry: 5 followed by -2 gives a do value of 3 and
        // an undo value of -3. recorded_ stays null on this path, so DropRecorded will not remove
        // the shared entry.
        if (current_ && !noMerge_ && current_->layer == layer && current_->code == 0x1005) {
            DestroyAfter(current_);  // merged or not, a new step ends what could be redone
            dx = SaturatingAdd(current_->Do<int>(0), dx);
            dy = SaturatingAdd(current_->Do<int>(1), dy);
            current_->doBlocks[0] = Value(dx);
            current_->doBlocks[1] = Value(dy);
            current_->undoBlocks[0] = Value(-dx);
            current_->undoBlocks[1] = Value(-dy);
            return;
        }
        tagUndoRedoListDraw* e = Append(code, layer, name);
        e->doBlocks[0] = Value(dx);
        e->doBlocks[1] = Value(dy);
        // Negating the smallest int would overflow, so it is replaced by the largest int.
        e->undoBlocks[0] = Value(dx == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -dx);
        e->undoBlocks[1] = Value(dy == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -dy);
        break;
    }
    case 0x1006:
        if (!arg(0) || Locked(layer)) return;
        {
            tagUndoRedoListDraw* e = Append(code, layer, name);
            e->doBlocks[0] = Copy(arg(0), 8);
            // Without a layer the undo block stays empty, and Restore then leaves this value
            // alone.
            if (layer) e->undoBlocks[0] = Value(layer->position);
        }
        break;
    case 0x100b:
        if (!arg(0) || Locked(layer)) return;
        {
            tagUndoRedoListDraw* e = Append(code, layer, name);
            e->doBlocks[0] = Copy(arg(0), 4);
            if (layer) e->undoBlocks[0] = Value(layer->opacity);
        }
        break;
    case 0x100d:
        if (!arg(0)) return;
        {
            tagUndoRedoListDraw* e = Append(code, layer, name);
            e->doBlocks[0] = Copy(arg(0), 1);
            if (layer) e->undoBlocks[0] = Value(layer->blendMode);
        }
        break;
    case 0x1300: {
        tagUndoRedoListDraw* e = Append(code, layer, name);
        if (layer) {
            e->undoBlocks[0] = Value(layer->kind);
            e->undoBlocks[1] = Value(layer->position);
            e->undoBlocks[2] = Value(layer->corners);
            e->undoBlocks[3] = Value(s_Point<int>{layer->flip, layer->mirror});
        }
        break;
    }
    case 0x1508: {
        if (Locked(layer)) return;
        tagUndoRedoListDraw* e = Append(code, layer, name);
        if (layer) e->undoBlocks[0] = Value(layer->kind);
        break;
    }
    case 0x1600: case 0x1601: case 0x1602: case 0x1603: case 0x1604: case 0x1605: {
        if (!arg(0)) return;
        tagUndoRedoListDraw* e = Append(code, layer, name);
        // For these codes the command code itself is the figure value that Reapply writes back,
        // with the line width in block 1.
        e->doBlocks[0] = Value(code);
        e->doBlocks[1] = Copy(arg(0), 4);
        if (layer && layer->golden) {
            e->undoBlocks[0] = Value(layer->golden->figure);
            e->undoBlocks[1] = Value(layer->golden->lineWidth);
        }
        break;
    }
    case 0x1606: {
        if (!arg(0)) return;
        tagUndoRedoListDraw* e = Append(code, layer, name);
        e->doBlocks[0] = Copy(arg(0), sizeof(s_Rect6));
        if (layer && layer->golden) e->undoBlocks[0] = Value(layer->golden->rect);
        break;
    }
    case 0x20000: {
        if (!arg(0) || !arg(1) || !arg(2) || !arg(3)) return;
        tagUndoRedoListDraw* e = Append(code, layer, name);
        for (int i = 0; i < 4; ++i) e->doBlocks[static_cast<size_t>(i)] = Copy(arg(i), 4);
        if (layer) e->undoBlocks[0] = Value(layer->previewRect);
        break;
    }
    case 0x50002: case 0x50003: case 0x50008:
        // The command stores the document before and after it (block 9).
        Append(code, layer, name);
        break;
    case 0x50005: {
        if (!arg(0) || !arg(1) || !arg(2)) return;
        tagUndoRedoListDraw* e = Append(code, layer, name);
        e->doBlocks[0] = Copy(arg(0), 1);
        e->doBlocks[1] = Copy(arg(1), 4);
        e->doBlocks[2] = Copy(arg(2), 4);
        if (project_) {
            e->undoBlocks[0] = Value(project_->workWidth);
            e->undoBlocks[1] = Value(project_->workHeight);
        }
        break;
    }
    default:
        break;
    }
}

// Takes up to two marks per layer, one for its pixels and one for its halftone mask, the pixel
// mark first. RollBackPixels relies on that order.
CMireloUndoRedo::PixelMarks CMireloUndoRedo::MarkPixels(cList<s_MireloLayer*>* layers) const {
    PixelMarks marks;
    marks.generation = generation_;
    if (!layers) return marks;
    for (s_MireloLayer* l : *layers)
        for (bool mask : {false, true})
            if (CSurfaceUndoRedo* h = HistoryOf(l, mask))
                marks.layers.push_back({l, mask, h->EntriesOpened(), h->EntriesFolded(), PlacementOf(*l)});
    return marks;
}

// Compares each history's counters with its mark: 7 entries opened before and 9 after make 2
// steps. Layers added by the command have no mark and are skipped, as are histories that opened
// nothing.
void CMireloUndoRedo::RecordPixels(int code, const char* name, const PixelMarks& marks,
                                   cList<s_MireloLayer*>* layers) {
    if (!layers || marks.generation != generation_) return;  // the project was closed meanwhile
    std::vector<tagUndoRedoListDraw::PixelSteps> steps;
    for (s_MireloLayer* l : *layers)
        for (bool mask : {false, true}) {
            CSurfaceUndoRedo* h = HistoryOf(l, mask);
            if (!h) continue;
            auto it = std::find_if(marks.layers.begin(), marks.layers.end(),
                                   [l, mask](const PixelMark& m) { return m.layer == l && m.mask == mask; });
            if (it == marks.layers.end()) continue;
            // Folded entries are taken from older list entries first, before this command's own
            // steps are stored, so the new steps are not reduced by mistake.
            if (h->EntriesFolded() > it->folded) TakeBackSteps(l, mask, h->EntriesFolded() - it->folded);
            if (h->EntriesOpened() <= it->opened) continue;
            tagUndoRedoListDraw::PixelSteps s;
            s.layer = l;
            s.mask = mask;
            s.steps = static_cast<int>(std::min<uint64_t>(h->EntriesOpened() - it->opened, 1000));
            s.before = it->placement;
            s.after = PlacementOf(*l);
            steps.push_back(s);
        }
    if (steps.empty()) return;
    if (code == kCommandDrawBeginFix && JoinWorkingCopy(steps)) return;
    // Steps join the entry Record made for this command. If there is none, a new entry without a
    // layer holds them, which is how commands unknown to Record can still be undone.
    tagUndoRedoListDraw* e = recorded_ && recorded_ == current_ ? recorded_ : Append(code, nullptr, name);
    for (auto& s : steps) e->pixels.push_back(s);
}

// A working copy left unchanged was folded into the state before it: the
// entries that counted its opening count one step less each time.
void CMireloUndoRedo::TakeBackSteps(const s_MireloLayer* layer, bool mask, uint64_t count) {
    // Walks from the current entry towards the start. With 2 to take back and entries of 1 and 3
    // steps, the newest drops to 0 and the one before it to 2. Without this, undo would step the
    // pixel history too far.
    auto* cell = current_ ? entries_->CellOf(current_) : nullptr;
    for (; cell && count > 0; cell = cell->prev)
        for (auto& p : cell->item->pixels)
            if (p.layer == layer && p.mask == mask && p.steps > 0 && count > 0) {
                const int taken = static_cast<int>(std::min<uint64_t>(count, static_cast<uint64_t>(p.steps)));
                p.steps -= taken;
                count -= static_cast<uint64_t>(taken);
            }
}

// The working copy a drawing opens is no step of its own: it joins the pixel
// entry before it when that one stepped the same pixel histories.
bool CMireloUndoRedo::JoinWorkingCopy(const std::vector<tagUndoRedoListDraw::PixelSteps>& steps) {
    // Refuses to join after BreakMerge, at the start marker, or when any history in steps is
    // absent from the current entry; RecordPixels then makes an entry of its own.
    if (!current_ || noMerge_ || current_->code == kStartMarker || current_->pixels.empty()) return false;
    for (const auto& s : steps)
        if (std::none_of(current_->pixels.begin(), current_->pixels.end(), [&s](const auto& p) {
                return p.layer == s.layer && p.mask == s.mask;
            }))
            return false;
    // Joining bypasses Append, so the redo tail has to be removed here.
    DestroyAfter(current_);
    for (const auto& s : steps)
        for (auto& p : current_->pixels)
            if (p.layer == s.layer && p.mask == s.mask) {
                // Only the after placement moves on. The before placement stays, so one undo goes
                // back over the joined steps to where the layer was at first.
                p.steps = std::min(p.steps + s.steps, 1000);
                p.after = s.after;
                break;
            }
    return true;
}

// Does nothing when Record left no entry or merged a pan. The cursor is moved to the previous
// entry first, while the cell can still be read.
void CMireloUndoRedo::DropRecorded() {
    if (!recorded_) return;
    auto* cell = entries_->CellOf(recorded_);
    if (!cell) return;
    current_ = cell->prev ? cell->prev->item : nullptr;
    delete recorded_;
    entries_->Delete(cell);
    recorded_ = nullptr;
}

// Undoes as many steps as were opened since the mark, then restores the placement. It handles the
// pixel histories, and no list entry is touched here; that is left to DropRecorded.
void CMireloUndoRedo::RollBackPixels(const PixelMarks& marks, cList<s_MireloLayer*>* layers) {
    if (!layers || marks.generation != generation_) return;
    for (s_MireloLayer* l : *layers) {
        CSurfaceUndoRedo* h = PixelHistory(l);
        auto it = std::find_if(marks.layers.begin(), marks.layers.end(),
                               [l](const PixelMark& m) { return m.layer == l; });
        if (!h || it == marks.layers.end()) continue;
        for (uint64_t i = it->opened; i < h->EntriesOpened(); ++i) h->Undo();
        Place(*l, it->placement);
    }
}

// Lets a command attach a layer it did not have when Record ran. Code 0x1300 also stores the
// position again, as Reapply reads it from undo block 1.
void CMireloUndoRedo::SetEntryLayer(int code, s_MireloLayer* layer, void* /*unused*/) {
    if (!current_ || current_->code != code) return;
    current_->layer = layer;
    if (code == 0x1300 && layer) current_->undoBlocks[1] = Value(layer->position);
}

// Covers the redo tail as well as the entries behind the cursor. The entries stay in the list, but
// with a null layer Restore and Reapply return at once.
void CMireloUndoRedo::ForgetLayer(const s_MireloLayer* layer) {
    if (!layer) return;
    for (tagUndoRedoListDraw* e : *entries_) {
        if (e->layer == layer) e->layer = nullptr;
        ForgetLayerInState(e->undoBlocks[kDocumentStateBlock], layer);
        ForgetLayerInState(e->doBlocks[kDocumentStateBlock], layer);
        std::erase_if(e->pixels, [layer](const tagUndoRedoListDraw::PixelSteps& s) { return s.layer == layer; });
    }
}

// Moves each history by its stored steps and then sets the matching placement. Entries reduced to
// 0 steps still set the placement.
void CMireloUndoRedo::StepPixels(const tagUndoRedoListDraw& e, bool back) {
    for (const auto& s : e.pixels) {
        CSurfaceUndoRedo* h = HistoryOf(s.layer, s.mask);
        if (!h) continue;
        for (int i = 0; i < s.steps; ++i) back ? h->Undo() : h->Redo();
        Place(*s.layer, back ? s.before : s.after);
        // The screen is made again from the mask as it now stands.
        if (s.mask && s.layer->surface && s.layer->surface->GetData())
            RenderHalftone(*s.layer->halftone, *s.layer->surface->GetData());
    }
}

void CMireloUndoRedo::Restore(tagUndoRedoListDraw& e) {
    s_MireloLayer* l = e.layer;
    if (!l) return;
    switch (e.code) {
    // The layer is only flagged, not destroyed, so the entry's pointer remains usable and Reapply
    // can clear the flag again.
    case 0x1000: case 0x1001: case 0x1003: l->deletedInHistory = 1; break;
    case 0x1004: l->deletedInHistory = 0; break;
    case 0x1006: if (!e.undoBlocks[0].empty()) l->position = e.Undo<s_Point<int>>(0); break;
    case 0x100b: if (!e.undoBlocks[0].empty()) l->opacity = e.Undo<int>(0); break;
    case 0x100d:
        if (e.undoBlocks[0].empty()) break;
        l->blendMode = e.Undo<uint8_t>(0);
        // The kernel is derived from the mode and must change with it, or the layer would blend by
        // the old mode.
        l->blendKernel = KernelForMode(l->blendMode);
        break;
    case 0x1300:
        if (e.undoBlocks[0].empty()) break;
        l->kind = e.Undo<int16_t>(0);
        // A transformed layer takes its frame from savedFrame, while the corners and flips come
        // from the blocks. A missing flip block reads as zero, meaning no flip and no mirror.
        if (l->kind & kLayerTransformOn) {
            l->position = l->savedFrame.position;
            l->scaleX = l->savedFrame.scaleX;
            l->scaleY = l->savedFrame.scaleY;
            l->rotateCentre = l->savedFrame.rotateCentre;
            l->angle = l->savedFrame.angle;
            if (!e.undoBlocks[2].empty()) l->corners = e.Undo<std::array<s_Point<int>, 4>>(2);
            const s_Point<int> flips = e.Undo<s_Point<int>>(3);
            l->flip = flips.x;
            l->mirror = flips.y;
        }
        break;
    case 0x1508: if (!e.undoBlocks[0].empty()) l->kind = e.Undo<int16_t>(0); break;
    case 0x1600: case 0x1601: case 0x1602: case 0x1603: case 0x1604: case 0x1605:
        if (l->golden && !e.undoBlocks[0].empty() && !e.undoBlocks[1].empty()) {
            l->golden->figure = e.Undo<int>(0);
            l->golden->lineWidth = e.Undo<int>(1);
        }
        break;
    case 0x1606:
        if (l->golden && !e.undoBlocks[0].empty()) l->golden->rect = e.Undo<s_Rect6>(0);
        break;
    case 0x20000:
        if (!e.undoBlocks[0].empty()) l->previewRect = e.Undo<s_Rect6>(0);
        break;
    default:
        break;
    }
}

void CMireloUndoRedo::Reapply(tagUndoRedoListDraw& e) {
    s_MireloLayer* l = e.layer;
    if (!l) return;
    switch (e.code) {
    case 0x1000: case 0x1001: case 0x1003: l->deletedInHistory = 0; break;
    case 0x1006: if (!e.doBlocks[0].empty()) l->position = e.Do<s_Point<int>>(0); break;
    case 0x100b: if (!e.doBlocks[0].empty()) l->opacity = e.Do<int>(0); break;
    case 0x100d:
        if (e.doBlocks[0].empty()) break;
        l->blendMode = e.Do<uint8_t>(0);
        l->blendKernel = KernelForMode(l->blendMode);
        break;
    case 0x1300:
        // Undo block 0 tells whether the layer was transformed before the command. If so, the
        // transform is cleared again; a missing block reads as 0 and skips this.
        if (e.Undo<int16_t>(0) & kLayerTransformOn) {
            l->angle = 0;
            l->corners = {};
            l->flip = l->mirror = 0;
        }
        l->kind = 0;
        if (!e.undoBlocks[1].empty()) l->position = e.Undo<s_Point<int>>(1);
        break;
    case 0x1600: case 0x1601: case 0x1602: case 0x1603: case 0x1604: case 0x1605:
        if (l->golden && !e.doBlocks[0].empty() && !e.doBlocks[1].empty()) {
            l->golden->figure = e.Do<int>(0);
            l->golden->lineWidth = e.Do<int>(1);
        }
        break;
    default:
        break;
    }
}

namespace {

// The steps a pixel history can still go back.
int StepsHeld(const CSurfaceUndoRedo* h) {
    // Counts links to older entries, so a current entry with two older ones behind it gives 2. A
    // null current entry gives 0.
    int n = 0;
    for (const auto* e = h->CurrentEntry(); e && e->older; e = e->older) ++n;
    return n;
}

bool ChangesTheDocumentSize(int code) {
    return code == 0x50002 || code == 0x50003 || code == 0x50005 || code == 0x50008;
}

}  // namespace

// A size state is put back only with its pixels: when a layer's history no
// longer holds the steps (it keeps ten), the page would not match the layers.
bool CMireloUndoRedo::PixelsHeld(const tagUndoRedoListDraw& e) {
    // Adds up the steps for each history, since one may occur more than once in an entry: 2 and 1
    // need 3 held steps, and 2 held are too few. An entry without pixel steps passes.
    std::vector<std::pair<const CSurfaceUndoRedo*, int>> needed;
    for (const auto& s : e.pixels) {
        const CSurfaceUndoRedo* h = HistoryOf(s.layer, s.mask);
        if (!h) continue;
        auto it = std::find_if(needed.begin(), needed.end(), [h](const auto& n) { return n.first == h; });
        if (it == needed.end()) needed.emplace_back(h, s.steps);
        else it->second += s.steps;
    }
    return std::all_of(needed.begin(), needed.end(), [](const auto& n) { return StepsHeld(n.first) >= n.second; });
}

// Entries up to and including the one given can never be undone: they go.
void CMireloUndoRedo::DropThrough(tagUndoRedoListDraw* entry) {
    // The start marker is kept and becomes the cursor, now standing for the document as it is.
    // Entries after the given one remain and can still be redone.
    auto* start = entries_->first;
    if (!start) return;
    while (start->next) {
        tagUndoRedoListDraw* gone = start->next->item;
        if (gone == recorded_) recorded_ = nullptr;
        entries_->Delete(start->next);
        delete gone;
        if (gone == entry) break;
    }
    current_ = start->item;
}

// Moves the cursor back one entry and returns the entry undone. Null means that nothing was
// undone, either at the start or because a size change no longer had its pixel steps.
tagUndoRedoListDraw* CMireloUndoRedo::Undo() {
    if (!current_ || current_->code == kStartMarker) return nullptr;
    tagUndoRedoListDraw* e = current_;
    if (ChangesTheDocumentSize(e->code) && !PixelsHeld(*e)) {
        DropThrough(e);
        return nullptr;
    }
    // The layer's values go first and the pixels second, so the placement stored with the pixel
    // steps has the last word. Redo uses the reverse order.
    Restore(*e);
    StepPixels(*e, true);
    auto* cell = entries_->CellOf(e);
    current_ = cell && cell->prev ? cell->prev->item : nullptr;
    recorded_ = nullptr;
    return e;
}

tagUndoRedoListDraw* CMireloUndoRedo::Redo() {
    // A null cursor stands before the first command, so the search starts at the marker's cell and
    // its next cell is the entry to redo.
    auto* cell = current_ ? entries_->CellOf(current_) : entries_->first;
    if (!cell || !cell->next) return nullptr;
    tagUndoRedoListDraw* e = cell->next->item;
    current_ = e;
    StepPixels(*e, false);
    Reapply(*e);
    recorded_ = nullptr;
    return e;
}
