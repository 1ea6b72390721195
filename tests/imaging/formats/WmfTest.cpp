/*
 * Assembles WMF and EMF files in memory record by record, plays them into a picture and checks its
 * size and chosen pixels. The Wmf and Emf builders collect records through chained calls, Bytes()
 * yields the file, and Load puts the result in a Slot for At to read. Records act on state set by
 * earlier ones, so mapping, pens, brushes and fonts must precede the shapes that use them. Damaged
 * inputs are held only to ending with one of two status codes.
 */
#include <gtest/gtest.h>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatIO.h"
#include "imaging/formats/FormatWMF.h"
#include "tests/imaging/formats/MetafileBuilders.h"

using namespace metatest;

// A placeable box is scaled as units * 96 / units per inch: the offset box is 600 x 300 units at
// 600 per inch, hence 96 x 48. EMF bounds keep their proportions while the longer side comes down
// to 4000, so 5000 x 2500 becomes 4000 x 2000.
TEST(WmfSize, PictureSizeRules) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int w, h;
    } cases[] = {
        {"placeable 1440 at 1440 per inch", Wmf(0, 0, 1440, 720, 1440).Bytes(), 96, 48},
        {"placeable offset box", Wmf(-100, 50, 500, 350, 600).Bytes(), 96, 48},
        {"emf 5000 x 2500", Emf(0, 0, 5000, 2500).Bytes(), 4000, 2000},
        {"emf 3000 x 6000", Emf(0, 0, 3000, 6000).Bytes(), 2000, 4000},
    };
    for (const auto& c : cases) {
        Slot slot;
        ASSERT_EQ(Load(c.file, slot), fmt::kOk) << c.name;
        EXPECT_EQ(slot->width, c.w) << c.name;
        EXPECT_EQ(slot->height, c.h) << c.name;
        EXPECT_EQ(At(slot.get(), slot->width / 2, slot->height / 2), kWhite) << c.name;
    }
}

// Each of these must be turned down and leave the slot empty. A box of 10 units at 1440 per inch
// would be 10 * 96 / 1440 = 0.67 pixels wide.
TEST(WmfSize, RefusedFiles) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty box", Wmf(0, 0, 0, 720, 1440).Bytes()},
        {"inverted box", Wmf(1440, 0, 0, 720, 1440).Bytes()},
        {"below one pixel", Wmf(0, 0, 10, 10, 1440).Bytes()},
        {"2541 per inch", Wmf(0, 0, 1440, 720, 2541).Bytes()},
        {"bad checksum", Wmf(0, 0, 1440, 720, 1440).Bytes(true, false)},
        {"plain metafile", Wmf(0, 0, 1440, 720, 1440).Bytes(false)},
        {"emf empty bounds", Emf(10, 10, 10, 50).Bytes()},
        {"emf inverted", Emf(100, 10, 10, 50).Bytes()},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(Load(c.file, slot), fmt::kDecodeFailed) << c.name;
        EXPECT_EQ(slot.get(), nullptr) << c.name;
    }
}

