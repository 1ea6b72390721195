/*
 * Checks TGA reading and writing, first against files built byte by byte and then against
 * ImageMagick. Tga puts header, image id, colour map and pixel data together, and LoadBytes passes
 * the result through a temporary file to the loader. The hand-made cases cover pixel order,
 * run-length packets, colour maps and damaged input. The ImageMagick comparisons are skipped when
 * its convert tool is absent.
 */
#include <gtest/gtest.h>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatIO.h"
#include "tests/imaging/formats/FormatTestLoad.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// Writes the fixed 18-byte header followed by id, map and data, without checking that they agree,
// so a test can describe a broken file. The id length is stored in one byte and so must stay below
// 256.
std::vector<uint8_t> Tga(int type, int w, int h, int bits, int descriptor, const std::vector<uint8_t>& data,
                         const std::vector<uint8_t>& id = {}, const std::vector<uint8_t>& map = {}, int mapBits = 0) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(id.size()), static_cast<uint8_t>(map.empty() ? 0 : 1),
                                static_cast<uint8_t>(type)};
    fmt::PutLe16(out, 0);
    // Counts map entries, not bytes: six bytes at 24 bits make two entries. Testing mapBits first
    // avoids dividing by zero when there is no map.
    fmt::PutLe16(out, static_cast<uint32_t>(mapBits ? map.size() / static_cast<size_t>((mapBits + 7) / 8) : 0));
    out.push_back(static_cast<uint8_t>(mapBits));
    // One 32-bit zero covers both 16-bit origin fields.
    fmt::PutLe32(out, 0);
    fmt::PutLe16(out, static_cast<uint32_t>(w));
    fmt::PutLe16(out, static_cast<uint32_t>(h));
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(static_cast<uint8_t>(descriptor));
    out.insert(out.end(), id.begin(), id.end());
    out.insert(out.end(), map.begin(), map.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

FileFormatResult LoadBytes(const std::vector<uint8_t>& bytes, Slot& slot) {
    const std::string path = TempPath("x.tga");
    fmttest::WriteBytes(path, bytes);
    return fmttest::LoadPath(path, slot.in());
}

}  // namespace

TEST(TgaRead, HandMadeFiles) {
    // TGA stores blue first, so the file bytes 1, 2, 3 are expected as red 3, green 2, blue 1.
    const Rgba a{3, 2, 1, 255}, b{6, 5, 4, 255}, c{9, 8, 7, 255};
    // In the descriptor, 0x20 means top row first and 0x10 right to left. A packet byte with its
    // high bit set is a run, and its low seven bits plus one give the length: 0x84 repeats one
    // pixel five times, while 0x02 is followed by three separate pixels.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int w, h;
        // For 16-bit data each 5-bit channel of 31 becomes 31 x 8 = 248, and alpha is opaque
        // although the top bit is clear. In the colour map case, index 5 lies past the two entries
        // and is expected to give the last one.
        std::vector<Rgba> want;  // from the top row
    } cases[] = {
        // Run of 5 starting 2 pixels before the end of the (bottom) row carries on into the next.
        {"run across rows", Tga(10, 3, 2, 24, 0x20, {0x00, 1, 2, 3, 0x84, 4, 5, 6}), 3, 2, {a, b, b, b, b, b}},
        {"raw across rows", Tga(10, 2, 2, 24, 0x20, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x80, 1, 2, 3}), 2, 2, {a, b, c, a}},
        {"bottom-up", Tga(2, 1, 2, 24, 0, {1, 2, 3, 4, 5, 6}), 1, 2, {b, a}},
        {"right-to-left", Tga(2, 2, 1, 24, 0x30, {1, 2, 3, 4, 5, 6}), 2, 1, {b, a}},
        {"16-bit", Tga(2, 1, 1, 16, 0, {0xFF, 0x7F}), 1, 1, {{248, 248, 248, 255}}},
        {"32-bit alpha", Tga(2, 1, 1, 32, 0x28, {1, 2, 3, 77}), 1, 1, {{3, 2, 1, 77}}},
        {"grey", Tga(3, 1, 1, 8, 0, {90}), 1, 1, {{90, 90, 90, 255}}},
        {"image id", Tga(2, 1, 1, 24, 0, {1, 2, 3}, std::vector<uint8_t>(20, 'i')), 1, 1, {a}},
        {"colour map", Tga(1, 2, 1, 8, 0x20, {1, 5}, {}, {1, 2, 3, 4, 5, 6}, 24), 2, 1, {b, b}},
        {"colour map rle", Tga(9, 2, 1, 8, 0x20, {0x81, 0}, {}, {1, 2, 3, 4, 5, 6}, 24), 2, 1, {a, a}},
    };
    for (const auto& t : cases) {
        Slot slot;
        // Fatal, because the lines below dereference the slot.
        ASSERT_EQ(LoadBytes(t.file, slot), fmt::kOk) << t.name;
        ASSERT_EQ(slot->width, t.w) << t.name;
        ASSERT_EQ(slot->height, t.h) << t.name;
        for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x)
                EXPECT_EQ(At(slot.get(), x, y), t.want[static_cast<size_t>(y * t.w + x)]) << t.name << " " << x << "," << y;
    }
}

