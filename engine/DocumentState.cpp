/*
 * Packs the project's sizes, the placement of its layers and its guides into one flat byte vector,
 * and writes such a vector back. Saving and applying walk the same order, so a change to one
 * record type or loop must be matched in the other. Layers are recorded by address, which ties a
 * state to the running process. Applying looks each address up in the list it is given before
 * writing to it, and forgetting a layer blanks its address inside the state.
 */
#include "engine/DocumentState.h"

#include <cstring>

namespace {

struct Sizes {
    int width = 0, height = 0, workWidth = 0, workHeight = 0, workDpi = 0;
    int layerCount = 0, guideCount = 0;
};

struct LayerState {
    // Compared with the addresses in the list but not followed, since the layer may be gone by the
    // time the state is applied.
    const s_MireloLayer* layer = nullptr;
    s_Point<int> position;
    double scaleX = 1, scaleY = 1;
    s_Point<int> rotateCentre;
    double angle = 0;
    std::array<s_Point<int>, 4> corners{};
    std::array<float, 8> uv{};
    int flip = 0, mirror = 0;
};

// Copies the raw bytes of v, so T must hold nothing that needs a real copy, such as an owning
// pointer.
template <typename T>
void Put(DocumentState& s, const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    s.insert(s.end(), p, p + sizeof v);
}

// The layout is checked once: sizes, then the layers, then the guides.
bool Layout(const DocumentState& s, Sizes& sizes) {
    if (s.size() < sizeof sizes) return false;
    std::memcpy(&sizes, s.data(), sizeof sizes);
    // A negative count would turn into a huge unsigned number in the size product below.
    if (sizes.layerCount < 0 || sizes.guideCount < 0) return false;
    // The length must match exactly. With 4-byte ints, a project without layers or guides gives 28
    // bytes, the sizes alone.
    return s.size() == sizeof sizes + sizes.layerCount * sizeof(LayerState) +
                           sizes.guideCount * sizeof(s_MireloGuidesItems);
}

}  // namespace

DocumentState SaveDocumentState(const s_MireloArtProject& project, const cList<s_MireloLayer*>* layers) {
    DocumentState s;
    Sizes sizes{project.width, project.height, project.workWidth, project.workHeight, project.workDpi,
                layers ? layers->Count() : 0, project.guides.list ? project.guides.list->Count() : 0};
    Put(s, sizes);
    if (layers)
        for (const s_MireloLayer* l : *layers)
            Put(s, LayerState{l, l->position, l->scaleX, l->scaleY, l->rotateCentre, l->angle, l->corners, l->uv,
                              l->flip, l->mirror});
    if (project.guides.list)
        for (const s_MireloGuidesItems* g : *project.guides.list) Put(s, *g);
    return s;
}

void ApplyDocumentState(const DocumentState& state, s_MireloArtProject& project, cList<s_MireloLayer*>* layers) {
    Sizes sizes;
    if (!Layout(state, sizes)) return;
    project.width = sizes.width;
    project.height = sizes.height;
    project.workWidth = sizes.workWidth;
    project.workHeight = sizes.workHeight;
    project.workDpi = sizes.workDpi;
    const uint8_t* p = state.data() + sizeof sizes;
    // p moves on in the loop header, so a record skipped by continue is still stepped over and p
    // ends at the first guide.
    for (int i = 0; i < sizes.layerCount; ++i, p += sizeof(LayerState)) {
        LayerState ls;
        // Copied out rather than read in place: the records follow 28 bytes of sizes, which need
        // not suit the alignment of their doubles.
        std::memcpy(&ls, p, sizeof ls);
        s_MireloLayer* l = layers ? [&]() -> s_MireloLayer* {
            for (s_MireloLayer* x : *layers)
                if (x == ls.layer) return x;
            return nullptr;
        }() : nullptr;
        if (!l) continue;
        l->position = ls.position;
        l->scaleX = ls.scaleX;
        l->scaleY = ls.scaleY;
        l->rotateCentre = ls.rotateCentre;
        l->angle = ls.angle;
        l->corners = ls.corners;
        l->uv = ls.uv;
        l->flip = ls.flip;
        l->mirror = ls.mirror;
    }
    if (!project.guides.list) project.guides.list = std::make_unique<cList<s_MireloGuidesItems*>>();
    DeleteItems(*project.guides.list);
    // The guides below are new objects, so a selection kept from before could not name any of
    // them.
    project.guides.selected = nullptr;
    for (int i = 0; i < sizes.guideCount; ++i, p += sizeof(s_MireloGuidesItems)) {
        auto* g = new s_MireloGuidesItems;
        std::memcpy(static_cast<void*>(g), p, sizeof *g);
        project.guides.list->Append(g);
    }
}

void ForgetLayerInState(DocumentState& state, const s_MireloLayer* layer) {
    Sizes sizes;
    if (!layer || !Layout(state, sizes)) return;
    uint8_t* p = state.data() + sizeof sizes;
    for (int i = 0; i < sizes.layerCount; ++i, p += sizeof(LayerState)) {
        LayerState ls;
        std::memcpy(&ls, p, sizeof ls);
        if (ls.layer != layer) continue;
        // Without this, a later layer allocated at the same address would take over the old
        // placement. The record stays in place, so the length still agrees with the counts.
        ls.layer = nullptr;
        std::memcpy(p, &ls, sizeof ls);
    }
}