TEST(WmfPlay, RecordKinds) {
    // 1 unit = 1 pixel: box 0..100 at 96 per inch.
    auto base = [] {
        Wmf w(0, 0, 100, 100, 96);
        w.Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100});
        // Objects take the lowest free slot, so the null pen in slot 0 puts the next object in
        // slot 1, which is why the cases select {1}. With no outline, edge probes see the fill
        // alone.
        w.Pen(5, 0, 0).Rec(0x012D, {0});  // null pen in slot 0
        return w;
    };
    struct Probe {
        int x, y;
        Rgba want;
    };
    // Arguments run in WMF order, last parameter first: {60, 50, 20, 10} is bottom, right, top,
    // left, and fills x 10 to 49 and y 20 to 59. Colours hold red in the low byte, so 0x0000FF is
    // red. In the mapping case 200 units cover 100 pixels, so a rectangle from 100 to 200 lands on
    // pixels 50 to 100. In the slot case the red brush is deleted and the blue one takes over slot
    // 1, so selecting {1} paints blue.
    const struct {
        const char* name;
        Wmf file;
        std::vector<Probe> probes;
    } cases[] = {
        {"rectangle", base().Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x041B, {60, 50, 20, 10}),
         {{15, 30, kRed}, {49, 59, kRed}, {9, 30, kWhite}, {50, 30, kWhite}, {15, 60, kWhite}}},
        {"ellipse", base().Brush(0, 0xFF0000).Rec(0x012D, {1}).Rec(0x0418, {100, 100, 0, 0}),
         {{50, 50, kBlue}, {2, 2, kWhite}, {97, 97, kWhite}, {50, 1, kBlue}}},
        {"round rect", base().Brush(0, 0xFF0000).Rec(0x012D, {1}).Rec(0x061C, {40, 40, 100, 100, 0, 0}),
         {{50, 50, kBlue}, {1, 1, kWhite}, {50, 1, kBlue}}},
        // A five-point star drawn in one stroke: its centre is inside for winding, outside for alternate.
        {"star winding",
         base().Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x0106, {2}).Rec(0x0324, {5, 50, 5, 79, 95, 3, 35, 97, 35, 21, 95}),
         {{50, 50, kRed}, {50, 10, kRed}}},
        {"star alternate",
         base().Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x0106, {1}).Rec(0x0324, {5, 50, 5, 79, 95, 3, 35, 97, 35, 21, 95}),
         {{50, 50, kWhite}, {50, 10, kRed}}},
        {"lines", base().Pen(0, 1, 0).Rec(0x012D, {1}).Rec(0x0214, {20, 10}).Rec(0x0213, {20, 90}).Rec(0x0325, {2, 50, 10, 50, 90}),
         {{50, 20, kBlack}, {89, 20, kBlack}, {50, 60, kBlack}, {30, 40, kWhite}}},
        {"wide pen", base().Pen(0, 10, 0x0000FF).Rec(0x012D, {1}).Rec(0x0214, {50, 10}).Rec(0x0213, {50, 90}),
         {{50, 46, kRed}, {50, 54, kRed}, {50, 57, kWhite}}},
        // Counter-clockwise on the screen from the top radial to the right one: three quarters.
        {"pie", base().Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x081A, {50, 100, 0, 50, 100, 100, 0, 0}),
         {{75, 25, kWhite}, {25, 75, kRed}, {25, 25, kRed}, {75, 75, kRed}}},
        {"null brush", base().Brush(1, 0).Rec(0x012D, {1}).Rec(0x041B, {90, 90, 10, 10}), {{50, 50, kWhite}}},
        {"poly polygon hole",
         base().Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x0538, {2, 4, 4, 0, 0, 100, 0, 100, 100, 0, 100, 40, 40, 60, 40, 60, 60, 40, 60}),
         {{20, 20, kRed}, {50, 50, kWhite}}},
        {"deleted object slot reused",
         base().Brush(0, 0x0000FF).Rec(0x01F0, {1}).Brush(0, 0xFF0000).Rec(0x012D, {1}).Rec(0x041B, {90, 90, 10, 10}),
         {{50, 50, kBlue}}},
        {"window mapping", base().Rec(0x020C, {200, 200}).Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x041B, {200, 200, 100, 100}),
         {{75, 75, kRed}, {25, 25, kWhite}}},
    };
    for (const auto& c : cases) {
        Slot slot;
        ASSERT_EQ(Load(c.file.Bytes(), slot), fmt::kOk) << c.name;
        ASSERT_EQ(slot->width, 100) << c.name;
        for (const Probe& p : c.probes) EXPECT_EQ(At(slot.get(), p.x, p.y), p.want) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST(WmfPlay, DibBlitAndTruncatedRecord) {
    // A 2 x 2 24-bit DIB (bottom-up: blue, red / white, black) stretched over the picture.
    std::vector<uint8_t> dib;
    fmt::PutLe32(dib, 40);
    fmt::PutLe32(dib, 2);
    fmt::PutLe32(dib, 2);
    fmt::PutLe16(dib, 1);
    fmt::PutLe16(dib, 24);
    // Six zero words bring the header to the 40 bytes its first field states; 16 are written
    // above.
    for (int i = 0; i < 6; ++i) fmt::PutLe32(dib, 0);
    // Pixels are stored blue, green, red, and each row of 6 bytes is padded to 8.
    dib.insert(dib.end(), {255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0});
    std::vector<uint8_t> rec;
    fmt::PutLe32(rec, 0x00CC0020);  // copy
    for (int16_t v : {int16_t{2}, int16_t{2}, int16_t{0}, int16_t{0}, int16_t{100}, int16_t{100}, int16_t{0}, int16_t{0}})
        fmt::PutLe16(rec, static_cast<uint16_t>(v));
    rec.insert(rec.end(), dib.begin(), dib.end());
    Wmf w(0, 0, 100, 100, 96);
    w.Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100}).Raw(0x0B41, rec);
    Slot slot;
    ASSERT_EQ(Load(w.Bytes(), slot), fmt::kOk);
    // Each source pixel covers a 50 x 50 quarter and the probes sit in mid-quarter. The row stored
    // last, white and black, is the upper one.
    EXPECT_EQ(At(slot.get(), 25, 25), kWhite);
    EXPECT_EQ(At(slot.get(), 75, 25), kBlack);
    EXPECT_EQ(At(slot.get(), 25, 75), kBlue);
    EXPECT_EQ(At(slot.get(), 75, 75), kRed);

    // A record that claims more than the file holds ends the play; what was drawn stays.
    Wmf cut(0, 0, 100, 100, 96);
    cut.Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100}).Pen(5, 0, 0).Rec(0x012D, {0});
    cut.Brush(0, 0x0000FF).Rec(0x012D, {1}).Rec(0x041B, {50, 50, 0, 0});
    auto bytes = cut.Bytes();
    // The closing record is six bytes, a 32-bit size and a 16-bit function. It gives way to a
    // record header that claims 5000 words with no arguments behind it.
    const size_t end = bytes.size() - 6;
    bytes.resize(end);
    fmt::PutLe32(bytes, 5000);
    fmt::PutLe16(bytes, 0x041B);
    Slot s2;
    ASSERT_EQ(Load(bytes, s2), fmt::kOk);
    EXPECT_EQ(At(s2.get(), 25, 25), kRed);
    EXPECT_EQ(At(s2.get(), 75, 75), kWhite);
}

