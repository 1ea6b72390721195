// Device-state records of the metafile player: background mode, raster operations,
// hatched and pattern brushes, clipping, palettes, run-length bitmaps and text layout.
#include <gtest/gtest.h>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/MetaPlayer.h"
#include "tests/imaging/formats/MetafileBuilders.h"

using namespace metatest;

namespace {

const Rgba kGreen{0, 255, 0, 255}, kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255};

// A pixel and the exact colour expected there, with no tolerance.
struct Probe {
    int x, y;
    Rgba want;
};

// Keeps the low 16 bits of each number, so negative values are stored in two's complement.
std::vector<uint8_t> Bytes(std::initializer_list<int> words) {
    std::vector<uint8_t> b;
    for (int w : words) fmt::PutLe16(b, static_cast<uint16_t>(w));
    return b;
}
void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

// A DIB: info header, colour table (0x00RRGGBB, or 16-bit indices when indices is true) and data.
std::vector<uint8_t> Dib(int w, int h, int bits, uint32_t compression, const std::vector<uint32_t>& colours,
                         const std::vector<uint8_t>& data, bool indices = false) {
    std::vector<uint8_t> d;
    fmt::PutLe32(d, 40);
    fmt::PutLe32(d, static_cast<uint32_t>(w));
    // A negative height marks rows stored from the top down; a positive one marks rows from the
    // bottom up.
    fmt::PutLe32(d, static_cast<uint32_t>(h));
    fmt::PutLe16(d, 1);
    fmt::PutLe16(d, static_cast<uint32_t>(bits));
    fmt::PutLe32(d, compression);
    fmt::PutLe32(d, static_cast<uint32_t>(data.size()));
    fmt::PutLe32(d, 0);
    fmt::PutLe32(d, 0);
    fmt::PutLe32(d, static_cast<uint32_t>(colours.size()));
    fmt::PutLe32(d, 0);
    for (uint32_t c : colours) {
        if (indices) {
            // With palette use, the table holds 16-bit indices into the selected palette in place
            // of colours.
            fmt::PutLe16(d, c);
        } else {
            // Stored as blue, green, red and a zero, so 0x00RRGGBB goes out low byte first.
            d.push_back(static_cast<uint8_t>(c));
            d.push_back(static_cast<uint8_t>(c >> 8));
            d.push_back(static_cast<uint8_t>(c >> 16));
            d.push_back(0);
        }
    }
    // Goes in as given: the caller pads rows to four bytes, so one 24-bit pixel is passed as three
    // bytes and a zero.
    Append(d, data);
    // An even length is needed because Raw counts in 16-bit words.
    if (d.size() % 2) d.push_back(0);
    return d;
}

// Stretch-DIB record over the whole 100 x 100 picture from a w x h bitmap.
Wmf& StretchDib(Wmf& w, uint32_t rop, int usage, int bw, int bh, const std::vector<uint8_t>& dib) {
    std::vector<uint8_t> rec;
    fmt::PutLe32(rec, rop);
    // After the operation come the colour use, the source height, width, y and x, then the
    // destination height, width, y and x. The destination is fixed at 100 x 100 from the origin.
    Append(rec, Bytes({usage, bh, bw, 0, 0, 100, 100, 0, 0}));
    Append(rec, dib);
    return w.Raw(0x0F43, rec);
}

// The window equals the box, so logical units are pixels in the probes. The null pen stops filled
// shapes from getting an outline and takes slot 0, so the first object a test creates lands in
// slot 1.
Wmf Base() {
    Wmf w(0, 0, 100, 100, 96);
    w.Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100});
    w.Pen(5, 0, 0).Rec(0x012D, {0});  // null pen in slot 0
    return w;
}
// Creates a brush and selects it by slot, so slot must be the next free one: each object made
// earlier in the same file moves it up by one. The rectangle is stored as bottom, right, top,
// left.
Wmf& Fill(Wmf& w, uint32_t colour, int16_t slot) {
    return w.Brush(0, colour).Rec(0x012D, {slot}).Rec(0x041B, {100, 100, 0, 0});
}
// Creates the brush but does not select it; the last word picks the line pattern.
Wmf& Hatch(Wmf& w, uint32_t colour, int16_t style) {
    return w.Rec(0x02FC, {2, static_cast<int16_t>(colour & 0xFFFF), static_cast<int16_t>(colour >> 16), style});
}
Wmf& PatBlt(Wmf& w, uint32_t rop, int16_t x, int16_t y, int16_t wd, int16_t ht) {
    return w.Rec(0x061D, {static_cast<int16_t>(rop & 0xFFFF), static_cast<int16_t>(rop >> 16), ht, wd, y, x});
}

// A failed load ends this call alone, so the remaining cases still run.
void Check(const char* name, const std::vector<uint8_t>& file, const std::vector<Probe>& probes) {
    Slot slot;
    ASSERT_EQ(Load(file, slot), fmt::kOk) << name;
    for (const Probe& p : probes) EXPECT_EQ(At(slot.get(), p.x, p.y), p.want) << name << " at " << p.x << "," << p.y;
}

}  // namespace

