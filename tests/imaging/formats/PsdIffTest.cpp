/*
 * Checks the PSD and IFF readers with files assembled in memory and with files made by ImageMagick
 * and netpbm. MakePsd and MakeIff lay out the headers and chunks, LoadBytes writes the result to
 * disk and loads it through CFileFormat, and At reads single pixels for comparison. For files from
 * outside tools, WritePpm supplies the test pattern as input and ExpectPattern looks for the same
 * pattern after loading. Each format also has a test for refused, damaged and truncated input,
 * where the status code matters as much as the pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatIO.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

void Be16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void Be32(std::vector<uint8_t>& v, uint32_t x) {
    Be16(v, x >> 16);
    Be16(v, x & 0xFFFF);
}

// Loads with the same extension share one path, so each call overwrites the file of the call
// before.
FileFormatResult LoadBytes(const std::vector<uint8_t>& bytes, const char* ext, Slot& slot) {
    const std::string path = TempPath(std::string("in") + ext);
    fmttest::WriteBytes(path, bytes);
    CFileFormat reg;
    return reg.Load(slot.in(), path);
}

// A PPM of the test pattern, and its pixels.
std::string WritePpm(int w, int h, const std::string& name) {
    auto s = fmttest::Pattern(w, h);
    const std::string path = TempPath(name);
    std::vector<uint8_t> out;
    // PPM has no alpha, so three bytes per pixel follow the header and the pattern's alpha is
    // dropped. A 7 by 4 picture has an 11-byte header and 84 bytes of samples.
    const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    out.insert(out.end(), head.begin(), head.end());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba p = At(s.get(), x, y);
            out.push_back(uint8_t(p.r));
            out.push_back(uint8_t(p.g));
            out.push_back(uint8_t(p.b));
        }
    fmttest::WriteBytes(path, out);
    return path;
}

// A failed ASSERT returns from this helper alone; the calling test carries on.
void ExpectPattern(const CSurfaceData* s, int w, int h) {
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width, w);
    ASSERT_EQ(s->height, h);
    auto want = fmttest::Pattern(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(At(s, x, y), At(want.get(), x, y)) << x << "," << y;
}

// ---- PSD -------------------------------------------------------------------

struct PsdSpec {
    // The cases fill this struct by position, so the order of the members is part of their
    // meaning. Width stands before height here, while MakePsd writes the height first as the
    // format requires.
    int channels = 3, width = 2, height = 2, depth = 8, mode = 3, compression = 0;
    std::vector<std::vector<uint8_t>> planes;  // one byte (or two) per sample, per channel
};

// Builds a version 1 file with a 26-byte header, three length-prefixed sections and the
// compression code, 43 bytes before the samples. The planes follow one after another, not
// interleaved, and are not checked against the declared size. For RLE the first element holds the
// row byte counts.
std::vector<uint8_t> MakePsd(const PsdSpec& p) {
    std::vector<uint8_t> v = {'8', 'B', 'P', 'S'};
    Be16(v, 1);
    v.insert(v.end(), 6, 0);
    Be16(v, uint32_t(p.channels));
    Be32(v, uint32_t(p.height));
    Be32(v, uint32_t(p.width));
    Be16(v, uint32_t(p.depth));
    Be16(v, uint32_t(p.mode));
    Be32(v, 0);                    // colour-mode data
    Be32(v, 3);                    // image resources: three bytes to pass over
    v.insert(v.end(), {9, 9, 9});
    Be32(v, 0);                    // layers
    Be16(v, uint32_t(p.compression));
    for (const auto& plane : p.planes) v.insert(v.end(), plane.begin(), plane.end());
    return v;
}

}  // namespace

TEST(Psd, ImageMagickFilesLoadWithThePpmColours) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string ppm = WritePpm(13, 7, "s.ppm");
    for (const char* compress : {"None", "RLE"}) {
        const std::string psd = TempPath(std::string("s_") + compress + ".psd");
        ASSERT_EQ(std::system(("convert '" + ppm + "' -compress " + compress + " '" + psd + "'").c_str()), 0);
        CFileFormat reg;
        Slot slot;
        ASSERT_EQ(reg.Load(slot.in(), psd), fmt::kOk) << compress;
        ExpectPattern(slot.get(), 13, 7);
    }
}

TEST(Psd, ImageMagickCmykComesBackAsRgb) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string ppm = WritePpm(9, 6, "c.ppm");
    const std::string psd = TempPath("cmyk.psd");
    ASSERT_EQ(std::system(("convert '" + ppm + "' -colorspace CMYK '" + psd + "'").c_str()), 0);
    CFileFormat reg;
    Slot slot;
    ASSERT_EQ(reg.Load(slot.in(), psd), fmt::kOk);
    auto want = fmttest::Pattern(9, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            const Rgba got = At(slot.get(), x, y), w = At(want.get(), x, y);
            // Rounding on the way through CMYK may shift a colour by up to 2. Alpha is exact,
            // since the fourth plane is ink and must not be taken for transparency.
            EXPECT_NEAR(got.r, w.r, 2) << x << "," << y;
            EXPECT_NEAR(got.g, w.g, 2) << x << "," << y;
            EXPECT_NEAR(got.b, w.b, 2) << x << "," << y;
            EXPECT_EQ(got.a, 255);
        }
}

TEST(Psd, ChannelsModesAndDepths) {
    // Stored CMYK is multiplied by K: the second CMYK pixel 255, 0, 255 with K 128 gives 255 * 128
    // / 255 = 128, then 0 and 128. In RLE data 0xFF is -1 and repeats the next byte twice, while
    // 0x01 copies two bytes. The RGB 16 RLE counts say 3 bytes for each row although two of the
    // rows hold 2; the result 40, 50, 60 requires the decoder to go on from where the previous row
    // ended, not from the counts.
    struct Case {
        const char* what;
        PsdSpec spec;
        Rgba first, last;
    } cases[] = {
        {"RGB raw, three channels: opaque", {3, 2, 1, 8, 3, 0, {{10, 11}, {20, 21}, {30, 31}}}, {10, 20, 30, 255},
         {11, 21, 31, 255}},
        {"RGBA: the fourth channel is the alpha", {4, 2, 1, 8, 3, 0, {{10, 11}, {20, 21}, {30, 31}, {0, 128}}},
         {10, 20, 30, 0}, {11, 21, 31, 128}},
        {"RGB with one channel: the others 0, alpha 255", {1, 2, 1, 8, 3, 0, {{10, 11}}}, {10, 0, 0, 255},
         {11, 0, 0, 255}},
        {"grey 8", {1, 2, 1, 8, 1, 0, {{7, 200}}}, {7, 7, 7, 255}, {200, 200, 200, 255}},
        {"grey 16: the high byte", {1, 2, 1, 16, 1, 0, {{0x12, 0x34, 0xAB, 0xFF}}}, {0x12, 0x12, 0x12, 255},
         {0xAB, 0xAB, 0xAB, 255}},
        {"RGB 16", {3, 2, 1, 16, 3, 0, {{1, 2, 7, 8}, {3, 4, 9, 9}, {5, 6, 11, 0}}}, {1, 3, 5, 255}, {7, 9, 11, 255}},
        {"RGB 16 RLE", {3, 1, 1, 16, 3, 1, {{0, 3, 0, 3, 0, 3}, {0xFF, 40}, {0x01, 50, 0}, {0xFF, 60}}},
         {40, 50, 60, 255}, {40, 50, 60, 255}},
        // Stored CMYK is inverted ink: 255 255 255 255 is white, K 0 is black.
        {"CMYK to RGB", {4, 2, 1, 8, 4, 0, {{255, 255}, {255, 0}, {255, 255}, {255, 128}}}, {255, 255, 255, 255},
         {128, 0, 128, 255}},
        // RLE: rows counts (2 channels x 1 row), then 0x01 a b (literal 2) and 0xFF v (repeat 2).
        {"grey RLE", {1, 2, 1, 8, 1, 1, {{0, 3, 1, 5, 6}}}, {5, 5, 5, 255}, {6, 6, 6, 255}},
        {"RGB RLE with a repeat run", {3, 2, 1, 8, 3, 1, {{0, 2, 0, 2, 0, 2}, {0xFF, 9}, {0xFF, 8}, {0x01, 1, 2}}},
         {9, 8, 1, 255}, {9, 8, 2, 255}},
    };
    for (const Case& c : cases) {
        Slot slot;
        ASSERT_EQ(LoadBytes(MakePsd(c.spec), ".psd", slot), fmt::kOk) << c.what;
        EXPECT_EQ(At(slot.get(), 0, 0), c.first) << c.what;
        EXPECT_EQ(At(slot.get(), slot->width - 1, 0), c.last) << c.what;
    }
}

TEST(Psd, RefusalsAndDamage) {
    PsdSpec good{3, 2, 2, 8, 3, 0, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}};
    // The size case declares 30000 * 30000 * 3 samples, 2.7 billion, in a file of 43 bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        FileFormatResult rc;
    } cases[] = {
        {"not a PSD", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, fmt::kUnsupported},
        {"empty", {}, fmt::kUnsupported},
        {"compression 2", MakePsd({3, 2, 2, 8, 3, 2, {}}), fmt::kUnsupported},
        {"bitmap mode", MakePsd({1, 2, 2, 8, 0, 0, {}}), fmt::kUnsupported},
        {"depth 32", MakePsd({3, 2, 2, 32, 3, 0, {}}), fmt::kUnsupported},
        {"17 channels", MakePsd({17, 2, 2, 8, 3, 0, {}}), fmt::kUnsupported},
        {"huge size in a tiny file", MakePsd({3, 30000, 30000, 8, 3, 1, {}}), fmt::kUnsupported},
    };
    for (auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.bytes, ".psd", slot), c.rc) << c.what;
    }
    // A file that is not a PSD leaves a surface already in the slot alone.
    Slot held;
    held.s = new CSurfaceData(3, 3, 4);
    CSurfaceData* before = held.s;
    EXPECT_EQ(LoadBytes({'n', 'o', 'p', 'e'}, ".psd", held), fmt::kUnsupported);
    EXPECT_EQ(held.s, before);
    // A truncated file keeps what it has; the rest reads as zero samples.
    auto bytes = MakePsd(good);
    // Of the 12 sample bytes 1 to 6 remain: red is complete, green has its first two samples and
    // blue has none. So the first pixel is 1, 5, 0 and the last 4, 0, 0, and the load still
    // reports success.
    bytes.resize(bytes.size() - 6);
    Slot cut;
    ASSERT_EQ(LoadBytes(bytes, ".psd", cut), fmt::kOk);
    EXPECT_EQ(At(cut.get(), 0, 0), (Rgba{1, 5, 0, 255}));
    EXPECT_EQ(At(cut.get(), 1, 0), (Rgba{2, 6, 0, 255}));
    EXPECT_EQ(At(cut.get(), 1, 1), (Rgba{4, 0, 0, 255}));
    // Every cut of an RLE file ends cleanly.
    const auto rle = MakePsd({3, 2, 1, 8, 3, 1, {{0, 2, 0, 2, 0, 2}, {0xFF, 9}, {0xFF, 8}, {0x01, 1, 2}}});
    // The status is not checked, as a shortened PSD may load; the loop requires each cut, from the
    // empty file on, to return without a crash.
    for (size_t n = 0; n < rle.size(); ++n) {
        Slot s;
        LoadBytes(std::vector<uint8_t>(rle.begin(), rle.begin() + n), ".psd", s);
    }
}

// ---- IFF -------------------------------------------------------------------

namespace {

struct Chunk {
    std::string id;
    std::vector<uint8_t> data;
};

// A chunk of odd length is followed by a zero byte that its own length leaves out but the FORM
// size includes: a map of 7 colours declares 21 bytes and takes 22. The FORM size counts the type
// and the chunks, not its own 8-byte head, and sizeAdjust falsifies it for the damage cases.
std::vector<uint8_t> MakeIff(const char* type, const std::vector<Chunk>& chunks, int sizeAdjust = 0) {
    std::vector<uint8_t> body(type, type + 4);
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        Be32(body, uint32_t(c.data.size()));
        body.insert(body.end(), c.data.begin(), c.data.end());
        if (c.data.size() & 1) body.push_back(0);
    }
    std::vector<uint8_t> v = {'F', 'O', 'R', 'M'};
    Be32(v, uint32_t(int(body.size()) + sizeAdjust));
    v.insert(v.end(), body.begin(), body.end());
    return v;
}

// Builds the 20-byte bitmap header with no offset and no mask. Compression 0 is raw and 1 is
// ByteRun1; the page size repeats the picture size.
std::vector<uint8_t> Bmhd(int w, int h, int planes, int compression) {
    std::vector<uint8_t> v;
    Be16(v, uint32_t(w));
    Be16(v, uint32_t(h));
    Be32(v, 0);
    v.push_back(uint8_t(planes));
    v.push_back(0);
    v.push_back(uint8_t(compression));
    v.push_back(0);
    Be16(v, 0);
    v.push_back(10);
    v.push_back(11);
    Be16(v, uint32_t(w));
    Be16(v, uint32_t(h));
    return v;
}

}  // namespace

TEST(Iff, NetpbmFilesLoadWithThePpmColours) {
    if (!fmttest::HasTool("ppmtoilbm")) GTEST_SKIP() << "netpbm missing";
    // At most 32 colours: 7 x 4 pixels of the pattern.
    const std::string ppm = WritePpm(7, 4, "s.ppm");
    // The flags combine palette and 24-bit files, each compressed and raw. Few enough colours fit
    // a palette exactly, so the pixels can be compared without tolerance.
    for (const char* flags : {"", "-24force", "-nocompress", "-24force -nocompress"}) {
        const std::string iff = TempPath("s.iff");
        ASSERT_EQ(std::system(("ppmtoilbm " + std::string(flags) + " '" + ppm + "' > '" + iff + "' 2>/dev/null").c_str()),
                  0);
        CFileFormat reg;
        Slot slot;
        ASSERT_EQ(reg.Load(slot.in(), iff), fmt::kOk) << flags;
        ExpectPattern(slot.get(), 7, 4);
    }
}

TEST(Iff, PlanesPaletteAndRuns) {
    // 16 pixels, 5 planes: pixel x has index x (planes 0..3 carry its bits), plane 4 is set
    // everywhere, so the indices are 16 ... 31 of a 32-entry map.
    std::vector<uint8_t> cmap;
    for (int i = 0; i < 32; ++i) cmap.insert(cmap.end(), {uint8_t(i * 8), uint8_t(255 - i), uint8_t(i)});
    std::vector<uint8_t> row;
    for (int p = 0; p < 4; ++p) {
        // The leftmost pixel is the top bit of the word. Plane 0 is set for odd x and becomes
        // 0x5555, plane 3 for x from 8 on and becomes 0x00FF. Plane 4 adds 16 to each index, so x
        // = 1 shows map entry 17: 136, 238, 17.
        uint16_t bits = 0;
        for (int x = 0; x < 16; ++x)
            if (x & (1 << p)) bits |= uint16_t(0x8000 >> x);
        Be16(row, bits);
    }
    Be16(row, 0xFFFF);
    Slot slot;
    ASSERT_EQ(LoadBytes(MakeIff("ILBM", {{"BMHD", Bmhd(16, 1, 5, 0)}, {"CMAP", cmap}, {"BODY", row}}), ".iff", slot),
              fmt::kOk);
    for (int x = 0; x < 16; ++x) {
        const int i = 16 + x;
        EXPECT_EQ(At(slot.get(), x, 0), (Rgba{i * 8, 255 - i, i, 255})) << x;
    }

    // ByteRun1 runs of 128: a repeat (-127) and a literal (127) over one 8-plane row of 128 pixels
    // (plane rows of 16 bytes, 128 bytes a row); 7 colours in the map (odd CMAP length).
    std::vector<uint8_t> body = {uint8_t(-127), 0xFF};  // 128 x 0xFF: every plane bit set
    // A control byte n from 0 to 127 copies the next n + 1 bytes, so 127 takes the 128 zeros
    // below. The repeat before it yields 1 + 127 = 128 bytes; each run fills exactly one row.
    body.push_back(127);
    for (int i = 0; i < 128; ++i) body.push_back(0x00);
    std::vector<uint8_t> seven;
    for (int i = 0; i < 7; ++i) seven.insert(seven.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    Slot runs;
    // The colour map stands before the header here, so the reader must accept these two in either
    // order. It must also skip the pad byte after the 21 map bytes to find the next chunk.
    ASSERT_EQ(LoadBytes(MakeIff("ILBM", {{"CMAP", seven}, {"BMHD", Bmhd(128, 2, 8, 1)}, {"BODY", body}}), ".iff",
                        runs),
              fmt::kOk);
    EXPECT_EQ(At(runs.get(), 5, 0), (Rgba{0, 0, 0, 255}));  // index 255: past the map, black
    // The second row has index 0, and map entry 0 is black itself.
    EXPECT_EQ(At(runs.get(), 127, 1), (Rgba{0, 0, 0, 255}));

    // A chunky body with a palette.
    Slot chunky;
    // In this form each byte is a whole index, not a plane. The fourth byte only pads the 3-pixel
    // row to an even length.
    ASSERT_EQ(LoadBytes(MakeIff("PBM ", {{"BMHD", Bmhd(3, 1, 8, 0)}, {"CMAP", seven}, {"BODY", {6, 1, 2, 0}}}),
                        ".iff", chunky),
              fmt::kOk);
    EXPECT_EQ(At(chunky.get(), 0, 0), (Rgba{6, 6, 6, 255}));
    EXPECT_EQ(At(chunky.get(), 2, 0), (Rgba{2, 2, 2, 255}));
}

TEST(Iff, RefusalsAndDamage) {
    const auto good = MakeIff("ILBM", {{"BMHD", Bmhd(16, 2, 1, 0)}, {"BODY", {0xF0, 0x0F, 0xAA, 0x55}}});
    // A file that is not a FORM of a known type is kUnsupported; once the type is accepted, the
    // failures are kReadFailed. A FORM size 1000 too large is tolerated because the chunks
    // themselves are complete. With -7 the size is 44 - 7 = 37, which ends inside the BODY chunk's
    // head at offsets 32 to 39, so no body can be read.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        FileFormatResult rc;
    } cases[] = {
        {"not FORM", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}, fmt::kUnsupported},
        {"other form type", MakeIff("8SVX", {}), fmt::kUnsupported},
        {"16 planes", MakeIff("ILBM", {{"BMHD", Bmhd(4, 4, 16, 0)}}), fmt::kReadFailed},
        {"body before header", MakeIff("ILBM", {{"BODY", {1, 2}}, {"BMHD", Bmhd(4, 4, 1, 0)}}), fmt::kReadFailed},
        {"no body", MakeIff("ILBM", {{"BMHD", Bmhd(4, 4, 1, 0)}}), fmt::kReadFailed},
        {"huge size in a tiny file", MakeIff("ILBM", {{"BMHD", Bmhd(65535, 65535, 24, 1)}, {"BODY", {0}}}),
         fmt::kReadFailed},
        {"no planes (found by fuzzing)", MakeIff("ILBM", {{"BMHD", Bmhd(15, 3, 0, 1)}, {"BODY", {1, 2}}}), fmt::kOk},
        {"FORM size beyond the file", MakeIff("ILBM", {{"BMHD", Bmhd(16, 2, 1, 0)}, {"BODY", {1, 2, 3, 4}}}, 1000),
         fmt::kOk},
        {"FORM size short of the chunks", MakeIff("ILBM", {{"BMHD", Bmhd(16, 2, 1, 0)}, {"BODY", {1, 2, 3, 4}}}, -7),
         fmt::kReadFailed},
    };
    for (auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.bytes, ".iff", slot), c.rc) << c.what;
    }
    Slot slot;
    ASSERT_EQ(LoadBytes(good, ".iff", slot), fmt::kOk);
    EXPECT_EQ(At(slot.get(), 0, 0), (Rgba{255, 255, 255, 255}));  // no map: index 1 of 1 plane is white
    EXPECT_EQ(At(slot.get(), 4, 0), (Rgba{0, 0, 0, 255}));
    // Every cut ends in a status; a cut inside the body keeps its rows but fails.
    for (size_t n = 0; n < good.size(); ++n) {
        Slot s;
        EXPECT_NE(LoadBytes(std::vector<uint8_t>(good.begin(), good.begin() + n), ".iff", s), fmt::kOk) << n;
    }
}

// Hold-and-modify pictures of six and eight planes decode as netpbm's own reader shows them.
TEST(Iff, HoldAndModifyMatchesNetpbm) {
    if (!fmttest::HasTool("ppmtoilbm") || !fmttest::HasTool("ilbmtoppm") || !fmttest::HasTool("convert"))
        GTEST_SKIP() << "netpbm or ImageMagick missing";
    const std::string ppm = TempPath("ham.ppm");
    // A width of 37 is no multiple of 16, so each plane row carries padding bits that must not
    // appear as pixels.
    fmttest::Run("convert -size 37x11 gradient:orange-teal -swirl 150 -depth 8 'PPM:" + ppm + "'");
    for (const char* flags : {"-ham6 -hamforce", "-ham8 -hamforce", "-ham6 -hamforce -nocompress"}) {
        const std::string iff = TempPath("ham.iff"), back = TempPath("ham_back.ppm");
        ASSERT_EQ(std::system(("ppmtoilbm " + std::string(flags) + " '" + ppm + "' > '" + iff + "' 2>/dev/null").c_str()),
                  0);
        // Hold-and-modify loses colour, so the loaded picture is compared with netpbm's decoding
        // of the same file and not with the PPM it was made from.
        ASSERT_EQ(std::system(("ilbmtoppm '" + iff + "' > '" + back + "' 2>/dev/null").c_str()), 0);
        CFileFormat reg;
        Slot slot;
        ASSERT_EQ(reg.Load(slot.in(), iff), fmt::kOk) << flags;
        fmttest::ExpectLikeMagick(slot.get(), back, flags);
    }
}
