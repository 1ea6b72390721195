/*
 * Draws perspective lines in one walk over the point list, whose first two non-null entries are
 * kept as vanishing points and whose later ones are line ends.
 */
#include "layers/generated/VanishingLayer.h"

#include "layers/generated/GeneratedDraw.h"

using generated::Moved;

namespace {

void Marker(CSurfaceDraw& d, const s_Point<int>& p) {
    d.DrawRectangle(Moved(p.x, -3), Moved(p.y, -3), Moved(p.x, 3), Moved(p.y, 3), 1, generated::kBlue, 0);
}

}  // namespace

void DrawVanishingRecord(const s_MireloPuntiFuga& v, CSurface& surface) {
    CSurfaceDraw* d = generated::BeginGenerated(surface);
    if (!d) return;
    const bool two = v.count == 2;
    const s_Point<int>* p1 = nullptr;
    const s_Point<int>* p2 = nullptr;
    int index = 0;
    for (const s_Point<int>* s : *v.points) {
        if (!s) continue;
        // Counts non-null entries only, so a gap does not shift the roles.
        ++index;
        if (index == 1) {
            p1 = s;
            Marker(*d, *s);
            continue;
        }
        // The second point is set aside even with one vanishing point in use; it then gets neither
        // marker nor line.
        if (index == 2) {
            p2 = s;
            if (two) Marker(*d, *s);
            continue;
        }
        auto line = [&](const s_Point<int>& from) { d->DrawLine(from.x, from.y, s->x, s->y, v.lineWidth, generated::kBlack); };
        if (!two) {
            line(*p1);
            continue;
        }
        // From the third point on both pointers are set. With vanishing points at x = 100 and 300,
        // an end at 50 joins the left one, 400 the right one, and 200 both.
        const s_Point<int>& L = p1->x < p2->x ? *p1 : *p2;
        const s_Point<int>& R = p1->x < p2->x ? *p2 : *p1;
        if (s->x < L.x) {
            line(L);
        } else if (s->x > R.x) {
            line(R);
        } else {
            line(*p1);
            line(*p2);
        }
    }
    d->EndDraw();
}