TEST(WmfState, BrushesRasterOperationsAndClipping) {
    const std::vector<uint8_t> yellow = Dib(1, 1, 24, 0, {}, {0, 255, 255, 0});
    // Region of one band (rows 0..50) with two spans: 0..20 and 60..80.
    std::vector<uint8_t> region = Bytes({0, 6, 0, 0, 0, 1, 0, 0, 0, 80, 50});
    // A span row holds its number of end points, top, bottom, the pairs (0, 20) and (60, 80), and
    // the number again. With the row's 4 changed, both copies must change.
    Append(region, Bytes({4, 0, 50, 0, 20, 60, 80, 4}));
    // A 2 x 2 top-down checker pattern (red, white / white, red) and a one-bit 2 x 1 bitmap (0, 1).
    const std::vector<uint8_t> checker = Dib(2, -2, 24, 0, {}, {0, 0, 255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0});
    // Style 5 with colour use 0 comes before the bitmap. Each checker row has 6 bytes of pixels
    // and 2 of padding.
    std::vector<uint8_t> dibBrush = Bytes({5, 0});
    Append(dibBrush, checker);
    std::vector<uint8_t> monoBrush = Bytes({0, 2, 1, 2});
    monoBrush.push_back(1);  // planes
    monoBrush.push_back(1);  // bits per pixel
    // The fields so far take 10 bytes; the pattern bits are expected at offset 32, so the gap is
    // filled with zeros.
    monoBrush.resize(32, 0);
    // 0x40 is 01000000 in binary: the first pixel is 0 and the second is 1.
    Append(monoBrush, {0x40, 0});
    // Hatch lines repeat every 8 pixels from the origin: rows 8 and 16 are drawn and row 9 is a
    // gap. In the diagonal cross, (3, 3) lies on one family of lines (x = y) and (3, 5) on the
    // other (x + y = 8), while (3, 4) is on neither. XOR of white on red gives cyan, and the NOT
    // mode turns the white page black whatever the brush.
    const struct {
        const char* name;
        Wmf file;
        std::vector<Probe> probes;
    } cases[] = {
        {"horizontal hatch, transparent gaps",
         [] { Wmf w = Base(); w.Rec(0x0102, {1}); Hatch(w, 0x0000FF, 0).Rec(0x012D, {1}).Rec(0x041B, {100, 100, 0, 0}); return w; }(),
         {{5, 8, kRed}, {5, 9, kWhite}, {6, 16, kRed}}},
        {"vertical hatch, opaque gaps in the background colour",
         [] { Wmf w = Base(); w.Rec(0x0201, {0, 0x00FF}); Hatch(w, 0x0000FF, 1).Rec(0x012D, {1}).Rec(0x041B, {100, 100, 0, 0}); return w; }(),
         {{8, 5, kRed}, {9, 5, kBlue}}},
        {"diagonal cross hatch",
         [] { Wmf w = Base(); w.Rec(0x0102, {1}); Hatch(w, 0x0000FF, 5).Rec(0x012D, {1}).Rec(0x041B, {100, 100, 0, 0}); return w; }(),
         {{3, 3, kRed}, {3, 5, kRed}, {3, 4, kWhite}}},
        {"xor pen mode", [] { Wmf w = Base(); Fill(w, 0x0000FF, 1).Rec(0x0104, {7}); w.Brush(0, 0xFFFFFF).Rec(0x012D, {2}).Rec(0x041B, {50, 50, 0, 0}); return w; }(),
         {{25, 25, kCyan}, {75, 75, kRed}}},
        {"not mode inverts", [] { Wmf w = Base(); w.Rec(0x0104, {6}); Fill(w, 0x0000FF, 1); return w; }(), {{50, 50, kBlack}}},
        {"pattern blits", [] {
             Wmf w = Base();
             // The red ground makes the results tell apart: inverted it is cyan, and the last blit
             // stops at x = 75, so red must remain at x = 90.
             Fill(w, 0x0000FF, 1);
             w.Brush(0, 0xFF0000).Rec(0x012D, {2});
             PatBlt(w, 0x00F00021, 0, 0, 50, 50);   // pattern copy
             PatBlt(w, 0x00550009, 50, 0, 50, 50);  // destination invert
             PatBlt(w, 0x00000042, 0, 50, 50, 50);  // blackness
             PatBlt(w, 0x00FF0062, 50, 50, 25, 50);  // whiteness
             return w;
         }(),
         {{25, 25, kBlue}, {75, 25, kCyan}, {25, 75, kBlack}, {60, 75, kWhite}, {90, 75, kRed}}},
        {"source copy", [&] {
             // The three cases after this one combine the same yellow with a ground bit by bit:
             // yellow AND red is red, yellow OR green is yellow, yellow XOR red is green.
             Wmf w = Base();
             Fill(w, 0x0000FF, 1);
             StretchDib(w, 0x00CC0020, 0, 1, 1, yellow);
             return w;
         }(), {{50, 50, kYellow}}},
        {"source and", [&] { Wmf w = Base(); Fill(w, 0x0000FF, 1); StretchDib(w, 0x008800C6, 0, 1, 1, yellow); return w; }(),
         {{50, 50, kRed}}},
        {"source paint", [&] { Wmf w = Base(); Fill(w, 0x00FF00, 1); StretchDib(w, 0x00EE0086, 0, 1, 1, yellow); return w; }(),
         {{50, 50, kYellow}}},
        {"source invert", [&] { Wmf w = Base(); Fill(w, 0x0000FF, 1); StretchDib(w, 0x00660046, 0, 1, 1, yellow); return w; }(),
         {{50, 50, kGreen}}},
        {"intersect and exclude clip rectangles, restored by the saved state", [] {
             Wmf w = Base();
             // The state is saved before clipping. The clip keeps 10 to 50 and then loses 20 to
             // 40, which leaves a ring: 15 and 45 are inside it, 30 and 60 are not.
             w.Rec(0x001E, {}).Rec(0x0416, {50, 50, 10, 10}).Rec(0x0415, {40, 40, 20, 20});
             // Returns to the last saved state. Without it the blue square at 90 to 100 would be
             // clipped away.
             Fill(w, 0x0000FF, 1).Rec(0x0127, {-1});
             w.Brush(0, 0xFF0000).Rec(0x012D, {2}).Rec(0x041B, {100, 100, 90, 90});
             return w;
         }(),
         {{15, 15, kRed}, {30, 30, kWhite}, {45, 45, kRed}, {60, 60, kWhite}, {5, 5, kWhite}, {95, 95, kBlue}}},
        {"clip region of spans", [&] {
             Wmf w = Base();
             // The region is an object like a brush and takes slot 1, so the fill below has to use
             // slot 2.
             w.Raw(0x06FF, region).Rec(0x012C, {1});
             Fill(w, 0x0000FF, 2);
             return w;
         }(),
         {{10, 25, kRed}, {40, 25, kWhite}, {70, 25, kRed}, {90, 25, kWhite}, {10, 75, kWhite}}},
        {"DIB pattern brush", [&] { Wmf w = Base(); w.Raw(0x0142, dibBrush).Rec(0x012D, {1}).Rec(0x041B, {100, 100, 0, 0}); return w; }(),
         {{0, 0, kRed}, {1, 0, kWhite}, {0, 1, kWhite}, {1, 1, kRed}, {2, 0, kRed}, {51, 51, kRed}}},
        // Dashes of one-pixel pens: 18 on, 6 off; the gaps take the background colour in opaque mode.
        {"dashed pen, transparent", [] { Wmf w = Base(); w.Rec(0x0102, {1}).Pen(1, 1, 0).Rec(0x012D, {1}).Rec(0x0214, {50, 0}).Rec(0x0213, {50, 100}); return w; }(),
         {{0, 50, kBlack}, {17, 50, kBlack}, {18, 50, kWhite}, {23, 50, kWhite}, {24, 50, kBlack}}},
        {"dotted pen, opaque", [] { Wmf w = Base(); w.Rec(0x0201, {0, 0x00FF}).Pen(2, 1, 0).Rec(0x012D, {1}).Rec(0x0214, {50, 0}).Rec(0x0213, {50, 100}); return w; }(),
         {{2, 50, kBlack}, {3, 50, kBlue}, {6, 50, kBlack}, {6, 51, kWhite}}},
        {"wide plain pens draw solid", [] { Wmf w = Base(); w.Pen(1, 6, 0).Rec(0x012D, {1}).Rec(0x0214, {50, 0}).Rec(0x0213, {50, 100}); return w; }(),
         {{20, 50, kBlack}, {21, 50, kBlack}}},
        // Flood fills: up to a border colour, and over the area of one colour, inside the clip.
        {"flood fill to a border", [] {
             Wmf w = Base();
             // Draws a black frame with a hollow brush, so the inside stays white and the frame is
             // the border that stops the fill.
             w.Pen(0, 1, 0).Rec(0x012D, {1}).Brush(1, 0).Rec(0x012D, {2}).Rec(0x041B, {60, 60, 20, 20});
             // The fill record gives the border colour (black, low word first), then y and x of
             // the start point. The pixels outside the frame must stay white.
             w.Brush(0, 0x0000FF).Rec(0x012D, {3}).Rec(0x0419, {0, 0, 40, 40});
             return w;
         }(),
         {{40, 40, kRed}, {21, 21, kRed}, {20, 40, kBlack}, {10, 10, kWhite}, {70, 70, kWhite}}},
        {"extended flood fill of a surface colour, clipped", [] {
             Wmf w = Base();
             w.Rec(0x0416, {100, 50, 0, 0});
             // Mode 1 fills the connected area of the given colour. The words -1 and 0x00FF form
             // white, 0x00FFFFFF, and then come y and x. The whole page is white, so it is the
             // clip at x = 50 that stops the fill.
             w.Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x0548, {1, -1, 0x00FF, 10, 10});
             return w;
         }(),
         {{10, 10, kRed}, {49, 90, kRed}, {50, 10, kWhite}}},
        {"one-bit pattern brush in the text and background colours", [&] {
             Wmf w = Base();
             // Text red, background blue: a 0 bit of the pattern takes the text colour and a 1 bit
             // the background colour, so the columns alternate from red.
             w.Rec(0x0209, {0x00FF, 0}).Rec(0x0201, {0, 0x00FF});
             w.Raw(0x01F9, monoBrush).Rec(0x012D, {1}).Rec(0x041B, {100, 100, 0, 0});
             return w;
         }(),
         {{0, 7, kRed}, {1, 7, kBlue}, {2, 50, kRed}}},
    };
    for (const auto& c : cases) Check(c.name, c.file.Bytes(), c.probes);
}

