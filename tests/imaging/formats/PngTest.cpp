/*
 * Checks PNG reading and writing against fixtures assembled byte by byte and, where it is
 * installed, against ImageMagick's reading of the same files. MakePng joins chunks into a whole
 * file, LoadBytes puts it on disk and loads it through CFileFormat into a Slot, and the tests
 * compare pixels, resolution or the status code. Two tests call CFormat_PNG directly to read from
 * a stream. The writer tests save a surface, load it back and compare it with the source.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatPNG.h"
#include "platform/TestDoubles.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// Appends one chunk: big-endian length, type, data, checksum. The length counts the data alone,
// while the checksum covers type and data, which is why both are gathered in body first. An IHDR
// of 13 bytes starts with 00 00 00 0D.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(crc >> s));
}

std::vector<uint8_t> Be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

// A PNG made byte by byte: rows are the raw scanlines without filter bytes.
std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, int depth, int colourType,
                             const std::vector<std::vector<uint8_t>>& rows,
                             const std::vector<std::pair<std::string, std::vector<uint8_t>>>& extra = {}) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr = Be32(w);
    auto hb = Be32(h);
    ihdr.insert(ihdr.end(), hb.begin(), hb.end());
    // The three zeros are compression method, filter method and interlace, so files made here are
    // never interlaced.
    ihdr.insert(ihdr.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colourType), 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    // Extra chunks go between IHDR and IDAT in the caller's order. PLTE, tRNS and pHYs must all
    // precede the image data, and PLTE must come before tRNS.
    for (const auto& [type, data] : extra) Chunk(out, type.c_str(), data);
    std::vector<uint8_t> raw;
    // The rows are not checked against w and h, and some tests rely on that to declare far more
    // pixels than they supply. The 0 before each row is the filter type for unfiltered data.
    for (const auto& r : rows) {
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    // compressBound gives the worst-case size; compress then replaces len with the real one, and
    // the resize drops the unused tail so that it does not end up in the IDAT chunk.
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(len);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> Phys(uint32_t x, uint32_t y, uint8_t unit) {
    auto v = Be32(x);
    auto b = Be32(y);
    v.insert(v.end(), b.begin(), b.end());
    v.push_back(unit);
    return v;
}

FileFormatResult LoadBytes(const std::vector<uint8_t>& bytes, Slot& slot, const char* name = "x.png") {
    const std::string path = TempPath(name);
    fmttest::WriteBytes(path, bytes);
    CFileFormat reg;
    return reg.Load(slot.in(), path);
}

}  // namespace

TEST(PngRead, ResolutionFromPhys) {
    // Unit 1 means pixels per metre: 11811 * 0.0254 is 299.9994, and the expected value lies one
    // half above that. With unit 0 the two numbers are taken as they stand, even 1 by 1, and
    // without a pHYs chunk the result is 96.
    const struct {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> extra;
        float x, y;
    } cases[] = {
        {{{"pHYs", Phys(11811, 11811, 1)}}, 300.4994f, 300.4994f},
        {{{"pHYs", Phys(1, 1, 0)}}, 1, 1},
        {{{"pHYs", Phys(300, 150, 0)}}, 300, 150},
        {{}, 96, 96},
    };
    for (const auto& c : cases) {
        Slot slot;
        ASSERT_EQ(LoadBytes(MakePng(1, 1, 8, 2, {{1, 2, 3}}, c.extra), slot), fmt::kOk);
        EXPECT_NEAR(slot->dpiX, c.x, 1e-3);
        EXPECT_NEAR(slot->dpiY, c.y, 1e-3);
    }
}

TEST(PngRead, ColourTypesAndDepths) {
    const std::vector<uint8_t> plte = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // Low-depth samples are packed from the top bit down. 0xA0 is 1010 0000, so its first three
    // pixels are 1, 0, 1, or 255, 0, 255. 0x1F holds the 4-bit indices 1 and 15; 15 is past the
    // three palette entries and takes the last one. For 16-bit samples the expected value is the
    // high byte, so 0x1234 gives 0x12.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<Rgba> want;
    } cases[] = {
        // Low-depth grey is scaled to 0-255.
        {"grey1", MakePng(3, 1, 1, 0, {{0xA0}}), {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"grey8", MakePng(2, 1, 8, 0, {{0, 200}}), {{0, 0, 0, 255}, {200, 200, 200, 255}}},
        {"rgb16", MakePng(1, 1, 16, 2, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}), {{0x12, 0x56, 0x9A, 255}}},
        {"rgba16", MakePng(1, 1, 16, 6, {{1, 0, 2, 0, 3, 0, 4, 0}}), {{1, 2, 3, 4}}},
        {"rgba8", MakePng(2, 1, 8, 6, {{1, 2, 3, 0, 5, 6, 7, 128}}), {{1, 2, 3, 0}, {5, 6, 7, 128}}},
        {"greyalpha", MakePng(2, 1, 8, 4, {{90, 10, 180, 255}}), {{90, 90, 90, 10}, {180, 180, 180, 255}}},
        // Index 7 lies past a 3-entry palette: the last entry is taken.
        {"palette",
         MakePng(3, 1, 8, 3, {{0, 2, 7}}, {{"PLTE", plte}}),
         {{10, 20, 30, 255}, {70, 80, 90, 255}, {70, 80, 90, 255}}},
        {"palette4",
         MakePng(2, 1, 4, 3, {{0x1F}}, {{"PLTE", plte}}),
         {{40, 50, 60, 255}, {70, 80, 90, 255}}},
    };
    for (const auto& c : cases) {
        Slot slot;
        ASSERT_EQ(LoadBytes(c.file, slot), fmt::kOk) << c.name;
        ASSERT_EQ(slot->width, static_cast<int>(c.want.size())) << c.name;
        for (size_t x = 0; x < c.want.size(); ++x) EXPECT_EQ(At(slot.get(), static_cast<int>(x), 0), c.want[x]) << c.name;
    }
}

TEST(PngRead, DamagedFilesFail) {
    auto good = MakePng(2, 2, 8, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    auto badCrc = good;
    // The signature takes 8 bytes, then come 4 of length, 4 of type and 13 of data, so the
    // checksum occupies bytes 29 to 32. The data stays intact and the mismatch alone must fail the
    // load.
    badCrc[29] ^= 0x01;  // last byte of the IHDR checksum
    auto badIdat = good;
    // The closing IEND chunk is 12 bytes and the IDAT checksum 4, so size - 20 falls on the first
    // of the last four data bytes, the zlib stream's own checksum. The chunk checksum no longer
    // matches either.
    badIdat[good.size() - 20] ^= 0x40;
    auto badSig = good;
    badSig[1] = 'Q';
    // The 40-byte cut keeps the signature and IHDR, 33 bytes together, and ends within the length
    // and type fields of IDAT.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"crc", badCrc},
                 {"idat", badIdat},
                 {"signature", badSig},
                 {"empty", {}},
                 {"cut", std::vector<uint8_t>(good.begin(), good.begin() + 40)}};
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.bytes, slot), fmt::kDecodeFailed) << c.name;
    }
}

TEST(PngRead, HugeDeclaredSizeIsRefusedBeforeAllocating) {
    Slot slot;
    // The header asks for 100000 * 100000 * 4 bytes, 40 billion, while the file holds a single
    // pixel. The test leaves the exact error code open but requires that no surface was made.
    const FileFormatResult rc = LoadBytes(MakePng(100000, 100000, 8, 6, {{0, 0, 0, 0}}), slot);
    EXPECT_NE(rc, fmt::kOk);
    EXPECT_EQ(slot.get(), nullptr);
}

TEST(PngRead, MatchesImageMagickForInterlacedAndPaletteFiles) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string base = TempPath("src.ppm");
    fmttest::Run("convert -size 23x17 gradient:red-blue -swirl 90 -depth 8 '" + base + "'");
    const struct {
        const char* name;
        const char* args;
    } cases[] = {{"inter.png", "-interlace PNG"}, {"pal.png", "-colors 12 PNG8:"}, {"grey16.png", "-colorspace Gray -depth 16"}};
    for (const auto& c : cases) {
        const std::string out = TempPath(c.name);
        std::string args = c.args;
        std::string prefix;
        // The PNG8: prefix has to be attached to the output name to select the format, so it is
        // taken out of the arguments and put in front of the path.
        if (args.find("PNG8:") != std::string::npos) {
            prefix = "PNG8:";
            args = "-colors 12";
        }
        fmttest::Run("convert '" + base + "' " + args + " '" + prefix + out + "'");
        Slot slot;
        CFileFormat reg;
        ASSERT_EQ(reg.Load(slot.in(), out), fmt::kOk) << c.name;
        int w = 0, h = 0;
        const bool sixteen = std::string(c.name) == "grey16.png";
        const auto want = fmttest::MagickPixels(out, &w, &h, sixteen ? 16 : 8);
        ASSERT_EQ(w, slot->width);
        ASSERT_EQ(h, slot->height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba p = At(slot.get(), x, y);
                ASSERT_EQ(p, want[static_cast<size_t>(y * w + x)]) << c.name << " " << x << "," << y;
            }
    }
}

TEST(PngWrite, AlphaAndResolutionSurviveImageMagick) {
    CSurfaceData s(4, 2, 4);
    // Alpha 0 matters most here: the pixel at 0,0 keeps its colour 10, 100, 200 although it is
    // invisible, so a writer that multiplied colour by alpha or cleared hidden pixels would fail.
    const uint8_t alphas[4] = {0, 1, 128, 255};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = s.PixelPtr(x, y);
            p[0] = static_cast<uint8_t>(10 + x);
            p[1] = static_cast<uint8_t>(100 + y);
            p[2] = static_cast<uint8_t>(200 + x * y);
            p[3] = alphas[x];
        }
    // 300 dpi is 11811.02 pixels per metre, stored as the whole number 11811, so the value read
    // back differs slightly from the one set.
    s.SetDpi(300, 300);
    CSurfaceData* src = &s;
    const std::string path = TempPath("alpha.png");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&src, path), fmt::kOk);

    Slot back;
    ASSERT_EQ(reg.Load(back.in(), path), fmt::kOk);
    EXPECT_NEAR(back->dpiX, 300.4994, 1e-3);  // 11811 pixels per metre
    EXPECT_NEAR(back->dpiY, 300.4994, 1e-3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(back.get(), x, y), At(&s, x, y));

    // The round trip has been checked by now; a skip here leaves out just the comparison with
    // ImageMagick.
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    int w = 0, h = 0;
    const auto px = fmttest::MagickPixels(path, &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px[static_cast<size_t>(y * 4 + x)], At(&s, x, y)) << x << "," << y;
}

TEST(PngStream, ReadsFromOffsetAndStopsAfterTheData) {
    const auto png = MakePng(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}});
    std::vector<uint8_t> file(50, 0xEE);
    file.insert(file.end(), png.begin(), png.end());
    file.insert(file.end(), {9, 9, 9, 9});
    const std::string path = TempPath("embedded.bin");
    fmttest::WriteBytes(path, file);
    std::ifstream in(path, std::ios::binary);
    CFormat_PNG codec;
    Slot slot;
    ASSERT_EQ(codec.LoadFromStream(slot.in(), in, 50, 0), fmt::kOk);
    // The reader must stop right behind IEND, at 50 + png.size(), and leave the four trailing
    // bytes unread so that a caller can go on from there. The size argument of 0 does not mean an
    // empty range.
    EXPECT_EQ(static_cast<size_t>(in.tellg()), 50 + png.size());
    EXPECT_EQ(At(slot.get(), 1, 0), (Rgba{4, 5, 6, 255}));

    Slot bad;
    std::string small(file.begin() + 50, file.begin() + 90);
    std::istringstream truncated(small);
    EXPECT_EQ(codec.LoadFromStream(bad.in(), truncated, 0, 0), fmt::kDecodeFailed);
}

// Low-bit grey and the three kinds of transparency chunk, judged by ImageMagick.
TEST(PngRead, LowBitGreyAndTransparencyMatchImageMagick) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::vector<uint8_t> plte = {10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 100, 0};
    // A grey or RGB key is compared with the sample as stored, before scaling: in grey4-key the
    // nibbles are 3, 15, 0, 3 and the key 3 makes the first and last pixels transparent. In
    // rgb-key the colour 1, 2, 4 stays opaque because all three channels must match. palette-alpha
    // gives two alphas for four entries; the others are opaque. Nine pixels at one bit need a
    // second byte per row.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"grey1", MakePng(9, 2, 1, 0, {{0xA5, 0x80}, {0x3C, 0x00}})},
        {"grey2", MakePng(5, 2, 2, 0, {{0x1B, 0xC0}, {0xE4, 0x40}})},
        {"grey4", MakePng(3, 2, 4, 0, {{0x0F, 0x70}, {0x95, 0xA0}})},
        {"grey-key", MakePng(3, 1, 8, 0, {{7, 90, 7}}, {{"tRNS", {0, 7}}})},
        {"grey4-key", MakePng(4, 1, 4, 0, {{0x3F, 0x03}}, {{"tRNS", {0, 3}}})},
        {"rgb-key", MakePng(2, 2, 8, 2, {{1, 2, 3, 9, 9, 9}, {1, 2, 3, 1, 2, 4}}, {{"tRNS", {0, 1, 0, 2, 0, 3}}})},
        {"palette-alpha", MakePng(4, 1, 8, 3, {{0, 1, 2, 3}}, {{"PLTE", plte}, {"tRNS", {0, 128}}})},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(std::string(c.name) + ".png");
        fmttest::WriteBytes(path, c.file);
        Slot slot;
        CFileFormat reg;
        ASSERT_EQ(reg.Load(slot.in(), path), fmt::kOk) << c.name;
        int w = 0, h = 0;
        const auto want = fmttest::MagickPixels(path, &w, &h);
        ASSERT_EQ(w, slot->width) << c.name;
        ASSERT_EQ(h, slot->height) << c.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(At(slot.get(), x, y), want[static_cast<size_t>(y * w + x)]) << c.name << " " << x << "," << y;
    }
}

// A chunk that declares more bytes than the file holds is refused before any
// buffer is made for it, from a file and from a stream alike.
TEST(PngRead, ChunkLongerThanTheFileIsRefused) {
    auto file = MakePng(2, 1, 8, 0, {{1, 2}}, {{"tEXt", {'a', 0, 'b'}}});
    const size_t text = 8 + 25;  // the text chunk's length field
    // Changing the top byte turns the length 3 into 0x70000003, about 1.9 billion. That is still
    // below the format's limit of 2^31 - 1, so it has to be refused by comparison with the file
    // size.
    file[text] = 0x70;
    Slot slot;
    EXPECT_EQ(LoadBytes(file, slot), fmt::kDecodeFailed);
    std::istringstream in(std::string(file.begin(), file.end()));
    CFormat_PNG png;
    Slot fromStream;
    EXPECT_EQ(png.LoadFromStream(fromStream.in(), in, 0, static_cast<uint32_t>(file.size())), fmt::kDecodeFailed);
    // Image data too short for the declared rows, even at deflate's best rate.
    Slot big;
    // The rows need 16000 * (1 + 3 * 16000) bytes, about 768 million. Deflate shrinks data at most
    // about 1032 times, so at least some 744,000 bytes of IDAT would be required, and this file
    // has a handful.
    EXPECT_EQ(LoadBytes(MakePng(16000, 16000, 8, 2, {{0, 0, 0}}), big), fmt::kDecodeFailed);
    EXPECT_EQ(big.get(), nullptr);
}

// The writer deflates bands of rows apart and joins them into one stream: a
// single row, several bands, rows wider than a band and a tall narrow picture
// read back unchanged, ImageMagick reads the same pixels, and the file does not
// depend on the thread count.
TEST(PngWrite, BandedStreamReadsBackAtOneAndFourThreads) {
    const struct {
        int w, h;
        bool alpha;
    } cases[] = {{1, 1, true}, {1001, 777, false}, {300001, 3, true}, {7, 2001, true}};
    for (const auto& c : cases) {
        const auto src = fmttest::Pattern(c.w, c.h, c.alpha);
        CSurfaceData* in = src.get();
        const std::string one = TempPath("bands1.png"), four = TempPath("bands4.png");
        CFileFormat reg;
        {
            // The thread count holds for the life of workers, so each save sits in a block of its
            // own.
            platform::fakes::ScopedWorkerThreads workers(1);
            ASSERT_EQ(reg.Save(&in, one), fmt::kOk) << c.w << "x" << c.h;
        }
        {
            platform::fakes::ScopedWorkerThreads workers(4);
            ASSERT_EQ(reg.Save(&in, four), fmt::kOk) << c.w << "x" << c.h;
        }
        EXPECT_EQ(fmttest::ReadBytes(one), fmttest::ReadBytes(four)) << c.w << "x" << c.h;
        Slot back;
        ASSERT_EQ(reg.Load(back.in(), four), fmt::kOk);
        ASSERT_EQ(back->width, c.w);
        ASSERT_EQ(back->height, c.h);
        for (int y = 0; y < c.h; ++y)
            ASSERT_EQ(std::memcmp(back->RowPtr(y), src->RowPtr(y), 4 * static_cast<size_t>(c.w)), 0)
                << c.w << "x" << c.h << " row " << y;
        if (fmttest::HasTool("convert") && c.w <= 10000)  // its policy refuses wider pictures
            fmttest::ExpectLikeMagick(src.get(), four, "banded PNG", 0, true);
    }
}

