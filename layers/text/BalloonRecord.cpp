/*
 * Creates balloon records and changes their placement, style and orientation. A record owns its
 * points and curves through lists of raw pointers, and the curves' segments refer to those same
 * points, so flipping edits points in place. Position and scales are derived from the rectangle;
 * placing the balloon leaves the outline in box units.
 */
#include "layers/text/BalloonRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "layers/text/BalloonCatalogue.h"

namespace {

template <typename T>
void DeleteAll(cList<T*>* list) {
    if (!list) return;
    for (T* item : *list) delete item;
    // The pointers dangle after the loop; clearing them lets FreeShapes run again, before a
    // rebuild or in the destructor.
    list->Clear();
}

// A difference of two corners, at most the largest 32-bit value.
int Span(int from, int to) {
    // Corners -2000000000 and 2000000000 differ by 4000000000, which becomes 2147483647.
    return static_cast<int>(std::min<int64_t>(int64_t{to} - from, std::numeric_limits<int>::max()));
}

// Corners moved by an offset wrap rather than overflow.
int Moved(int value, int by) { return static_cast<int>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by)); }

// Corners may come in either order: (50, 80) and (10, 20) give 10, 20, 50, 80 with size 40 x 60.
s_Rect6 Ordered(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return {x1, y1, x2, y2, Span(x1, x2), Span(y1, y2)};
}

s_Point<int> Centre(const s_Rect6& r) {
    return {static_cast<int>(r.left + int64_t{r.width} / 2), static_cast<int>(r.top + int64_t{r.height} / 2)};
}

}  // namespace

// Destroying the lists would not delete what their raw pointers name, so the items go first.
s_MireloBalloon::~s_MireloBalloon() { FreeShapes(); }

void s_MireloBalloon::FreeShapes() {
    DeleteAll(basePoints.get());
    DeleteAll(points.get());
    DeleteAll(shapes.get());
}

std::unique_ptr<s_MireloBalloon> NewBalloonRecord(int width, int height, int number, const FontSpec& font) {
    auto b = std::make_unique<s_MireloBalloon>();
    const int cx = width / 2, cy = height / 2;
    b->limit = Ordered(cx - 100, cy - 50, cx + 100, cy + 50);
    b->position = {cx, cy};
    // The same scales SetBalloonRect would derive: 200 x 0.005 and 100 x 0.005.
    b->scaleX = 1.0;
    b->scaleY = 0.5;
    b->edgeWidth = 3;
    const uint8_t black[4] = {0, 0, 0, 255};
    std::memcpy(b->edgeColor, black, 4);
    s_MireloText& t = *b->textRecord;
    std::memset(t.backColor, 128, 4);
    t.backOpacity = 0;
    t.font = std::make_unique<FontSpec>(font);
    t.align = 2;
    t.limit = Ordered(b->limit.left + 5, b->limit.top + 5, b->limit.right - 5, b->limit.bottom - 5);
    std::memcpy(t.fontColor, b->edgeColor, 4);
    char name[32];
    std::snprintf(name, sizeof name, "Balloon %d", number);
    t.text = name;
    BuildBalloonOutline(*b, 0);
    return b;
}

void SetBalloonRect(s_MireloBalloon& balloon, const s_Rect6& rect) {
    balloon.limit = Ordered(rect.left, rect.top, rect.right, rect.bottom);
    const s_Rect6& r = balloon.limit;
    if (s_MireloText* t = balloon.textRecord.get()) {
        // The text box keeps its size and follows the rectangle's corner.
        s_Rect6& box = t->limit;
        // textOffset is the rectangle's corner less the box's, so a box inset by 5 has -5 and
        // lands at left + 5. It must be current before this call.
        box.left = Moved(r.left, -balloon.textOffset.x);
        box.top = Moved(r.top, -balloon.textOffset.y);
        box.right = Moved(box.left, box.width);
        box.bottom = Moved(box.top, box.height);
    }
    balloon.position = Centre(r);
    // A width of 300 gives 1.5, so box x 100 lies 150 pixels from the centre.
    balloon.scaleX = r.width * 0.005;
    balloon.scaleY = r.height * 0.005;
}

void SetBalloonStyle(s_MireloBalloon& balloon, int width, uint32_t edge, uint32_t fill, int opacity) {
    balloon.edgeWidth = width;
    std::memcpy(balloon.edgeColor, &edge, 4);
    s_MireloText* t = balloon.textRecord.get();
    if (!t) return;
    // The alpha packed in the fill is overwritten below: opacity 50 gives 12750 / 100 = 127.
    std::memcpy(t->backColor, &fill, 4);
    t->backOpacity = opacity;
    // Wide so that no percent overflows.
    t->backColor[3] = static_cast<uint8_t>(static_cast<int64_t>(opacity) * 255 / 100);
}

void SetBalloonTransform(s_MireloBalloon& balloon, int mirror, int flip, double rotation) {
    // Compared before the new flags are stored: repeating the same flags changes nothing, and
    // switching one back undoes the negation. The base points stay as built.
    const bool changeX = mirror != balloon.mirror, changeY = flip != balloon.flip;
    balloon.mirror = mirror;
    balloon.flip = flip;
    balloon.rotation = rotation;
    // Negation wraps: the smallest 32-bit value stays itself.
    auto negate = [](int& v) { v = static_cast<int>(0u - static_cast<uint32_t>(v)); };
    for (s_Point<int>* p : *balloon.points) {
        if (!p) continue;
        if (changeX) negate(p->x);
        if (changeY) negate(p->y);
    }
    for (s_Shape* c : *balloon.shapes) {
        if (!c) continue;
        if (changeX) negate(c->centre.x);
        if (changeY) negate(c->centre.y);
    }
}