TEST(WmfState, PalettesAndRunLengthBitmaps) {
    // Palette of blue and green; a brush of palette index 1, then a DIB whose table indexes the palette.
    std::vector<uint8_t> palette = Bytes({0x300, 2});
    // Entries are red, green, blue and a flag byte: index 0 is blue and index 1 green.
    Append(palette, {0, 0, 255, 0, 0, 255, 0, 0});
    Wmf pal = Base();
    // The palette takes slot 1 and must be selected before a colour refers to it.
    pal.Raw(0x00F7, palette).Rec(0x0234, {1}).Rec(0x0035, {});
    // A high byte of 1 makes the low bits an index into the palette, so this brush is green. It
    // fills the top half.
    pal.Brush(0, 0x01000001).Rec(0x012D, {2}).Rec(0x041B, {50, 100, 0, 0});
    std::vector<uint8_t> rec;
    fmt::PutLe32(rec, 0x00CC0020);
    // Colour use 1 says that the bitmap's table holds palette indices. The destination is 50 high
    // and 100 wide at y = 50, the bottom half.
    Append(rec, Bytes({1, 1, 1, 0, 0, 50, 100, 50, 0}));
    // Pixel 0 takes table entry 0, which refers to palette entry 0, so the half comes out blue.
    Append(rec, Dib(1, 1, 8, 0, {0}, {0, 0, 0, 0}, true));
    pal.Raw(0x0F43, rec);

    // 4 x 2 run-length bitmaps (bottom row: four of index 1; top row: two of index 0, then a skip).
    const std::vector<uint8_t> rle8 = Dib(4, 2, 8, 1, {0xFF0000, 0x0000FF}, {4, 1, 0, 0, 2, 0, 0, 2, 2, 0, 0, 1});
    // In RLE4 one byte carries two pixels, so 0x11 is index 1 twice. The codes read: four pixels,
    // end of line, two pixels of index 0, a jump of 2 right and 0 up, end of bitmap. A source
    // pixel becomes 25 x 50 on the page, and the jumped ones leave x = 50 to 100 of the top half
    // white.
    const std::vector<uint8_t> rle4 = Dib(4, 2, 4, 2, {0xFF0000, 0x0000FF}, {4, 0x11, 0, 0, 2, 0x00, 0, 2, 2, 0, 0, 1});
    const struct {
        const char* name;
        Wmf file;
        std::vector<Probe> probes;
    } cases[] = {
        {"palette index colours", pal, {{50, 25, kGreen}, {50, 75, kBlue}}},
        {"RLE8", [&] { Wmf w = Base(); StretchDib(w, 0x00CC0020, 0, 4, 2, rle8); return w; }(),
         {{10, 10, kRed}, {40, 40, kRed}, {60, 10, kWhite}, {90, 40, kWhite}, {10, 60, kBlue}, {90, 90, kBlue}}},
        {"RLE4", [&] { Wmf w = Base(); StretchDib(w, 0x00CC0020, 0, 4, 2, rle4); return w; }(),
         {{10, 10, kRed}, {60, 10, kWhite}, {90, 90, kBlue}}},
    };
    for (const auto& c : cases) Check(c.name, c.file.Bytes(), c.probes);
}

