#pragma once
// A document of 800 x 600 with a background layer, and the helpers the layer
// and document command tests share.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

class LayerCommandsFixture : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    CMireloZUV engine{nullptr};

    void SetUp() override { NewProject(800, 600); }

    void NewProject(int w, int h) {
        int dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    // A new transparent layer of the working size above the current one, painted
    // in one colour when alpha is not 0.
    s_MireloLayer* Insert(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t alpha = 0) {
        engine.Command(0x1001, "commandLayerInsert", nullptr);
        s_MireloLayer* l = engine.GetCurrentLayer();
        if (alpha) l->surface->GetData()->Fill(r, g, b, alpha);
        return l;
    }
    // A layer of w x h pixels in one opaque colour, at (x, y), as the top layer.
    s_MireloLayer* Solid(int w, int h, int x, int y, uint8_t r = 200, uint8_t g = 40, uint8_t b = 10) {
        auto* data = new CSurfaceData(w, h, 4);
        data->Fill(r, g, b, 255);
        s_MireloLayer* l = Insert();
        l->surface->GetHistory()->Push(data);
        l->position = {x, y};
        engine.SnapshotLayer(l);
        return l;
    }
public:
    void Send(int code, const char* name, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr) {
        engine.Command(code, name, a1, a2, a3);
    }
    // The document at its working size, as an export draws it.
    std::unique_ptr<CSurfaceData> Render(int clear) {
        const int w = engine.GetPrjWorkWidth(), h = engine.GetPrjWorkHeight();
        std::unique_ptr<CSurfaceData> out;
        engine.RenderProject(1, out, w, h, s_Rect6{0, 0, w, h, w, h}, nullptr, 0, clear);
        return out;
    }
protected:
    void Undo() { Send(0x40000, "commandUndoDraw"); }
    void Redo() { Send(0x40001, "commandRedoDraw"); }
    void Select(s_MireloLayer* l) { engine.SelectLayer(l); }

    std::vector<s_MireloLayer*> Layers() const {
        std::vector<s_MireloLayer*> v;
        for (s_MireloLayer* l : *engine.GetLayers()) v.push_back(l);
        return v;
    }
    static std::vector<uint8_t> Bytes(const CSurfaceData* s) {
        std::vector<uint8_t> v;
        if (!s) return v;
        for (int y = 0; y < s->GetHeight(); ++y) {
            const uint8_t* row = s->RowPtr(y);
            v.insert(v.end(), row, row + static_cast<size_t>(s->GetWidth()) * s->GetBytesPerPixel());
        }
        return v;
    }
    static std::vector<uint8_t> Pixels(s_MireloLayer* l) { return Bytes(l->surface->GetData()); }
    static uint8_t* At(s_MireloLayer* l, int x, int y) { return l->surface->GetData()->PixelPtr(x, y); }
};
