#include "layers/generated/GoldenLayer.h"

#include <cstdint>

#include "layers/generated/GeneratedDraw.h"

using generated::kBlack;

namespace {

// The integer part of a real, held inside the 32-bit range.
int Cut(long double v) {
    if (!(v > INT32_MIN)) return INT32_MIN;  // NaN too
    if (v >= 2147483647.0L) return INT32_MAX;
    return static_cast<int>(v);
}

int Add(int a, int64_t b) { return generated::Moved(a, b); }

// The frame: the outline of the rectangle's pixels.
void Frame(CSurfaceDraw& d, const s_Rect6& r, int width) {
    d.DrawRectangle(r.left, r.top, Add(r.right, -1), Add(r.bottom, -1), width, kBlack, 0);
}

// A piece of a cut whose corners follow from its origin and size.
s_Rect6 Piece(int64_t x1, int64_t y1, int64_t w, int64_t h) {
    const int l = Cut(x1), t = Cut(y1), wi = Cut(w), hi = Cut(h);
    return {l, t, Add(l, wi), Add(t, hi), wi, hi};
}

}  // namespace

float GoldenCut(int v) {
    const long double product = static_cast<long double>(v) * static_cast<long double>(1.618) *
                                static_cast<long double>(0.2360717658168083);
    return static_cast<float>(product);
}

void DrawGoldenThirds(const s_Rect6& r, int width, CSurface& surface) {
    CSurfaceDraw* d = generated::BeginGenerated(surface);
    if (!d) return;
    const float t = static_cast<float>(static_cast<long double>(r.width) * 0.3333333333333333);
    const float u = static_cast<float>(static_cast<long double>(r.height) * 0.3333333333333333);
    Frame(*d, r, width);
    for (long double k : {1.0L, 2.0L}) {
        const int y = Add(r.top, Cut(u * k));
        d->DrawLine(r.left, y, r.right, y, width, kBlack);
    }
    for (long double k : {1.0L, 2.0L}) {
        const int x = Add(r.left, Cut(t * k));
        d->DrawLine(x, r.top, x, r.bottom, width, kBlack);
    }
    d->EndDraw();
}

void DrawGoldenLines(const s_Rect6& r, int width, CSurface& surface) {
    CSurfaceDraw* d = generated::BeginGenerated(surface);
    if (!d) return;
    const int gx = Cut(GoldenCut(r.width)), gy = Cut(GoldenCut(r.height));
    Frame(*d, r, width);
    for (int y : {Add(r.top, gy), Add(r.bottom, -int64_t{gy})}) d->DrawLine(r.left, y, r.right, y, width, kBlack);
    for (int x : {Add(r.left, gx), Add(r.right, -int64_t{gx})}) d->DrawLine(x, r.top, x, r.bottom, width, kBlack);
    d->EndDraw();
}

void DrawGoldenTriangles(const s_Rect6& r, int orientation, int width, CSurface& surface) {
    CSurfaceDraw* d = generated::BeginGenerated(surface);
    if (!d) return;
    const int a = Cut(GoldenCut(r.width));
    Frame(*d, r, width);
    if (orientation == 0) {
        d->DrawLine(r.left, r.top, r.right, r.bottom, width, kBlack);
        d->DrawLine(Add(r.left, a), r.top, r.left, r.bottom, width, kBlack);
        d->DrawLine(r.right, r.top, Add(r.right, -int64_t{a}), r.bottom, width, kBlack);
    } else {
        d->DrawLine(r.left, r.bottom, r.right, r.top, width, kBlack);
        d->DrawLine(r.left, r.top, Add(r.left, a), r.bottom, width, kBlack);
        d->DrawLine(Add(r.right, -int64_t{a}), r.top, r.right, r.bottom, width, kBlack);
    }
    d->EndDraw();
}

std::array<s_Rect6, 13> GoldenSpiralPieces(const s_Rect6& rect, int orientation) {
    std::array<s_Rect6, 13> R{};
    auto at = [&R](int i) -> s_Rect6& { return R[static_cast<size_t>(i)]; };
    R[0] = rect;
    // Each parent is cut once; its cut s is shared by its two pieces. A
    // vertical cut: the left piece keeps the rest, the right one the cut,
    // placed after the left piece or from the parent's right edge.
    auto vertical = [&](int parent, int left, int right, bool rightFromEnd) {
        const s_Rect6 P = at(parent);
        const long double s = GoldenCut(P.width);
        at(left) = Piece(P.left, P.top, Cut(P.width - s), P.height);
        at(right) = Piece(rightFromEnd ? Cut(P.right - s) : at(left).right, P.top, Cut(s), P.height);
    };
    // A horizontal cut: the cut goes to the top piece, or to the bottom one
    // placed from the parent's bottom edge.
    auto horizontal = [&](int parent, int top, int bottom, bool topTakesCut) {
        const s_Rect6 P = at(parent);
        const long double s = GoldenCut(P.height);
        if (topTakesCut) {
            at(top) = Piece(P.left, P.top, P.width, Cut(s));
            at(bottom) = Piece(P.left, Cut(P.top + s), P.width, Cut(P.height - s));
        } else {
            at(top) = Piece(P.left, P.top, P.width, Cut(P.height - s));
            at(bottom) = Piece(P.left, Cut(P.bottom - s), P.width, Cut(s));
        }
    };
    vertical(0, 1, 2, false);
    horizontal(2, 4, 3, true);
    vertical(4, 6, 5, true);
    horizontal(6, 7, 8, false);
    vertical(8, 9, 10, true);
    horizontal(10, 11, 12, true);
    if (orientation == 1) {
        // Mirrored pixel for pixel: column c goes to x1 + x2 - 1 - c of the rectangle.
        const int64_t X = int64_t{rect.left} + rect.right;
        for (s_Rect6& p : R) {
            const int64_t left = X - p.right, right = X - p.left;
            p.left = Cut(left);
            p.right = Cut(right);
        }
    }
    return R;
}

void DrawGoldenSpiral(const s_Rect6& rect, int orientation, int width, CSurface& surface) {
    CSurfaceDraw* d = generated::BeginGenerated(surface);
    if (!d) return;
    for (const s_Rect6& p : GoldenSpiralPieces(rect, orientation)) Frame(*d, p, width);
    d->EndDraw();
}

bool DrawGoldenFigure(const s_MireloProporzioniDivine& g, CSurface& surface) {
    switch (g.figure) {
    case 0x1600: DrawGoldenThirds(g.rect, g.lineWidth, surface); return true;
    case 0x1601: DrawGoldenLines(g.rect, g.lineWidth, surface); return true;
    case 0x1602: DrawGoldenTriangles(g.rect, 0, g.lineWidth, surface); return true;
    case 0x1603: DrawGoldenTriangles(g.rect, 1, g.lineWidth, surface); return true;
    case 0x1604: DrawGoldenSpiral(g.rect, 0, g.lineWidth, surface); return true;
    case 0x1605: DrawGoldenSpiral(g.rect, 1, g.lineWidth, surface); return true;
    default: return false;
    }
}
