#pragma once
// Small surfaces and hooks shared by the surface tests.
#include <array>
#include <cstdint>
#include <cstring>

#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"

namespace surfacetest {

// A w x h surface whose pixel (x, y) is B = x, G = y, R = x + 16 y, A = 200 (4 bytes)
// or x + 16 y (1 byte), so that every pixel of a small surface is told apart.
inline CSurfaceData* Numbered(int w, int h, uint8_t depth = 4) {
    auto* s = new CSurfaceData(w, h, depth);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (depth == 4) {
                uint8_t* p = s->PixelPtr(x, y);
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x + 16 * y);
                p[3] = 200;
            } else {
                *s->PixelPtr8(x, y) = static_cast<uint8_t>(x + 16 * y);
            }
        }
    return s;
}

inline CSurfaceData* Filled(int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    auto* s = new CSurfaceData(w, h, 4);
    s->Fill(r, g, b, a);
    return s;
}

inline std::array<uint8_t, 4> Px(const CSurfaceData* s, int x, int y) {
    std::array<uint8_t, 4> v{};
    std::memcpy(v.data(), s->PixelPtr(x, y), 4);
    return v;
}

// True when both surfaces have the same geometry and pixel bytes.
inline bool SamePixels(const CSurfaceData* a, const CSurfaceData* b) {
    if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight() ||
        a->GetBytesPerPixel() != b->GetBytesPerPixel())
        return false;
    const size_t n = static_cast<size_t>(a->GetWidth()) * a->GetBytesPerPixel();
    for (int y = 0; y < a->GetHeight(); ++y)
        if (std::memcmp(a->RowPtr(y), b->RowPtr(y), n) != 0) return false;
    return true;
}

// A pump that answers Esc on its n-th call (1-based) and 0 otherwise.
class EscOnCall : public platform::MessagePumpHook {
public:
    explicit EscOnCall(int n) : n_(n) {}
    int Pump() override { return ++calls == n_ ? 1 : 0; }
    int calls = 0;

private:
    int n_;
};

// A progress view that counts how often it was shown.
class CountingView : public platform::ProgressView {
public:
    int shown = 0;
    void SetMin(int) override {}
    void SetMax(int) override {}
    void SetPosition(int) override {}
    void SetVisible(bool v) override { shown += v ? 1 : 0; }
};

}  // namespace surfacetest