TEST(EmfState, ClippingBrushesPalettesAndBlits) {
    auto base = [] {
        Emf e(0, 0, 100, 100);
        // Handles with the top bit set name stock objects, so the null pen uses up no handle of
        // the file.
        e.Rec(37, {static_cast<int32_t>(0x80000008u)});  // null pen
        return e;
    };
    auto fill = [](Emf& e, uint32_t colour, int32_t slot) -> Emf& {
        // Unlike WMF, an EMF create record names its own handle, so a slot here is chosen by the
        // caller and does not depend on the order of creation.
        return e.Rec(39, {slot, 0, static_cast<int32_t>(colour), 0}).Rec(37, {slot}).Rec(43, {0, 0, 100, 100});
    };
    // Region data: header (32 bytes) and one rectangle.
    auto region = [](int l, int t, int r, int b) {
        // The rectangle appears twice, once as the bounds in the header and once as the region's
        // single entry. That makes 12 words, or 48 bytes, the size other records quote.
        return std::vector<int32_t>{32, 1, 1, 16, l, t, r, b, l, t, r, b};
    };
    // Stretch-DIB of a 4 x 2 RLE4 bitmap over the picture with a raster operation.
    const std::vector<uint8_t> rle4 = Dib(4, 2, 4, 2, {0xFF0000, 0x0000FF}, {4, 0x11, 0, 0, 2, 0x00, 0, 2, 2, 0, 0, 1});
    // The bitmap starts at 80 and its pixels at 128, since the header and two colours take 40 + 8
    // = 48 bytes. Inverted over white, red gives cyan and blue gives yellow; the pixels the coding
    // jumps over leave the page white.
    auto stretch = [&](Emf& e, uint32_t rop) -> Emf& {
        // bounds, x, y, x src, y src, src width, height, header offset, size, bits offset, size, usage, rop, width, height;
        // offsets count from the record start (8 + 18 x 4 bytes of fixed fields).
        std::vector<int32_t> a = {0, 0, 0, 0, 0, 0, 0, 0, 4, 2, 80, 48, 128, static_cast<int32_t>(rle4.size() - 48), 0,
                                  static_cast<int32_t>(rop), 100, 100};
        // Records are made of 32-bit words, so the bitmap is padded to a multiple of four before
        // it is split.
        std::vector<uint8_t> padded = rle4;
        while (padded.size() % 4) padded.push_back(0);
        // Read and written again low byte first, so the bytes reach the file unchanged.
        for (size_t i = 0; i < padded.size(); i += 4) a.push_back(static_cast<int32_t>(fmt::Le32(&padded[i])));
        return e.Rec(81, a);
    };
    // Alpha blend (114) or transparent blit (116) of a w x 1 bitmap over the picture.
    auto blend = [](Emf& e, uint32_t type, uint32_t function, int w, int bits, const std::vector<uint8_t>& data) -> Emf& {
        std::vector<uint8_t> bmp = Dib(w, 1, bits, 0, {}, data);
        while (bmp.size() % 4) bmp.push_back(0);
        // The fixed part is 25 words, so the bitmap header starts at 8 + 100 = 108 and the pixels
        // at 148. 0x3F800000 is 1.0 as a float; it sits in the two diagonal places of the source
        // transform, which is therefore the identity.
        std::vector<int32_t> a = {0, 0, 0, 0, 0, 0, 100, 100, static_cast<int32_t>(function), 0, 0, 0x3F800000, 0, 0,
                                  0x3F800000, 0, 0, 0, 0, 108, 40, 148, static_cast<int32_t>(bmp.size() - 40), w, 1};
        for (size_t i = 0; i < bmp.size(); i += 4) a.push_back(static_cast<int32_t>(fmt::Le32(&bmp[i])));
        return e.Rec(type, a);
    };
    std::vector<int32_t> palette = {1, 0x300 | (2 << 16), 0x00FF0000, 0x0000FF00};  // blue, green
    // The size of the region data in bytes comes first, then mode 5, which replaces the clip and
    // does not combine with it.
    std::vector<int32_t> clipRgn = {static_cast<int32_t>(region(0, 0, 50, 100).size() * 4), 5};
    for (int32_t v : region(0, 0, 50, 100)) clipRgn.push_back(v);
    // Four words of bounds, the region size of 48 bytes, and the stock black brush, so no brush
    // has to be created.
    std::vector<int32_t> fillRgn = {0, 0, 0, 0, 48, static_cast<int32_t>(0x80000004u)};
    for (int32_t v : region(60, 60, 100, 100)) fillRgn.push_back(v);
    const struct {
        const char* name;
        Emf file;
        std::vector<Probe> probes;
    } cases[] = {
        {"intersect clip", [&] { Emf e = base(); e.Rec(30, {10, 10, 50, 50}); fill(e, 0x0000FF, 1); return e; }(),
         {{30, 30, kRed}, {60, 30, kWhite}, {5, 5, kWhite}}},
        {"exclude clip", [&] { Emf e = base(); e.Rec(29, {10, 10, 50, 50}); fill(e, 0x0000FF, 1); return e; }(),
         {{30, 30, kWhite}, {60, 30, kRed}}},
        {"region clip, then reset", [&] {
             Emf e = base();
             e.Rec(75, clipRgn);
             // The same record with size 0 and mode 5 removes the clip; the blue square at 90 to
             // 100 shows that it is gone.
             fill(e, 0x0000FF, 1).Rec(75, {0, 5});
             e.Rec(39, {2, 0, 0xFF0000, 0}).Rec(37, {2}).Rec(43, {90, 90, 100, 100});
             return e;
         }(),
         {{25, 50, kRed}, {75, 50, kWhite}, {95, 95, kBlue}}},
        {"path clip", [&] {
             Emf e = base();
             // The path is a triangle with corners (0, 0), (100, 0) and (0, 100). It must be
             // closed and ended before it can become the clip. (90, 90) lies beyond the slanted
             // side, where x + y is more than 100.
             e.Rec(59, {}).Rec(27, {0, 0}).Rec(54, {100, 0}).Rec(54, {0, 100}).Rec(61, {}).Rec(60, {}).Rec(67, {5});
             fill(e, 0x0000FF, 1);
             return e;
         }(),
         {{10, 10, kRed}, {90, 90, kWhite}}},
        {"fill region with a stock brush", [&] { Emf e = base(); e.Rec(71, fillRgn); return e; }(),
         {{80, 80, kBlack}, {50, 50, kWhite}}},
        {"frame region 3 wide and 5 high", [&] {
             Emf e = base();
             // The last two words are the frame's thickness, 3 across and 5 down: the left edge
             // covers x = 20 to 22 and the top edge y = 20 to 24. The right and bottom limits are
             // excluded, so 79 is the last black pixel.
             std::vector<int32_t> a = {0, 0, 0, 0, 48, static_cast<int32_t>(0x80000004u), 3, 5};
             for (int32_t v : region(20, 20, 80, 80)) a.push_back(v);
             return e.Rec(72, a);
         }(),
         {{20, 50, kBlack}, {22, 50, kBlack}, {23, 50, kWhite}, {50, 24, kBlack}, {50, 25, kWhite}, {79, 79, kBlack},
          {50, 50, kWhite}, {19, 50, kWhite}}},
        {"hatched brush", [&] {
             Emf e = base();
             // Pattern 4 crosses horizontal and vertical lines, so a pixel is red when x or y is a
             // multiple of 8. The transparent mode set first leaves (3, 3) white.
             e.Rec(18, {1}).Rec(39, {1, 2, 0x0000FF, 4}).Rec(37, {1}).Rec(43, {0, 0, 100, 100});
             return e;
         }(),
         {{8, 3, kRed}, {3, 8, kRed}, {3, 3, kWhite}}},
        {"merge pen mode", [&] { Emf e = base(); fill(e, 0x0000FF, 1).Rec(20, {15}); fill(e, 0x00FF00, 2); return e; }(),
         {{50, 50, kYellow}}},
        {"pattern blit without a source", [&] {
             Emf e = base();
             e.Rec(39, {1, 0, 0xFF0000, 0}).Rec(37, {1});
             std::vector<int32_t> a = {0, 0, 0, 0, 0, 0, 50, 50, 0x00F00021};
             // The fixed part of this record is 23 words. Those left at zero say that there is no
             // source bitmap, which a plain pattern copy does not need.
             a.resize(23, 0);
             e.Rec(76, a);
             return e;
         }(),
         {{25, 25, kBlue}, {75, 75, kWhite}}},
        {"run-length DIB, source invert", [&] { Emf e = base(); stretch(e, 0x00660046); return e; }(),
         {{10, 10, {0, 255, 255, 255}}, {60, 10, kWhite}, {10, 60, {255, 255, 0, 255}}}},
        // A geometric dashed pen 10 wide: dashes of 30, gaps of 10, flat ends.
        {"geometric dashed pen", [&] {
             Emf e = base();
             // The line is centred on y = 50, so a width of 10 covers y = 46 but not 42. With
             // dashes of 30 and gaps of 10, x = 15 and 45 are drawn and 35 is not.
             e.Rec(18, {1}).Rec(95, {1, 0, 0, 0, 0, 0x10001, 10, 0, 0x0000FF, 0}).Rec(37, {1}).Rec(27, {0, 50}).Rec(54, {100, 50});
             return e;
         }(),
         {{15, 50, kRed}, {15, 46, kRed}, {15, 42, kWhite}, {35, 50, kWhite}, {45, 50, kRed}}},
        {"alpha blend, constant alpha", [&] { Emf e = base(); fill(e, 0x0000FF, 1); blend(e, 114, 128 << 16, 1, 32, {255, 0, 0, 255}); return e; }(),
         {{50, 50, {127, 0, 128, 255}}}},
        {"alpha blend, premultiplied pixel alpha", [&] {
             Emf e = base();
             fill(e, 0x0000FF, 1);
             // Source bytes are blue, green, red, alpha, with the colour already multiplied by
             // alpha. For the first pixel blue stays 128 and red keeps 255 * (255 - 128) / 255 =
             // 127. The second has alpha 0 and changes nothing. The constant alpha of 255 leaves
             // both as they are. In the case before this one the constant 128 gives the same mix
             // from an opaque blue.
             blend(e, 114, (255 << 16) | (1 << 24), 2, 32, {128, 0, 0, 128, 0, 0, 0, 0});
             return e;
         }(),
         {{25, 50, {127, 0, 128, 255}}, {75, 50, kRed}}},
        {"transparent blit keeps the key colour out", [&] {
             Emf e = base();
             fill(e, 0x0000FF, 1);
             // The function word is the key colour, white. The bitmap holds a green and a white
             // pixel plus two bytes of row padding; the white one lets the red show through.
             blend(e, 116, 0xFFFFFF, 2, 24, {0, 255, 0, 255, 255, 255, 0, 0});
             return e;
         }(),
         {{25, 50, kGreen}, {75, 50, kRed}}},
        {"clockwise pie", [&] {
             Emf e = base();
             // Direction 2 is clockwise. From the top (50, 0) to the right (100, 50) that is the
             // upper right quarter; drawn the other way, the pie would cover the other three.
             e.Rec(57, {2}).Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1}).Rec(47, {0, 0, 100, 100, 50, 0, 100, 50});
             return e;
         }(),
         {{75, 25, kRed}, {25, 75, kWhite}, {25, 25, kWhite}}},
        {"angle arc and arc-to move the current position", [&] {
             Emf e = Emf(0, 0, 100, 100);
             // 0x42B40000 is 90.0 as a float: the arc runs counter-clockwise from (90, 50) to (50,
             // 10), passing near (78, 21).
             e.Rec(38, {1, 0, 5, 0, 0x0000FF}).Rec(37, {1}).Rec(27, {90, 50}).Rec(41, {50, 50, 40, 0, 0x42B40000});
             // Starts where the arc ended, so the line runs down x = 50 and crosses (50, 75). If
             // the arc did not move the position, that pixel would stay white.
             e.Rec(54, {50, 100});
             return e;
         }(),
         {{78, 21, kRed}, {21, 78, kWhite}, {50, 75, kRed}}},
        {"poly-draw figure, closed, not filled", [&] {
             Emf e = Emf(0, 0, 100, 100);
             e.Rec(38, {1, 0, 3, 0, 0x0000FF}).Rec(37, {1});
             // The point types are packed one per byte, low byte first: 6 moves, 2 draws a line, 3
             // draws a line and closes the figure. The closing line from (90, 90) to (10, 10)
             // passes (50, 50), and (70, 30) lies inside the triangle and must stay white.
             e.Rec(56, {0, 0, 0, 0, 3, 10, 10, 90, 10, 90, 90, 0x00030206});
             return e;
         }(),
         {{50, 10, kRed}, {90, 50, kRed}, {50, 50, kRed}, {70, 30, kWhite}}},
        // A cosmetic user-style pen: 5 on, 15 off.
        {"user-styled pen", [&] {
             Emf e = base();
             // The pen ends with its own pattern: two entries, 5 on and 15 off. The period is 20,
             // so x = 20 starts the next dash.
             e.Rec(18, {1}).Rec(95, {1, 0, 0, 0, 0, 7, 1, 0, 0x0000FF, 0, 2, 5, 15}).Rec(37, {1}).Rec(27, {0, 50}).Rec(54, {100, 50});
             return e;
         }(),
         {{4, 50, kRed}, {5, 50, kWhite}, {19, 50, kWhite}, {20, 50, kRed}}},
        {"palette index brush", [&] {
             Emf e = base();
             e.Rec(49, palette).Rec(48, {1}).Rec(52, {});
             // Index 0 with the palette mark in the high byte. The palette has to be selected by
             // then, or the index would not lead to its blue.
             e.Rec(39, {2, 0, 0x01000000, 0}).Rec(37, {2}).Rec(43, {0, 0, 100, 100});
             return e;
         }(),
         {{50, 50, kBlue}}},
    };
    for (const auto& c : cases) Check(c.name, c.file.Bytes(), c.probes);
}