TEST(TgaRead, RefusedAndDamaged) {
    // Unsupported types give 0 and truncated data gives kReadFailed. In "rle cut" a run of six
    // pixels is followed by a packet announcing six more with one byte behind it; in "map cut" 21
    // bytes leave the header and one of two map entries.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        FileFormatResult rc;
    } cases[] = {
        {"type 32", Tga(32, 1, 1, 24, 0, {1, 2, 3}), 0},
        {"type 0", Tga(0, 1, 1, 24, 0, {1, 2, 3}), 0},
        {"short header", {0, 0, 2, 0}, fmt::kReadFailed},
        {"raw cut", Tga(2, 4, 4, 24, 0, {1, 2, 3}), fmt::kReadFailed},
        {"rle cut", Tga(10, 4, 4, 24, 0, {0x85, 1, 2, 3, 0x05, 1}), fmt::kReadFailed},
        {"map cut", [] { auto f = Tga(1, 1, 1, 8, 0, {}, {}, {1, 2, 3, 4, 5, 6}, 24); f.resize(21); return f; }(),
         fmt::kReadFailed},
        {"zero width", Tga(2, 0, 1, 24, 0, {}), fmt::kReadFailed},
    };
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.file, slot), c.rc) << c.name;
    }
}

TEST(TgaWrite, LayoutAndImageMagick) {
    auto s = fmttest::Pattern(2, 2, true);
    CSurfaceData* p = s.get();
    const std::string path = TempPath("w.tga");
    CFileFormat reg;
    ASSERT_EQ(reg.Save(&p, path), fmt::kOk);
    const auto bytes = fmttest::ReadBytes(path);
    // Header plus 2 x 2 x 4 bytes: the writer adds no id, no footer and no compression.
    ASSERT_EQ(bytes.size(), 18u + 16);
    // The first stored pixel is the left one of the bottom row, with its four bytes in the same
    // order as in the surface.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 22),
              std::vector<uint8_t>(s->PixelPtr(0, 1), s->PixelPtr(0, 1) + 4));
    Slot back;
    ASSERT_EQ(reg.Load(back.in(), path), fmt::kOk);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(back.get(), x, y), At(s.get(), x, y));
    // Placed after the checks that need no tool, so those run on every machine.
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    fmttest::ExpectLikeMagick(s.get(), path, "ImageMagick", 0, true);
}

TEST(TgaRead, FilesMadeByImageMagick) {
    if (!fmttest::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string src = TempPath("src.ppm");
    fmttest::Run("convert -size 21x9 gradient:navy-gold -swirl 90 -depth 8 '" + src + "'");
    const struct {
        const char* name;
        const char* args;
    } cases[] = {{"raw.tga", "-compress None"},
                 {"rle.tga", "-compress RLE"},
                 {"top.tga", "-orient TopLeft"},
                 {"alpha.tga", "-alpha set -channel A -evaluate set 60% +channel -compress RLE"}};
    for (const auto& c : cases) {
        const std::string path = TempPath(c.name);
        fmttest::Run("convert '" + src + "' " + c.args + " '" + path + "'");
        Slot slot;
        ASSERT_EQ(fmttest::LoadPath(path, slot.in()), fmt::kOk) << c.name;
        // The reference is ImageMagick's reading of the same file, not of the source, because the
        // alpha case changes the picture.
        fmttest::ExpectLikeMagick(slot.get(), path, c.name, 0, true);
    }
}
