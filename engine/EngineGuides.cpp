// Document guides: horizontal and vertical lines at whole-pixel positions of the project.
#include <cmath>
#include <cstdlib>

#include "engine/MireloZUV.h"

namespace {
// The distance is inclusive: a guide at 100 catches 95 to 105.
constexpr int kSnapDistance = 5;

// Pixels from a converted value; a value that is no number (no resolution yet) or
// lies past any page (so that page size minus it still fits an int) is 0.
int ToPixels(double v) { return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : 0; }
}

// The position of a guide from its distance in pixels, by what it is measured from.
int CMireloZUV::GuidePosition(const s_MireloGuidesItems& g, int d) const {
    // Offsets count back from the middle or the far edge. With a width of 800 and d of 100, a
    // vertical guide lands at 300 for alignment 1 and at 700 for alignment 8. Alignment 16 uses
    // the height.
    const int W = m_Project.width, H = m_Project.height;
    switch (g.alignment) {
    case 1: return g.horizontal ? static_cast<int>(H * 0.5 - d) : static_cast<int>(W * 0.5 - d);
    case 8: return W - d;
    case 16: return H - d;
    default: return d;
    }
}

void CMireloZUV::GuidesAdd(double position, uint8_t unit, int orientation, uint8_t reference) {
    auto* g = new s_MireloGuidesItems{};
    g->value = position;
    g->unit = unit;
    g->horizontal = orientation != 0 ? 1 : 0;
    g->alignment = reference;
    const int d = ToPixels(ConvertUnit(position, unit, 3));
    // GuidePosition reads the direction and alignment, so both must be filled in before this.
    g->position = GuidePosition(*g, d);
    m_Project.guides.list->Append(g);
}

void CMireloZUV::GuidesMove(s_Point<int> point) {
    s_MireloGuidesItems* g = m_Project.guides.selected;
    if (!g) return;
    // The point (-10000, -10000) is a signal to delete the selected guide, not a place to move it
    // to.
    if (point.x == -10000 && point.y == -10000) {
        GuidesDeleteSelected();
        return;
    }
    g->position = g->horizontal == 1 ? point.y : point.x;
}

void CMireloZUV::GuidesDeleteSelected() {
    s_MireloGuides& guides = m_Project.guides;
    if (!guides.selected) return;
    // Freed only if the list really held it; the selection is cleared either way so that no stale
    // pointer remains.
    if (guides.list->Remove(guides.selected)) delete guides.selected;
    guides.selected = nullptr;
}

s_MireloGuidesItems* CMireloZUV::GuidesSelect(s_Point<int> point) {
    s_MireloGuides& guides = m_Project.guides;
    // The old selection is dropped even if nothing is hit. The first guide within reach wins, not
    // the nearest: with guides at 100 and 104, a click at 103 selects the one at 100.
    guides.selected = nullptr;
    for (s_MireloGuidesItems* g : *guides.list) {
        const int across = g->horizontal ? point.y : point.x;
        if (std::abs(g->position - across) <= kSnapDistance) {
            guides.selected = g;
            break;
        }
    }
    return guides.selected;
}

cList<s_MireloGuidesItems*>* CMireloZUV::GuidesGet() {
    // Hidden guides are reported as null rather than as an empty list.
    return m_Options.guidesView != 0 ? m_Project.guides.list.get() : nullptr;
}

s_Point<int> CMireloZUV::SnapToGuides(int x, int y) const {
    s_Point<int> result{x, y};
    if (m_Options.guidesSnap == 0) return result;
    // Distances are measured from the original x and y, so one snap cannot lead into another. The
    // last guide within reach wins on each axis: with guides at 100 and 104, x 103 becomes 104.
    for (const s_MireloGuidesItems* g : *m_Project.guides.list) {
        if (g->horizontal) {
            if (std::abs(g->position - y) <= kSnapDistance) result.y = g->position;
        } else if (std::abs(g->position - x) <= kSnapDistance) {
            result.x = g->position;
        }
    }
    return result;
}

void CMireloZUV::ReplaceGuides(double sx, double sy, bool canvas) {
    for (s_MireloGuidesItems* g : *m_Project.guides.list) {
        const int d = ToPixels(ConvertUnit(g->value, g->unit, 3));
        switch (g->alignment) {
        case 0:
            // A guide without alignment scales with the image, so 100 at a factor of 1.5 becomes
            // 150; a canvas change leaves it in place.
            if (!canvas) g->position = static_cast<int>(g->position * (g->horizontal ? sy : sx));
            break;
        case 1: case 2: case 4: case 8: case 16:
            // Worked out from the project's size, which must therefore already be the new one.
            g->position = GuidePosition(*g, d);
            break;
        default:
            break;
        }
        g->value = ConvertUnitDpi(d, 3, g->unit);
    }
}

void CMireloZUV::GuidesResize(double sx, double sy) { ReplaceGuides(sx, sy, false); }

// The factors have no effect here, because the canvas flag skips the only scaling.
void CMireloZUV::GuidesCanvasSize() { ReplaceGuides(1.0, 1.0, true); }