TEST(EmfPlay, RecordKinds) {
    auto base = [] {
        Emf e(0, 0, 100, 100);
        // The high bit marks a stock object instead of a handle from the file. The cast is needed
        // because the value does not fit a signed 32-bit initialiser.
        e.Rec(37, {static_cast<int32_t>(0x80000008u)});  // NULL_PEN
        return e;
    };
    struct Probe {
        int x, y;
        Rgba want;
    };
    // EMF creation records name their own handle, so brush 1 is created as 1 and selected as 1.
    // 0x40000000 is the bit pattern of the float 2.0, so the scaled rectangle 0 to 25 fills 0 to
    // 50: (40, 40) is red and (60, 60) white. The anisotropic case maps 1000 units to 100 pixels,
    // and its ellipse leaves the picture's corners white. A path must be begun and ended before it
    // is filled.
    const struct {
        const char* name;
        Emf file;
        std::vector<Probe> probes;
    } cases[] = {
        {"stock brush rectangle", base().Rec(37, {static_cast<int32_t>(0x80000004u)}).Rec(43, {10, 10, 50, 60}),
         {{30, 30, kBlack}, {70, 30, kWhite}}},
        {"brush polygon16",
         base().Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1}).Poly16(86, {{0, 0}, {100, 0}, {0, 100}}),
         {{10, 10, kRed}, {90, 90, kWhite}}},
        {"path fill",
         base().Rec(39, {1, 0, 0xFF0000, 0}).Rec(37, {1}).Rec(59, {}).Rec(27, {20, 20}).Rec(54, {80, 20}).Rec(54, {80, 80})
             .Rec(54, {20, 80}).Rec(61, {}).Rec(60, {}).Rec(62, {0, 0, 100, 100}),
         {{50, 50, kBlue}, {10, 50, kWhite}}},
        {"world transform scale 2",
         base().Rec(35, {0x40000000, 0, 0, 0x40000000, 0, 0}).Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1}).Rec(43, {0, 0, 25, 25}),
         {{40, 40, kRed}, {60, 60, kWhite}}},
        {"anisotropic mapping",
         base().Rec(17, {8}).Rec(9, {1000, 1000}).Rec(11, {100, 100}).Rec(39, {1, 0, 0x0000FF, 0}).Rec(37, {1})
             .Rec(42, {0, 0, 1000, 1000}),
         {{50, 50, kRed}, {3, 3, kWhite}}},
        {"pen line", Emf(0, 0, 100, 100).Rec(38, {1, 0, 1, 0, 0}).Rec(37, {1}).Rec(27, {0, 50}).Rec(54, {100, 50}),
         {{50, 50, kBlack}, {50, 45, kWhite}}},
    };
    for (const auto& c : cases) {
        Slot slot;
        ASSERT_EQ(Load(c.file.Bytes(), slot), fmt::kOk) << c.name;
        ASSERT_EQ(slot->width, 100) << c.name;
        for (const Probe& p : c.probes) EXPECT_EQ(At(slot.get(), p.x, p.y), p.want) << c.name << " at " << p.x << "," << p.y;
    }
}

