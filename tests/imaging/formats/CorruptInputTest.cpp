// Damaged files of every reader: cuts and flipped bytes end in a status, never
// in a crash, an overrun or a hang (run under the sanitizers).
#include <gtest/gtest.h>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::Slot;
using fmttest::TempPath;

namespace {

// Damages small valid images and checks the status the registry answers with. Good bytes come from
// saving a pattern through the registry and reading the file back, or from Sample, which builds
// three formats by hand. The tests cut or flip a copy and pass it to LoadAs, which writes it to
// disk and loads it with a new registry, so no reader state carries over between attempts.
std::vector<uint8_t> Written(const char* ext, int w, int h) {
    auto s = fmttest::Pattern(w, h, true);
    CSurfaceData* p = s.get();
    const std::string path = TempPath(std::string("good") + ext);
    CFileFormat reg;
    EXPECT_EQ(reg.Save(&p, path), fmt::kOk);
    return fmttest::ReadBytes(path);
}

FileFormatResult LoadAs(const char* ext, const std::vector<uint8_t>& bytes) {
    const std::string path = TempPath(std::string("damaged") + ext);
    fmttest::WriteBytes(path, bytes);
    CFileFormat reg;
    Slot slot;
    return reg.Load(slot.in(), path);
}

// Small valid files of the readers without a writer.
std::vector<uint8_t> Sample(const std::string& ext) {
    if (ext == ".pnm") {
        // The header takes 15 bytes and the pixels 5 x 3 x 3 = 45, so the file has 60 bytes and
        // each cut listed for it falls inside.
        std::string t = "P6\n# c\n5 3\n255\n" + std::string(45, '\x40');
        return std::vector<uint8_t>(t.begin(), t.end());
    }
    // Nine pixels need two bytes per row, so three rows fill the six bytes after the four-byte
    // header.
    if (ext == ".wbmp") return {0, 0, 9, 3, 0xAA, 0x80, 0x55, 0x00, 0xFF, 0x80};
    if (ext == ".ras") {
        // 5 x 3 byte-encoded 24-bit raster: runs that cross rows.
        std::vector<uint8_t> f = {0x59, 0xA6, 0x6A, 0x95, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 24,
                                  0,    0,    0,    0,    0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
        // 0x80, n, v stands for n + 1 copies of v, and 0x80, 0 for a single 0x80. That gives 21 +
        // 3 + 1 + 23 = 48 bytes, which is three rows of 15 bytes padded to 16.
        f.insert(f.end(), {0x80, 20, 0x11, 1, 2, 3, 0x80, 0, 0x80, 22, 9});
        return f;
    }
    return Written(ext.c_str(), 17, 9);
}

}  // namespace

TEST(DamagedFiles, CutsGiveAFailureStatus) {
    // Many cuts sit on or beside a boundary of the layout: 8 ends the PNG signature and 33 its
    // IHDR chunk, 128 ends the PCX header, 18 the fixed TGA header and 32 the raster header.
    const struct {
        const char* ext;
        std::vector<size_t> cuts;  // lengths kept
        bool dataCutsLoad;         // a JPEG cut in its scan data still loads
    } cases[] = {
        {".png", {0, 7, 8, 20, 33, 40, 60, 100}, false},
        {".bmp", {0, 10, 14, 30, 53, 54, 60, 200}, false},
        {".jpg", {0, 1, 2, 20, 100, 200, 400}, true},
        {".tif", {0, 4, 8, 100, 300, 500}, false},
        {".pcx", {0, 1, 64, 127, 128, 140, 200}, false},
        {".tga", {0, 10, 17, 18, 30, 300}, false},
        {".hdr", {0, 5, 40, 60, 71, 80, 200}, false},
        {".pnm", {0, 1, 2, 5, 12, 20, 40}, false},
        {".wbmp", {0, 1, 2, 3, 5, 8}, false},
        {".ras", {0, 10, 31, 32, 36, 40}, false},
    };
    for (const auto& c : cases) {
        const auto good = Sample(c.ext);
        // The intact file must load first, or a failure after a cut would prove nothing.
        ASSERT_EQ(LoadAs(c.ext, good), fmt::kOk) << c.ext;
        for (size_t cut : c.cuts) {
            // Keeps the iterator below within the vector and makes sure that at least one byte is
            // really lost.
            ASSERT_LT(cut, good.size()) << c.ext;
            const FileFormatResult rc = LoadAs(c.ext, std::vector<uint8_t>(good.begin(), good.begin() + cut));
            EXPECT_NE(rc, fmt::kOk) << c.ext << " cut at " << cut;
        }
        if (c.dataCutsLoad) {
            const auto rc = LoadAs(c.ext, std::vector<uint8_t>(good.begin(), good.end() - 10));
            EXPECT_EQ(rc, fmt::kOk) << c.ext;
        }
    }
}

TEST(DamagedFiles, FlippedHeaderBytesFail) {
    // BMP sizes are little-endian, with the width at 18 and the height at 22, so 0x10 at byte 24
    // changes the height by 0x100000 rows. In the JPEG, 0xD8 ^ 0x01 gives 0xD9, the end-of-image
    // marker.
    const struct {
        const char* ext;
        size_t at;
        uint8_t xorWith;
        FileFormatResult want;
    } cases[] = {
        {".png", 0, 0xFF, fmt::kDecodeFailed},   // signature
        {".png", 18, 0x80, fmt::kDecodeFailed},  // IHDR width (checksum no longer matches)
        {".png", 0, 0, fmt::kDecodeFailed},      // compressed data: placed below
        {".bmp", 28, 0x07, fmt::kDecodeFailed},  // bits per pixel 24 -> 31
        {".bmp", 30, 0x01, fmt::kUnsupported},   // 24-bit with RLE8
        {".bmp", 24, 0x10, fmt::kReadFailed},    // height far beyond the data
        {".bmp", 21, 0x10, fmt::kReadFailed},    // width far beyond the data
        {".jpg", 0, 0xFF, fmt::kDecodeFailed},   // start-of-image marker
        {".jpg", 1, 0x01, fmt::kDecodeFailed},
    };
    for (const auto& c : cases) {
        auto bytes = Written(c.ext, 17, 9);
        // A zero mask marks the case whose position depends on the file length. IEND fills the
        // last 12 bytes and a chunk checksum the 4 before it, so size - 20 reaches the tail of the
        // data in front.
        if (c.xorWith)
            bytes[c.at] ^= c.xorWith;
        else
            bytes[bytes.size() - 20] ^= 0x01;
        EXPECT_EQ(LoadAs(c.ext, bytes), c.want) << c.ext << " at " << c.at;
    }
}

class EveryFlippedByte : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryFlippedByte, EndsWithAStatus) {
    const std::string ext = GetParam();
    // Each byte costs three writes and loads, so the saved samples are only 9 x 5 here.
    const auto good = ext == ".pnm" || ext == ".wbmp" || ext == ".ras" ? Sample(ext) : Written(ext.c_str(), 9, 5);
    for (size_t i = 0; i < good.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and all bits: 0x05 becomes 0x04, 0x85 and
        // 0xFA.
        for (uint8_t x : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            auto bytes = good;
            bytes[i] ^= x;
            const FileFormatResult rc = LoadAs(ext.c_str(), bytes);
            // Success is accepted too, since a flip in pixel data can leave a loadable file.
            EXPECT_TRUE(rc == 0 || rc == fmt::kOk || rc == fmt::kReadFailed || rc == fmt::kDecodeFailed ||
                        rc == fmt::kUnsupported || rc == fmt::kNoMemory || rc == fmt::kOpenFailed)
                << ext << " " << i << " -> " << std::hex << rc;
        }
    }
}

// The name skips the dot because gtest allows only letters, digits and underscores there. The
// slashes gtest puts into parameterised names become underscores in TempPath.
INSTANTIATE_TEST_SUITE_P(Formats, EveryFlippedByte,
                         ::testing::Values(".png", ".bmp", ".jpg", ".tif", ".pcx", ".tga", ".hdr", ".pnm", ".wbmp",
                                           ".ras"),
                         [](const auto& info) { return std::string(info.param + 1); });