namespace {

// Bounding box of the pixels in the given colour family (strongly red, or strongly blue).
struct Box {
    // Starts inside out, so the first hit sets all four edges. x1 and y1 are the last pixels hit,
    // not one past them, and a count of 0 means that nothing was found.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
};
Box Find(const CSurfaceData* s, bool red) {
    Box b;
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            const Rgba p = At(s, x, y);
            // The limits leave room for the smoothed edges of glyphs while keeping red text and
            // blue background apart.
            const bool hit = red ? (p.r > 160 && p.g < 100 && p.b < 100) : (p.b > 200 && p.r < 60 && p.g < 60);
            if (!hit) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
            ++b.count;
        }
    return b;
}

std::vector<uint8_t> Font(int16_t height, int16_t escapement) {
    // Height, width 0, the angle twice (in tenths of a degree) and weight 700. A negative height
    // asks for the size of the characters without the extra line space.
    std::vector<uint8_t> f = Bytes({height, 0, escapement, escapement, 700});
    f.insert(f.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    const std::string face = "DejaVu Sans";
    f.insert(f.end(), face.begin(), face.end());
    // The face name has a fixed field of 32 bytes after the first 18, filled up with zeros.
    f.resize(18 + 32, 0);
    return f;
}

// Extended text: y, x, count, options, [rectangle], characters (padded), [advances].
std::vector<int16_t> ExtText(int16_t x, int16_t y, const std::string& text, int16_t options,
                             std::vector<int16_t> rect, std::vector<int16_t> dx) {
    // The count is the length before padding. Options 2 (opaque) and 4 (clipped) call for a
    // rectangle of left, top, right and bottom; without them rect must be empty, or its words
    // would be read as characters.
    std::vector<int16_t> a = {y, x, static_cast<int16_t>(text.size()), options};
    a.insert(a.end(), rect.begin(), rect.end());
    std::string padded = text;
    if (padded.size() % 2) padded += '\0';
    for (size_t i = 0; i < padded.size(); i += 2)
        a.push_back(static_cast<int16_t>(static_cast<uint8_t>(padded[i]) | (static_cast<uint8_t>(padded[i + 1]) << 8)));
    a.insert(a.end(), dx.begin(), dx.end());
    return a;
}

Box TextBox(const Wmf& w, bool red) {
    Slot slot;
    EXPECT_EQ(Load(w.Bytes(), slot), fmt::kOk);
    // A failed load is recorded by the check above and then gives an empty box, so the tests can
    // go on without a surface.
    return slot.get() ? Find(slot.get(), red) : Box{};
}

// The font takes slot 0, so a further object would get slot 1. The background mode is left at its
// opaque default; tests that want no blue behind the glyphs switch it off first.
Wmf TextBase(int16_t height, int16_t escapement = 0, int16_t align = 0) {
    Wmf w(0, 0, 100, 100, 96);
    w.Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100}).Raw(0x02FB, Font(height, escapement)).Rec(0x012D, {0});
    w.Rec(0x0209, {0x00FF, 0}).Rec(0x012E, {align}).Rec(0x0201, {0, 0x00FF});  // red text, blue background
    return w;
}

}  // namespace

