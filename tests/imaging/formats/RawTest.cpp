/*
 * Assembles camera-raw and headerless raw files in memory, writes them to temporary paths and
 * checks the sizes, pixels and status codes that CFileFormat returns for them. MakeDng collects
 * directory entries, lets WriteIfd lay them out, and then patches in the offsets that are known
 * only once later parts have been appended. LoadFile joins these byte vectors to the loader. Its
 * untyped extra pointer carries an information buffer for camera files but a width and height pair
 * for headerless ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"
#include "imaging/formats/FormatRAWEX.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

namespace {

// ---- a small DNG made here: 16-bit RGGB mosaic, optional JPEG preview ------

void Le16(std::vector<uint8_t>& v, uint32_t x) {
    // The casts keep the low eight bits, so anything above bit 15 is dropped: 0x1234 is stored as
    // 34 12.
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Le32(std::vector<uint8_t>& v, uint32_t x) {
    Le16(v, x & 0xFFFF);
    Le16(v, x >> 16);
}

// One TIFF directory entry before layout. The count is in values, not bytes, so three SHORTs have
// count 3 but six bytes of data; WriteIfd decides from the byte size where the data goes.
struct Entry {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> data;  // little-endian values
};

Entry Short(uint16_t tag, std::vector<uint16_t> values) {
    Entry e{tag, 3, uint32_t(values.size()), {}};
    for (uint16_t v : values) Le16(e.data, v);
    return e;
}
Entry Long(uint16_t tag, uint32_t value) {
    Entry e{tag, 4, 1, {}};
    Le32(e.data, value);
    return e;
}
Entry Bytes(uint16_t tag, std::vector<uint8_t> values) { return {tag, 1, uint32_t(values.size()), values}; }
Entry Ascii(uint16_t tag, const std::string& s) {
    // The count includes the closing NUL, as TIFF requires: "Mirelo" has count 7.
    Entry e{tag, 2, uint32_t(s.size() + 1), std::vector<uint8_t>(s.begin(), s.end())};
    e.data.push_back(0);
    return e;
}
// Serves both unsigned (type 5) and signed (type 10) rationals, because the casts below keep the
// two's complement bits. Each pair takes eight bytes.
Entry Rational(uint16_t tag, uint16_t type, std::vector<std::pair<int32_t, int32_t>> values) {
    Entry e{tag, type, uint32_t(values.size()), {}};
    for (auto [n, d] : values) {
        Le32(e.data, uint32_t(n));
        Le32(e.data, uint32_t(d));
    }
    return e;
}

// Appends an IFD at the end of `file` (entries sorted by tag); returns its offset and
// the position of its next-IFD link.
std::pair<uint32_t, size_t> WriteIfd(std::vector<uint8_t>& file, std::vector<Entry> entries) {
    // TIFF wants ascending tags, and the callers need not keep to that: MakeDng lists 50778 before
    // 50728.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    // A directory has to start at an even offset; a preview of odd length would otherwise leave it
    // misaligned.
    if (file.size() & 1) file.push_back(0);
    const uint32_t at = uint32_t(file.size());
    // Two bytes of entry count, twelve per entry and four for the link. The 22 raw entries take 2
    // + 264 + 4 = 270 bytes, so with the directory at 8 their outside values start at 278.
    const size_t tableBytes = 2 + 12 * entries.size() + 4;
    uint32_t extra = at + uint32_t(tableBytes);
    std::vector<uint8_t> table, tail;
    Le16(table, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        Le16(table, e.tag);
        Le16(table, e.type);
        Le32(table, e.count);
        // Up to four bytes are stored in the entry itself, padded with zeros at the end. Two
        // SHORTs just fit; the three of the preview's BitsPerSample go to the tail.
        if (e.data.size() <= 4) {
            std::vector<uint8_t> d = e.data;
            d.resize(4, 0);
            table.insert(table.end(), d.begin(), d.end());
        } else {
            // Offsets count from the start of the file, and the tail size is read before the data
            // is appended. The padding below keeps the next value on an even offset.
            Le32(table, extra + uint32_t(tail.size()));
            tail.insert(tail.end(), e.data.begin(), e.data.end());
            if (tail.size() & 1) tail.push_back(0);
        }
    }
    // Must be taken before the table is appended and before its link is written. For 22 entries at
    // offset 8 it is 8 + 2 + 264 = 274.
    const size_t link = file.size() + table.size();
    Le32(table, 0);
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), tail.begin(), tail.end());
    return {at, link};
}

// Overwrites four bytes in place, low byte first; at + 3 must already lie inside the vector.
void Patch32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

constexpr int kW = 32, kH = 24;

// Left half red light, right half blue light, as an RGGB mosaic.
std::vector<uint8_t> MakeDng(const std::vector<uint8_t>& preview = {}, int previewW = 0, int previewH = 0,
                             uint16_t orientation = 1) {
    // Little-endian TIFF header whose last four bytes are the offset of the first directory; they
    // are patched again once WriteIfd has returned the real position.
    std::vector<uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Red sits on even rows and columns, blue on odd ones, the rest is green and stays at
            // 2000. So (6, 12) holds 60000 and its neighbour (7, 12) holds 2000.
            const bool red = (y % 2 == 0) && (x % 2 == 0), blue = (y % 2 == 1) && (x % 2 == 1);
            const bool left = x < kW / 2;
            uint16_t v = 2000;
            if (red) v = left ? 60000 : 2000;
            if (blue) v = left ? 2000 : 60000;
            Le16(pixels, v);
        }
    // The tags must agree with the mosaic above: colour pattern 0 1 1 2 is red, green, green,
    // blue, and a single strip holds all 24 rows, 32 x 24 x 2 = 1536 bytes.
    std::vector<Entry> raw = {
        Long(254, 0),
        Long(256, kW),
        Long(257, kH),
        Short(258, {16}),
        Short(259, {1}),
        Short(262, {32803}),
        Ascii(271, "Mirelo"),
        Ascii(272, "Test camera"),
        Long(273, 0),  // patched below
        Short(274, {orientation}),
        Short(277, {1}),
        Long(278, kH),
        Long(279, uint32_t(pixels.size())),
        Short(284, {1}),
        Short(33421, {2, 2}),
        Bytes(33422, {0, 1, 1, 2}),
        Bytes(50706, {1, 1, 0, 0}),
        Ascii(50708, "Mirelo Test camera"),
        Short(50717, {65535}),
        Rational(50721, 10, {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}),
        Short(50778, {21}),
        Rational(50728, 5, {{1, 1}, {1, 1}, {1, 1}}),
    };
    auto [rawAt, rawLink] = WriteIfd(f, raw);
    Patch32(f, 4, rawAt);
    // StripOffsets: find its entry in the table and point it at the pixels.
    const uint32_t pixelsAt = uint32_t(f.size());
    f.insert(f.end(), pixels.begin(), pixels.end());
    // The table is searched because sorting decides where an entry ends up. Tag 273 comes out at
    // index 8, so its entry starts at 8 + 2 + 96 = 106 and its value, eight bytes in, at 114.
    for (size_t i = 0, n = f[rawAt] | (f[rawAt + 1] << 8); i < n; ++i) {
        const size_t e = rawAt + 2 + 12 * i;
        if ((f[e] | (f[e + 1] << 8)) == 273) Patch32(f, e + 8, pixelsAt);
    }
    if (!preview.empty()) {
        const uint32_t jpegAt = uint32_t(f.size());
        // The JPEG goes in ahead of its directory, so its offset is already known and needs no
        // patching.
        f.insert(f.end(), preview.begin(), preview.end());
        auto [prevAt, prevLink] = WriteIfd(f, {Long(254, 1), Long(256, uint32_t(previewW)), Long(257, uint32_t(previewH)),
                                               Short(258, {8, 8, 8}), Short(259, {7}), Short(262, {6}),
                                               Long(273, jpegAt), Short(277, {3}), Long(278, uint32_t(previewH)),
                                               Long(279, uint32_t(preview.size()))});
        // Chains the preview as the second directory; without this link a reader following the
        // chain would stop at the raw image.
        Patch32(f, rawLink, prevAt);
        (void)prevLink;
    }
    return f;
}

std::vector<uint8_t> Jpeg(int w, int h) {
    auto s = fmttest::Pattern(w, h);
    CSurfaceData* p = s.get();
    CFormat_JPG jpg;
    std::unique_ptr<uint8_t[]> block;
    uint32_t length = 0;
    // EXPECT is used because the fatal ASSERT macros cannot appear in a function that returns a
    // value.
    EXPECT_EQ(jpg.SaveToMemory(&p, block, length), fmt::kOk);
    return std::vector<uint8_t>(block.get(), block.get() + length);
}

// The name matters as well as the bytes, since its extension is part of what is tested: JPEG data
// named .NEF has to fail.
FileFormatResult LoadFile(const std::vector<uint8_t>& bytes, const std::string& name, Slot& slot, void* extra = nullptr,
                          const s_RAWOption* options = nullptr, int thumbnail = 0) {
    const std::string path = TempPath(name);
    fmttest::WriteBytes(path, bytes);
    CFileFormat reg;
    return reg.Load(slot.in(), path, extra, options, thumbnail);
}

}  // namespace

TEST(CameraRaw, SmallDngDecodes) {
    const auto dng = MakeDng();
    // Filled with 0xEE so that the zero checked at byte 100 can only come from the load clearing
    // the buffer.
    std::vector<uint8_t> info(CFormat_RAWEX::kInfoSize, 0xEE);
    Slot rgb, bgr;
    s_RAWOption swapped;
    swapped.channelOrder = 1;
    ASSERT_EQ(LoadFile(dng, "a.dng", rgb, info.data()), fmt::kOk);
    ASSERT_EQ(LoadFile(dng, "a.dng", bgr, nullptr, &swapped), fmt::kOk);
    ASSERT_EQ(rgb->width, kW);
    ASSERT_EQ(rgb->height, kH);
    // Red light on the left, blue on the right.
    const Rgba left = At(rgb.get(), 6, 12), right = At(rgb.get(), kW - 7, 12);
    // Both samples lie at least nine columns from the colour boundary at x = 16, so interpolation
    // across it should not reach them.
    EXPECT_GT(left.r, left.b + 50) << left;
    EXPECT_GT(right.b, right.r + 50) << right;
    EXPECT_EQ(left.a, 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgba a = At(rgb.get(), x, y), b = At(bgr.get(), x, y);
            ASSERT_EQ(a.r, b.b);
            ASSERT_EQ(a.b, b.r);
            ASSERT_EQ(a.g, b.g);
        }
    EXPECT_STREQ(reinterpret_cast<const char*>(info.data()), "1.1.0.0\n");
    EXPECT_EQ(info[CFormat_RAWEX::kInfoFilled], 1);
    EXPECT_EQ(info[100], 0);  // cleared first

    // Without interpolation the mosaic shows: neighbouring pixels differ strongly.
    s_RAWOption mosaic;
    mosaic.interpolate = 0;
    Slot raw;
    ASSERT_EQ(LoadFile(dng, "a.dng", raw, nullptr, &mosaic), fmt::kOk);
    const Rgba p0 = At(raw.get(), 6, 12), p1 = At(raw.get(), 7, 12);
    // These are the red site at 60000 and the green site at 2000 next to it.
    EXPECT_NE(p0, p1);

    // Held in portrait orientation (a quarter turn): width and height are exchanged.
    Slot portrait;
    ASSERT_EQ(LoadFile(MakeDng({}, 0, 0, 6), "portrait.dng", portrait), fmt::kOk);
    EXPECT_EQ(portrait->width, kH);
    EXPECT_EQ(portrait->height, kW);
}

TEST(CameraRaw, PreviewAndFailures) {
    const auto dng = MakeDng(Jpeg(40, 30), 40, 30);
    Slot preview;
    // The preview is 40 x 30 and the mosaic 32 x 24, so the size tells which image was returned.
    ASSERT_EQ(LoadFile(dng, "p.dng", preview, nullptr, nullptr, 1), fmt::kOk);
    EXPECT_EQ(preview->width, 40);
    EXPECT_EQ(preview->height, 30);
    // Without a preview, the thumbnail flag gives the full image.
    Slot full;
    ASSERT_EQ(LoadFile(MakeDng(), "n.dng", full, nullptr, nullptr, 1), fmt::kOk);
    EXPECT_EQ(full->width, kW);

    Slot jpeg;
    EXPECT_EQ(LoadFile(Jpeg(30, 30), "photo.NEF", jpeg), fmt::kDecodeFailed);
    Slot garbage;
    EXPECT_EQ(LoadFile(std::vector<uint8_t>(5000, 0x42), "x.raw", garbage), fmt::kDecodeFailed);  // no size pair
    CFileFormat reg;
    Slot missing;
    EXPECT_EQ(reg.Load(missing.in(), TempPath("none.cr2")), fmt::kOpenFailed);
    // Cuts and flipped bytes of the DNG end in a status.
    for (size_t n : {size_t(0), size_t(8), size_t(100), dng.size() / 2, dng.size() - 1}) {
        // The status is not compared; the loop shows that the load returns at all, from an empty
        // file up to one lacking its last byte.
        Slot s;
        LoadFile(std::vector<uint8_t>(dng.begin(), dng.begin() + n), "cut.dng", s);
    }
    // Starts after the eight-byte header and ends before the pixels at 414, so each of the 21
    // flips hits the directory or its outside values.
    for (size_t i = 8; i < 400; i += 19) {
        auto bad = dng;
        bad[i] ^= 0xFF;
        Slot s;
        LoadFile(bad, "flip.dng", s);
    }
}

TEST(HeaderlessRaw, ShortFilesLoadWhatTheyHave) {
    std::vector<uint8_t> bytes = {10, 20, 30, 40, 50, 60, 70, 80};  // 2 2/3 pixels of a 2 x 2 image
    int32_t size[2] = {2, 2};
    Slot slot;
    // Four pixels need twelve bytes, yet eight still load. The third pixel has two of its three
    // bytes and is expected to stay zero, alpha included, rather than be half filled.
    ASSERT_EQ(LoadFile(bytes, "h.raw", slot, size), fmt::kOk);
    EXPECT_EQ(At(slot.get(), 0, 0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(At(slot.get(), 1, 0), (Rgba{40, 50, 60, 255}));
    EXPECT_EQ(At(slot.get(), 0, 1), (Rgba{0, 0, 0, 0}));  // missing: black
    EXPECT_EQ(At(slot.get(), 1, 1), (Rgba{0, 0, 0, 0}));

    int32_t bad[2] = {-4, 3};
    Slot refused;
    EXPECT_NE(LoadFile(bytes, "h.raw", refused, bad), fmt::kOk);
    CFileFormat reg;
    Slot missing;
    // A missing headerless file gives 0 here, whereas a missing .cr2 gives kOpenFailed.
    EXPECT_EQ(reg.Load(missing.in(), TempPath("none.raw"), size), 0);
    // Saving to .raw reports success and makes no file.
    auto s = fmttest::Pattern(2, 2);
    CSurfaceData* p = s.get();
    EXPECT_EQ(reg.Save(&p, TempPath("out.raw")), fmt::kDisabled);
    EXPECT_FALSE(std::filesystem::exists(TempPath("out.raw")));
}