// Starts from two valid files whose records carry sizes, counts, handles and coordinates, so
// single changed bytes reach all of these. The picture is not checked: a change may just move a
// point, so success and refusal are both accepted.
TEST(WmfPlay, DamagedFilesEndWithAStatus) {
    Wmf w(0, 0, 100, 100, 96);
    w.Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100}).Pen(0, 3, 0).Rec(0x012D, {0}).Brush(0, 0xFF).Rec(0x012D, {1});
    w.Rec(0x0324, {3, 0, 0, 100, 0, 50, 100}).Rec(0x0538, {1, 3, 0, 0, 50, 50, 0, 100}).Rec(0x0817, {0, 0, 0, 0, 100, 100, 0, 0});
    Emf e(0, 0, 60, 40);
    e.Rec(39, {1, 0, 0xFF, 0}).Rec(37, {1}).Poly16(86, {{0, 0}, {60, 0}, {0, 40}}).Rec(59, {}).Rec(27, {1, 1}).Rec(54, {50, 30})
        .Rec(60, {}).Rec(63, {0, 0, 0, 0}).Rec(91, {0, 0, 0, 0, 1, 3, 3, 0, 0, 0});
    for (const auto& good : {w.Bytes(), e.Bytes()}) {
        for (size_t i = 0; i < good.size(); ++i)
            for (uint8_t x : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
                auto bytes = good;
                // Changes the lowest bit, the highest bit or all eight bits of one byte in a fresh
                // copy.
                bytes[i] ^= x;
                Slot slot;
                const FileFormatResult rc = Load(bytes, slot);
                EXPECT_TRUE(rc == fmt::kOk || rc == fmt::kDecodeFailed) << i;
            }
        // The first prefix is the empty file; steps of 7 pass through every offset within a
        // four-byte word.
        for (size_t cut = 0; cut < good.size(); cut += 7) {
            Slot slot;
            const FileFormatResult rc = Load(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)), slot);
            EXPECT_TRUE(rc == fmt::kOk || rc == fmt::kDecodeFailed) << cut;
        }
    }
}

TEST(WmfPlay, FarCoordinatesFoundByFuzzing) {
    const auto bytes = fmttest::ReadBytes(std::string(MIRELO_SOURCE_DIR) + "/tests/imaging/formats/fixtures/wmf_far_coordinates.wmf");
    // An empty fixture must fail here, because empty input also ends in an accepted status and
    // would pass unnoticed.
    ASSERT_FALSE(bytes.empty());
    Slot slot;
    const FileFormatResult rc = Load(bytes, slot);
    EXPECT_TRUE(rc == fmt::kOk || rc == fmt::kDecodeFailed);
}