TEST(WmfText, BackgroundsAdvancesEscapementAlignmentAndClipping) {
    // Background: opaque mode fills the cell in blue; transparent mode does not.
    Wmf opaque = TextBase(-20);
    // The record holds the character count, the characters in pairs with the first in the low
    // byte, then y and x.
    opaque.Rec(0x0521, {2, static_cast<int16_t>('H' | ('I' << 8)), 10, 10});
    const Box cell = TextBox(opaque, false);
    EXPECT_GT(cell.count, 50);
    // With the default alignment the reference point is the top of the cell, so no blue may appear
    // above y = 10.
    EXPECT_GE(cell.y0, 10);
    Wmf transparent = TextBase(-20);
    transparent.Rec(0x0102, {1}).Rec(0x0521, {2, static_cast<int16_t>('H' | ('I' << 8)), 10, 10});
    EXPECT_EQ(TextBox(transparent, false).count, 0);
    // The opaque rectangle of extended text is filled even in transparent mode.
    Wmf rect = TextBase(-20);
    rect.Rec(0x0102, {1}).Rec(0x0A32, ExtText(10, 10, "I", 2, {60, 60, 90, 90}, {}));
    Slot rs;
    ASSERT_EQ(Load(rect.Bytes(), rs), fmt::kOk);
    EXPECT_EQ(At(rs.get(), 75, 75), kBlue);
    EXPECT_EQ(At(rs.get(), 50, 50), kWhite);

    // Advances: the second character lands where the record puts it.
    Wmf spaced = TextBase(-20);
    // The first advance of 70 puts the second letter at 5 + 70 = 75, beyond the limit of 70 tested
    // below. Without advances both letters end before 30.
    spaced.Rec(0x0102, {1}).Rec(0x0A32, ExtText(5, 10, "II", 0, {}, {70, 0}));
    Wmf tight = TextBase(-20);
    tight.Rec(0x0102, {1}).Rec(0x0A32, ExtText(5, 10, "II", 0, {}, {}));
    const Box wide = TextBox(spaced, true), narrow = TextBox(tight, true);
    EXPECT_GT(wide.x1, 70);
    EXPECT_LT(narrow.x1, 30);

    // Escapement of 90 degrees: the text runs upwards from its reference point.
    Wmf up = TextBase(-16, 900, 24);
    up.Rec(0x0102, {1}).Rec(0x0521, {4, static_cast<int16_t>('H' | ('H' << 8)), static_cast<int16_t>('H' | ('H' << 8)), 90, 50});
    const Box vertical = TextBox(up, true);
    // Four letters in a row are much longer than high, so turned text must give a tall, narrow
    // box. It rises from y = 90, and the letters extend to the left of the baseline at x = 50; one
    // pixel is allowed for smoothing.
    EXPECT_GT(vertical.y1 - vertical.y0, 2 * (vertical.x1 - vertical.x0));
    EXPECT_LE(vertical.y1, 91);
    EXPECT_LE(vertical.x1, 51);

    // Centred alignment puts the text's middle on the reference point.
    Wmf centred = TextBase(-20, 0, 6);
    // Alignment 6 centres horizontally; the point is y = 40, x = 50.
    centred.Rec(0x0102, {1}).Rec(0x0521, {2, static_cast<int16_t>('H' | ('H' << 8)), 40, 50});
    const Box mid = TextBox(centred, true);
    EXPECT_NEAR((mid.x0 + mid.x1) / 2.0, 50, 3);

    // Updating the current position: the second text starts where the first ended.
    Wmf cp = TextBase(-20, 0, 1);
    // Alignment 1 takes the start from the current position, set here to x = 5, y = 10, so the
    // zero coordinates in the two text records play no part.
    cp.Rec(0x0102, {1}).Rec(0x0214, {10, 5});
    cp.Rec(0x0521, {2, static_cast<int16_t>('H' | ('H' << 8)), 0, 0}).Rec(0x0521, {2, static_cast<int16_t>('H' | ('H' << 8)), 0, 0});
    const Box run = TextBox(cp, true);
    // Were the second pair drawn over the first, the box would stay narrower than 40.
    EXPECT_GT(run.x1 - run.x0, 40);

    // Clipped text stays inside its rectangle; clip rectangles apply to text too.
    Wmf clipped = TextBase(-40);
    // Letters 40 high starting at y = 5 would reach well below row 20, so the rectangle has to cut
    // them. y1 is the last row hit, hence the strict limit below.
    clipped.Rec(0x0102, {1}).Rec(0x0A32, ExtText(5, 5, "HI", 4, {0, 0, 100, 20}, {}));
    const Box cut = TextBox(clipped, true);
    EXPECT_GT(cut.count, 10);
    EXPECT_LT(cut.y1, 20);
    Wmf outside = TextBase(-40);
    // The clip leaves the corner from 90 to 100, which text starting at (5, 5) does not reach.
    outside.Rec(0x0102, {1}).Rec(0x0416, {100, 100, 90, 90}).Rec(0x0521, {2, static_cast<int16_t>('H' | ('I' << 8)), 5, 5});
    EXPECT_EQ(TextBox(outside, true).count, 0);
}

