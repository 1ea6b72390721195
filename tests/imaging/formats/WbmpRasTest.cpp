/*
 * Checks the WBMP and RAS readers by writing byte sequences to temporary files, loading them by
 * path and comparing result code, size and pixels with tables. The hand-made tables cover row
 * padding, byte order, colour maps, run lengths and inputs that must be refused. Two further tests
 * take their files from netpbm tools and compare with a reference picture; they skip themselves
 * when a tool is absent.
 */
#include <gtest/gtest.h>

#include "imaging/formats/FormatIO.h"
#include "imaging/formats/FormatWBMP.h"
#include "tests/imaging/formats/FormatTestLoad.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// Cases in a table share one file name, so the bytes are written afresh before each load; the
// picture goes to the slot.
FileFormatResult LoadBytes(const std::vector<uint8_t>& bytes, Slot& slot, const char* name) {
    const std::string path = TempPath(name);
    fmttest::WriteBytes(path, bytes);
    return fmttest::LoadPath(path, slot.in());
}

// Both length fields come from the vectors, so header and payload agree; a case that needs a wrong
// header patches the 32 header bytes afterwards. Rows in data must already carry their padding to
// an even byte count.
std::vector<uint8_t> Ras(uint32_t w, uint32_t h, uint32_t depth, uint32_t type, uint32_t mapType,
                         const std::vector<uint8_t>& map, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    // Each word goes out highest byte first, so the file begins 59 A6 6A 95.
    for (uint32_t v : {0x59A66A95u, w, h, depth, static_cast<uint32_t>(data.size()), type, mapType,
                       static_cast<uint32_t>(map.size())})
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    out.insert(out.end(), map.begin(), map.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

const Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

}  // namespace

// A set bit is white: 0xC0 gives two white and six black pixels, 0xBF gives white, black and six
// set bits that must not show.
TEST(WbmpRead, HandMadeFiles) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int w, h;
        std::vector<Rgba> want;
    } cases[] = {
        // Width 10: rows of two bytes, the last six bits ignored.
        {"width 10", {0, 0, 10, 1, 0xC0, 0xBF}, 10, 1,
         {kWhite, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kBlack}},
        // Fixed header 0x80: an extension field 0x70 with 7 identifier and 0 value bytes, ended by 0x00 + integer.
        {"extension header", {0, 0x80, 0xF0, 1, 2, 3, 4, 5, 6, 7, 0x00, 0x81, 0x00, 2, 1, 0x80}, 2, 1, {kWhite, kBlack}},
        {"multi-byte width", {0, 0, 0x81, 0x00, 1}, 128, 1, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = c.file;
        // Width bytes 0x81 0x00 mean 1 * 128 + 0, so the single row needs 16 bytes after the 5
        // header bytes. With no wanted pixels listed, just the size is checked.
        if (std::string(c.name) == "multi-byte width") file.resize(5 + 16, 0xFF);
        Slot slot;
        ASSERT_EQ(LoadBytes(file, slot, "x.wbmp"), fmt::kOk) << c.name;
        ASSERT_EQ(slot->width, c.w) << c.name;
        ASSERT_EQ(slot->height, c.h) << c.name;
        for (size_t x = 0; x < c.want.size(); ++x) EXPECT_EQ(At(slot.get(), static_cast<int>(x), 0), c.want[x]) << c.name << x;
    }
    // The top bit announces another byte and the low seven bits carry the value: 1 * 128 + 1 =
    // 129.
    const std::vector<uint8_t> mb = {0x81, 0x01};
    fmt::ByteReader r2(mb.data(), mb.size());
    uint32_t v = 0;
    ASSERT_TRUE(CFormat_WBMP::ReadMultiByteInt(r2, v));
    EXPECT_EQ(v, 129u);
}

// Values the reader cannot accept give kDecodeFailed, while running out of bytes gives
// kReadFailed. Width 8 with 4 rows needs 4 bytes and has one; in the endless integer every byte
// asks for another until the file ends.
TEST(WbmpRead, RefusedFiles) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        FileFormatResult rc;
    } cases[] = {
        {"type 1", {1, 0, 1, 1, 0}, fmt::kDecodeFailed},
        {"zero width", {0, 0, 0, 1, 0}, fmt::kDecodeFailed},
        {"rows cut", {0, 0, 8, 4, 0xFF}, fmt::kReadFailed},
        {"empty", {}, fmt::kReadFailed},
        {"endless integer", {0, 0, 0xFF, 0xFF, 0xFF}, fmt::kReadFailed},
    };
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.file, slot, "x.wbmp"), c.rc) << c.name;
    }
}

TEST(WbmpRead, FileMadeByNetpbm) {
    if (!fmttest::HasTool("pbmtowbmp") || !fmttest::HasTool("convert")) GTEST_SKIP() << "netpbm or ImageMagick missing";
    const std::string pbm = TempPath("src.pbm"), wbmp = TempPath("src.wbmp");
    // A width of 21 leaves three unused bits in the last of each row's three bytes.
    fmttest::Run("convert -size 21x9 gradient:black-white -swirl 90 -monochrome '" + pbm + "'");
    fmttest::Run("pbmtowbmp '" + pbm + "' > '" + wbmp + "'");
    Slot slot;
    ASSERT_EQ(fmttest::LoadPath(wbmp, slot.in()), fmt::kOk);
    fmttest::ExpectLikeMagick(slot.get(), pbm, "pbmtowbmp");
}