TEST(WmfPlay, HugePenFoundByFuzzing) {
    // A pen mapped to about 1e37 pixels: its joins' polygon size must not overflow.
    const auto bytes = fmttest::ReadBytes(std::string(MIRELO_SOURCE_DIR) + "/tests/imaging/formats/fixtures/wmf_huge_pen.wmf");
    ASSERT_FALSE(bytes.empty());
    Slot slot;
    const FileFormatResult rc = Load(bytes, slot);
    EXPECT_TRUE(rc == fmt::kOk || rc == fmt::kDecodeFailed);
}

TEST(WmfPlay, TextRecordsDrawGlyphs) {
    // Font of 40 units, text colour red, "HI" at the top-left: red pixels appear there only.
    auto font = [](int16_t height) {
        std::vector<uint8_t> f;
        // Height, width, escapement, orientation and weight take 10 bytes, and eight single bytes
        // bring it to 18, where the 32-byte face name begins. A negative height asks for character
        // height instead of cell height.
        for (int16_t v : {height, int16_t{0}, int16_t{0}, int16_t{0}, int16_t{700}}) fmt::PutLe16(f, static_cast<uint16_t>(v));
        f.insert(f.end(), {0, 0, 0, 0, 0, 0, 0, 0});
        const std::string face = "DejaVu Sans";
        f.insert(f.end(), face.begin(), face.end());
        f.resize(18 + 32, 0);
        return f;
    };
    Wmf w(0, 0, 100, 100, 96);
    w.Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100}).Raw(0x02FB, font(-40)).Rec(0x012D, {0});
    w.Rec(0x0209, {0x00FF, 0}).Rec(0x012E, {0});
    // The two letters share one word, H in the low byte; the count stands before them, y and x
    // after.
    w.Rec(0x0521, {2, static_cast<int16_t>('H' | ('I' << 8)), 5, 5});
    Slot slot;
    ASSERT_EQ(Load(w.Bytes(), slot), fmt::kOk);
    int red = 0, redBelow = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Rgba p = At(slot.get(), x, y);
            // The thresholds pass over blended edge pixels. A minimum count is asked for, since
            // the exact number depends on the glyph shapes.
            if (p.r > 200 && p.g < 80 && p.b < 80) (y < 50 ? red : redBelow)++;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(redBelow, 0);

    Emf e(0, 0, 100, 100);
    std::vector<int32_t> logfont = {1, -30, 0, 0, 0, 400, 0, 0};
    const std::u16string face = u"DejaVu Sans";
    std::vector<int32_t> faceWords(16, 0);
    // Two UTF-16 units go in each word, the first in the low half; the shift is done unsigned so
    // that it cannot overflow a signed value.
    for (size_t i = 0; i < face.size(); ++i)
        faceWords[i / 2] |= static_cast<int32_t>(static_cast<uint32_t>(face[i]) << (16 * (i % 2)));
    logfont.insert(logfont.end(), faceWords.begin(), faceWords.end());
    logfont.resize(8 + 16, 0);
    // The offset 76 in the text record below counts from the record's start: 8 bytes of type and
    // size plus 17 argument words of 4 bytes.
    e.Rec(82, logfont).Rec(37, {1}).Rec(24, {0x00FF0000}).Rec(22, {0});
    // bounds, mode, scales, reference (60, 60), 2 chars at offset 76, options, rectangle, dx
    e.Rec(84, {0, 0, 0, 0, 1, 0, 0, 60, 60, 2, 76, 0, 0, 0, 0, 0, 0, static_cast<int32_t>('O' | ('K' << 16))});
    Slot es;
    ASSERT_EQ(Load(e.Bytes(), es), fmt::kOk);
    int blue = 0, blueTop = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Rgba p = At(es.get(), x, y);
            // The text hangs below its reference at y = 60; strong blue above row 55 would mean
            // the point was taken as a baseline.
            if (p.b > 200 && p.r < 80 && p.g < 80) (y >= 55 ? blue : blueTop)++;
        }
    EXPECT_GT(blue, 30);
    EXPECT_EQ(blueTop, 0);
}

// fontconfig keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