TEST(MetafilePlay, StopsWhenTheDrawingWorkIsSpent) {
    // Each full fill of the 100 x 100 picture costs about 10 000 units: with a budget of 35 000
    // the fourth fill is the last one played, and what was drawn stays.
    Emf e(0, 0, 100, 100);
    e.Rec(37, {static_cast<int32_t>(0x80000008u)}).Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1});
    for (int i = 0; i < 4; ++i) e.Rec(43, {0, 0, 100, 100});
    // A different colour after the four red fills shows whether playing went on.
    e.Rec(39, {2, 0, 0xFF0000, 0}).Rec(37, {2}).Rec(43, {0, 0, 100, 100});
    const std::vector<uint8_t> bytes = e.Bytes();
    CSurfaceData limited(100, 100, 4), free(100, 100, 4);
    // The player is called here without the loader, so the test supplies the white page itself.
    limited.Fill(255, 255, 255, 255);
    free.Fill(255, 255, 255, 255);
    // After three fills about 30 000 units are used, less than the budget, so the fourth begins;
    // after it about 40 000 are used and the blue fill is not reached.
    meta::PlayEmf(bytes.data(), bytes.size(), &limited, 35000);
    meta::PlayEmf(bytes.data(), bytes.size(), &free);
    EXPECT_EQ(At(&limited, 50, 50), kRed);
    EXPECT_EQ(At(&free, 50, 50), kBlue);
}