// The map is stored by channel: reds 10 and 20, greens 30 and 40, blues 50 and 60, so index 1 is
// {20, 40, 60}; index 9, past the two entries, must give that colour too. Type 1 stores 24-bit
// pixels blue first, type 3 red first, and the 32-bit pixel has alpha in front.
TEST(RasRead, HandMadeFiles) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        int w, h;
        std::vector<Rgba> want;
    } cases[] = {
        {"8-bit grey ramp", Ras(2, 1, 8, 1, 0, {}, {7, 200}), 2, 1, {{7, 7, 7, 255}, {200, 200, 200, 255}}},
        {"1-bit set bits black", Ras(3, 1, 1, 1, 0, {}, {0xA0, 0}), 3, 1, {kBlack, kWhite, kBlack}},
        {"8-bit map", Ras(2, 1, 8, 1, 1, {10, 20, 30, 40, 50, 60}, {1, 9}), 2, 1, {{20, 40, 60, 255}, {20, 40, 60, 255}}},
        // Odd rows of 3 bytes: one pad byte each.
        {"24-bit odd width", Ras(1, 2, 24, 1, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 1, 2, {{3, 2, 1, 255}, {6, 5, 4, 255}}},
        {"24-bit RGB order", Ras(1, 1, 24, 3, 0, {}, {1, 2, 3, 0}), 1, 1, {{1, 2, 3, 255}}},
        {"32-bit alpha", Ras(1, 1, 32, 1, 0, {}, {77, 1, 2, 3}), 1, 1, {{3, 2, 1, 77}}},
        // 0x80 0x00 is one 0x80; 0x80 0x04 0x33 five 0x33 running on into the next row.
        {"byte encoded", Ras(4, 2, 8, 2, 0, {}, {0x80, 0x00, 0x80, 0x04, 0x33, 9, 9}), 4, 2,
         {{128, 128, 128, 255}, {51, 51, 51, 255}, {51, 51, 51, 255}, {51, 51, 51, 255},
          {51, 51, 51, 255}, {51, 51, 51, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}}},
        {"depth 4 stays empty", Ras(2, 1, 4, 1, 0, {}, {0}), 2, 1, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        Slot slot;
        ASSERT_EQ(LoadBytes(c.file, slot, "x.ras"), fmt::kOk) << c.name;
        ASSERT_EQ(slot->width, c.w) << c.name;
        ASSERT_EQ(slot->height, c.h) << c.name;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(At(slot.get(), x, y), c.want[static_cast<size_t>(y * c.w + x)]) << c.name << " " << x << "," << y;
    }
}

// Byte 31 is the low byte of the map length: 200 is promised and 5 bytes follow the header. The 8
// x 8 case needs 192 bytes and has 3, the cut run lacks its value byte, and the huge size, about
// 4.6e18 pixels, must still end as a read failure.
TEST(RasRead, RefusedFiles) {
    auto badMagic = Ras(1, 1, 8, 1, 0, {}, {0, 0});
    badMagic[0] = 0;
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        FileFormatResult rc;
    } cases[] = {
        {"magic", badMagic, fmt::kDecodeFailed},
        {"type 6", Ras(1, 1, 8, 6, 0, {}, {0, 0}), fmt::kDecodeFailed},
        {"rows cut", Ras(8, 8, 24, 1, 0, {}, {1, 2, 3}), fmt::kReadFailed},
        {"map cut", [] { auto f = Ras(1, 1, 8, 1, 1, {1, 2, 3}, {0, 0}); f[31] = 200; return f; }(), fmt::kReadFailed},
        {"encoded cut", Ras(4, 4, 8, 2, 0, {}, {0x80, 0x04}), fmt::kReadFailed},
        {"huge", Ras(0x7FFFFFF0u, 0x7FFFFFF0u, 8, 2, 0, {}, {0x80, 0xFF, 1}), fmt::kReadFailed},
        {"short header", {0x59, 0xA6}, fmt::kReadFailed},
    };
    for (const auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.file, slot, "x.ras"), c.rc) << c.name;
    }
}

TEST(RasRead, FilesMadeByNetpbm) {
    if (!fmttest::HasTool("pnmtorast") || !fmttest::HasTool("convert")) GTEST_SKIP() << "netpbm or ImageMagick missing";
    const std::string ppm = TempPath("src.ppm"), pgm = TempPath("src.pgm"), pbm = TempPath("src.pbm");
    fmttest::Run("convert -size 21x9 gradient:navy-gold -swirl 90 -depth 8 '" + ppm + "'");
    fmttest::Run("convert '" + ppm + "' -colorspace Gray '" + pgm + "'");
    fmttest::Run("convert '" + ppm + "' -monochrome '" + pbm + "'");
    // Three sources in two modes make six files; source name plus mode keeps their paths apart.
    for (const std::string& src : {ppm, pgm, pbm})
        for (const char* mode : {"-standard", "-rle"}) {
            const std::string ras = src + mode + ".ras";
            fmttest::Run("pnmtorast " + std::string(mode) + " '" + src + "' > '" + ras + "' 2>/dev/null");
            // What netpbm reads back from its own file (pnmtorast drops the last bits of odd one-bit rows).
            const std::string back = ras + ".pnm";
            fmttest::Run("rasttopnm '" + ras + "' > '" + back + "' 2>/dev/null");
            Slot slot;
            ASSERT_EQ(fmttest::LoadPath(ras, slot.in()), fmt::kOk) << ras;
            fmttest::ExpectLikeMagick(slot.get(), back, ras);
        }
}
