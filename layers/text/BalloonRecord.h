#pragma once
// The record of a balloon layer (kind 6): the outline in box units (-100 ...
// 100 around the centre, y downwards) with its curves, the rectangle it is
// placed into, the edge, and the balloon's own text record.
#include <cstdint>
#include <memory>

#include "imaging/core/List.h"
#include "imaging/core/Point.h"
#include "layers/generated/ShapeRecord.h"
#include "layers/text/TextRecord.h"

// A default record holds what a project file's section starts from.
struct s_MireloBalloon {
    int type = 0;           // the outline type last built
    s_Rect6 limit;          // layer pixels, ordered
    s_Point<int> position;  // the centre of limit, where box (0, 0) lands
    s_Point<int> textOffset;  // limit's corner less the text box's, taken by the rectangle query
    std::unique_ptr<cList<s_Point<int>*>> points = std::make_unique<cList<s_Point<int>*>>();
    std::unique_ptr<cList<s_Point<int>*>> basePoints = std::make_unique<cList<s_Point<int>*>>();
    std::unique_ptr<cList<s_Shape*>> shapes = std::make_unique<cList<s_Shape*>>();
    // Owned here; the layer's text pointer names it too. Its back colour and
    // opacity are the balloon's fill.
    std::unique_ptr<s_MireloText> textRecord = std::make_unique<s_MireloText>();
    uint8_t edgeColor[4] = {0, 0, 0, 255};  // B, G, R, A
    int edgeWidth = 1;
    int flip = 0;    // 1: y of the outline negated
    int mirror = 0;  // 1: x of the outline negated
    double rotation = 0.0;  // kept, not drawn
    double scaleX = 1.0;    // pixels a box unit: limit width x 0.005
    double scaleY = 1.0;

    s_MireloBalloon() = default;
    ~s_MireloBalloon();
    s_MireloBalloon(const s_MireloBalloon&) = delete;
    s_MireloBalloon& operator=(const s_MireloBalloon&) = delete;
    // Deletes every base point, outline point and curve; the lists stay, empty.
    void FreeShapes();
};

// The record a new balloon of a width x height layer gets: the 200 x 100
// rectangle centred on the layer, edge black of 3, grey fill at opacity 0,
// the text box inset by 5 with "Balloon <number>" in a copy of the font,
// and the outline of type 0.
std::unique_ptr<s_MireloBalloon> NewBalloonRecord(int width, int height, int number, const FontSpec& font);

// The rectangle in layer pixels: corners ordered, width and height, the
// centre and the two scales follow; the text box keeps its size and its
// offset from the rectangle's corner.
void SetBalloonRect(s_MireloBalloon& balloon, const s_Rect6& rect);

// Edge width and colour, fill colour (B, G, R, A packed little-endian) and
// opacity; the fill's alpha becomes opacity x 255 / 100, low 8 bits.
void SetBalloonStyle(s_MireloBalloon& balloon, int width, uint32_t edge, uint32_t fill, int opacity);

// Stores the flags and the rotation; x of every point and centre is negated
// when the mirror flag changes, y when the flip flag changes.
void SetBalloonTransform(s_MireloBalloon& balloon, int mirror, int flip, double rotation);