TEST(MetafilePlay, DamagedStateRecordsEndWithAStatus) {
    // Files holding the clip, palette, pattern, raster-operation, bitmap and text records,
    // flipped byte by byte and cut: every load ends with a status (and ASan finds nothing).
    std::vector<uint8_t> palette = Bytes({0x300, 2});
    Append(palette, {0, 0, 255, 0, 0, 255, 0, 0});
    std::vector<uint8_t> region = Bytes({0, 6, 0, 0, 0, 1, 0, 0, 0, 80, 50});
    Append(region, Bytes({4, 0, 50, 0, 20, 60, 80, 4}));
    std::vector<uint8_t> dibBrush = Bytes({5, 0});
    Append(dibBrush, Dib(2, -2, 24, 0, {}, {0, 0, 255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0}));
    Wmf w = Base();
    // Slots follow the order of creation: null pen 0, palette 1, region 2, pattern brush 3 and
    // font 4. Adding an object between them shifts the numbers that the later select records use.
    w.Raw(0x00F7, palette).Rec(0x0234, {1}).Raw(0x06FF, region).Rec(0x012C, {2}).Rec(0x0416, {90, 90, 5, 5});
    w.Raw(0x0142, dibBrush).Rec(0x012D, {3}).Rec(0x0104, {7}).Rec(0x041B, {100, 100, 0, 0}).Rec(0x0429, {2, 3, 4, 6});
    StretchDib(w, 0x00660046, 0, 4, 2, Dib(4, 2, 4, 2, {0xFF0000, 0x0000FF}, {4, 0x11, 0, 0, 2, 0x00, 0, 2, 2, 0, 0, 1}));
    w.Rec(0x061D, {0x0049, 0x005A, 50, 50, 0, 0}).Rec(0x0419, {0, 0, 40, 40});
    // Options 6 is opaque and clipped together, so this one record carries a rectangle, characters
    // and advances.
    w.Raw(0x02FB, Font(-20, 450)).Rec(0x012D, {4}).Rec(0x0A32, ExtText(5, 50, "Ab", 6, {0, 0, 50, 60}, {12, 12}));
    Emf e(0, 0, 60, 40);
    e.Rec(49, {1, 0x300 | (2 << 16), 0x00FF0000, 0x0000FF00}).Rec(48, {1});
    e.Rec(75, {48, 5, 32, 1, 1, 16, 0, 0, 30, 30, 0, 0, 30, 30}).Rec(30, {2, 2, 50, 30});
    e.Rec(39, {2, 2, 0x01000001, 3}).Rec(37, {2}).Rec(20, {10}).Rec(43, {0, 0, 60, 40});
    e.Rec(56, {0, 0, 0, 0, 3, 1, 1, 50, 1, 50, 30, 0x00030206}).Rec(41, {30, 20, 10, 0, 0x42B40000}).Rec(53, {5, 5, 0, 1});
    for (const auto& good : {w.Bytes(), e.Bytes()}) {
        for (size_t i = 0; i < good.size(); ++i)
            for (uint8_t x : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
                // Starts again from the good file, so each load meets a single changed byte.
                auto bytes = good;
                bytes[i] ^= x;
                Slot slot;
                const FileFormatResult rc = Load(bytes, slot);
                // Success is accepted too, since many flips merely alter a colour or a coordinate.
                // The masks touch the lowest bit, the highest bit, which turns small sizes and
                // counts into large or negative ones, and the whole byte.
                EXPECT_TRUE(rc == fmt::kOk || rc == fmt::kDecodeFailed) << i;
            }
        // Begins with an empty file. The odd step makes the cuts fall on odd and even offsets, so
        // they also land inside words.
        for (size_t cut = 0; cut < good.size(); cut += 5) {
            Slot slot;
            const FileFormatResult rc = Load(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)), slot);
            EXPECT_TRUE(rc == fmt::kOk || rc == fmt::kDecodeFailed) << cut;
        }
    }
}
