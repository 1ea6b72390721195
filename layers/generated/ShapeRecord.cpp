/*
 * Manages the life of a shape record: creation, deep copy, release, and changes of rectangle and
 * style. The record owns its points and curves through lists of bare pointers, and a curve owns
 * its segments, but segments only borrow points. Copying therefore has to redirect each borrowed
 * pointer to the new record's points. Rectangle changes go through Ordered, from which
 * SetShapeRect derives the centre and scales used for drawing.
 */
#include "layers/generated/ShapeRecord.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "layers/generated/ShapeCatalogue.h"

namespace {

// Deletes the items and then empties the list, so no dangling pointers stay behind and a second
// call does no harm.
template <typename T>
void DeleteAll(cList<T*>* list) {
    if (!list) return;
    for (T* item : *list) delete item;
    list->Clear();
}

// A difference of two corners, at most the largest 32-bit value.
int Span(int from, int to) {
    // Expects from <= to, which Ordered ensures by swapping first. From -2000000000 to 2000000000
    // the true 4000000000 becomes 2147483647.
    return static_cast<int>(std::min<int64_t>(int64_t{to} - from, std::numeric_limits<int>::max()));
}

// Corners moved by an offset wrap rather than overflow.
int Moved(int value, int by) { return static_cast<int>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by)); }

// Width and height are worked out from the sorted corners, so sizes passed in by a caller play no
// part.
s_Rect6 Ordered(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return {x1, y1, x2, y2, Span(x1, x2), Span(y1, y2)};
}

void CopyPoints(const cList<s_Point<int>*>* from, cList<s_Point<int>*>& to,
                std::unordered_map<const s_Point<int>*, s_Point<int>*>* names) {
    if (!from) return;
    for (const s_Point<int>* p : *from) {
        if (!p) continue;
        auto copy = std::make_unique<s_Point<int>>(*p);
        to.Append(copy.get());
        // Records which new point stands for which old one, for redirecting the segments later.
        // Null entries are skipped, so null is never a key.
        if (names) (*names)[p] = copy.get();
        copy.release();
    }
}

}  // namespace

// Frees the segments but not the points they name, which belong to the record.
s_Shape::~s_Shape() { Clear(); }

void s_Shape::Clear() { DeleteAll(lines.get()); }

s_MireloForme::~s_MireloForme() { FreeShapes(); }

void s_MireloForme::FreeShapes() {
    DeleteAll(originalPoints.get());
    // Points may go before the curves because deleting a segment does not touch the points it
    // refers to.
    DeleteAll(points.get());
    DeleteAll(shapes.get());
}

std::unique_ptr<s_MireloForme> NewShapeRecord(int width, int height) {
    auto shape = std::make_unique<s_MireloForme>();
    // For 640 x 480 this gives the corner (220, 140) and the centre (320, 240). On layers under
    // 200 pixels the corner is negative. The default scales of 1 already fit a 200-pixel square.
    const int x1 = width / 2 - 100, y1 = height / 2 - 100;
    shape->rect = {x1, y1, x1 + 200, y1 + 200, 200, 200};
    shape->position = {width / 2, height / 2};
    BuildShapeOutline(*shape, 0);
    return shape;
}

std::unique_ptr<s_MireloForme> CopyShapeRecord(const s_MireloForme& source) {
    auto copy = std::make_unique<s_MireloForme>();
    copy->rect = source.rect;
    copy->position = source.position;
    std::memcpy(copy->borderColour, source.borderColour, 4);
    copy->borderWidth = source.borderWidth;
    std::memcpy(copy->fillColour, source.fillColour, 4);
    copy->fillOpacity = source.fillOpacity;
    copy->flip = source.flip;
    copy->mirror = source.mirror;
    copy->rotation = source.rotation;
    copy->scaleX = source.scaleX;
    copy->scaleY = source.scaleY;
    // Each source point is named by the copy's point at the same position.
    std::unordered_map<const s_Point<int>*, s_Point<int>*> names;
    // Must precede the curves, which look their points up in the map filled here. The originals
    // need no map since segments are redirected to outline points only.
    CopyPoints(source.points.get(), *copy->points, &names);
    CopyPoints(source.originalPoints.get(), *copy->originalPoints, nullptr);
    if (source.shapes)
        for (const s_Shape* curve : *source.shapes) {
            if (!curve) continue;
            auto c = std::make_unique<s_Shape>();
            c->centre = curve->centre;
            c->limit = curve->limit;
            if (curve->lines)
                for (const s_BezierLines* seg : *curve->lines) {
                    if (!seg) continue;
                    auto s = std::make_unique<s_BezierLines>();
                    s->type = seg->type;
                    for (size_t k = 0; k < seg->points.size(); ++k) {
                        const auto named = names.find(seg->points[k]);
                        // A reference that is null or is not in the source's point list becomes
                        // null, so the copy holds no pointer into the source.
                        s->points[k] = named != names.end() ? named->second : nullptr;
                    }
                    c->lines->Append(s.get());
                    s.release();
                }
            copy->shapes->Append(c.get());
            c.release();
        }
    return copy;
}

void SetShapeRect(s_MireloForme& shape, const s_Rect6& rect) {
    shape.rect = Ordered(rect.left, rect.top, rect.right, rect.bottom);
    const s_Rect6& r = shape.rect;
    shape.position = {static_cast<int>(r.left + int64_t{r.width} / 2), static_cast<int>(r.top + int64_t{r.height} / 2)};
    // Box units span 200, hence 1/200. A rectangle from 10 to 110 has its centre at 60 and scale
    // 0.5, so box 100 lands on 60 + 50 = 110.
    shape.scaleX = r.width * 0.005;
    shape.scaleY = r.height * 0.005;
}

s_Rect6 ShapeRectMoved(const s_MireloForme& shape, s_Point<int> by) {
    const s_Rect6& r = shape.rect;
    // Leaves the record unchanged. Ordering again matters because a wrapped corner can end up on
    // the other side of its partner.
    return Ordered(Moved(r.left, by.x), Moved(r.top, by.y), Moved(r.right, by.x), Moved(r.bottom, by.y));
}

void SetShapeStyle(s_MireloForme& shape, int width, uint32_t border, uint32_t fill, int opacity) {
    shape.borderWidth = width;
    std::memcpy(shape.borderColour, &border, 4);
    // Sets all four bytes, so the alpha derived from the opacity has to be written after it: 50
    // percent gives 12750 / 100 = 127.
    std::memcpy(shape.fillColour, &fill, 4);
    shape.fillOpacity = opacity;
    // Integer arithmetic as the panel's percent gives it; wide so no value overflows.
    shape.fillColour[3] = static_cast<uint8_t>(static_cast<int64_t>(opacity) * 255 / 100);
}
