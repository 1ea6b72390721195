#include <gtest/gtest.h>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatABR.h"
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

struct Brush {
    int w, h;
    bool packed = false;
    uint8_t value = 0;  // every sample, or the repeated byte of each packed row
};

// Bounds, depth, compression and samples.
void BrushImage(std::vector<uint8_t>& v, const Brush& b) {
    Be32(v, 0);                  // top
    Be32(v, 0);                  // left
    Be32(v, uint32_t(b.h));      // bottom
    Be32(v, uint32_t(b.w));      // right
    Be16(v, 8);
    v.push_back(b.packed ? 1 : 0);
    if (!b.packed) {
        v.insert(v.end(), size_t(b.w) * b.h, b.value);
        return;
    }
    // Each row: runs of at most 128 repeats (header 1 - n).
    std::vector<std::vector<uint8_t>> rows(size_t(b.h));
    for (auto& r : rows)
        for (int left = b.w; left > 0; left -= 128) {
            const int n = std::min(left, 128);
            r.push_back(uint8_t(1 - n));
            r.push_back(b.value);
        }
    for (auto& r : rows) Be16(v, uint32_t(r.size()));
    for (auto& r : rows) v.insert(v.end(), r.begin(), r.end());
}

std::vector<uint8_t> Version1(const std::vector<Brush>& brushes, bool withComputed = false) {
    std::vector<uint8_t> v;
    Be16(v, 1);
    Be16(v, uint32_t(brushes.size() + (withComputed ? 1 : 0)));
    if (withComputed) {
        Be16(v, 1);
        Be32(v, 14);
        v.insert(v.end(), 14, 0x77);
    }
    for (const Brush& b : brushes) {
        std::vector<uint8_t> body;
        Be32(body, 0);   // misc
        Be16(body, 25);  // spacing
        body.push_back(1);
        body.insert(body.end(), 8, 0);
        BrushImage(body, b);
        Be16(v, 2);
        Be32(v, uint32_t(body.size()));
        v.insert(v.end(), body.begin(), body.end());
    }
    return v;
}

// Version 2: a computed brush passed over by its size, then sampled brushes with UTF-16 names.
std::vector<uint8_t> Version2(const std::vector<Brush>& brushes) {
    std::vector<uint8_t> v;
    Be16(v, 2);
    Be16(v, uint32_t(brushes.size() + 1));
    Be16(v, 1);
    Be32(v, 5);
    v.insert(v.end(), 5, 0x33);
    for (const Brush& b : brushes) {
        std::vector<uint8_t> body;
        Be32(body, 0);
        Be16(body, 25);
        Be32(body, 3);  // name of three characters
        for (char c : {'a', 'b', 'c'}) Be16(body, uint32_t(c));
        body.push_back(1);  // anti-aliasing
        body.insert(body.end(), 8, 0);
        BrushImage(body, b);
        Be16(v, 2);
        Be32(v, uint32_t(body.size()));
        v.insert(v.end(), body.begin(), body.end());
    }
    return v;
}

std::vector<uint8_t> Version6(int sub, const std::vector<Brush>& brushes) {
    std::vector<uint8_t> section;
    for (const Brush& b : brushes) {
        std::vector<uint8_t> body;
        body.push_back(3);  // key length 3
        body.insert(body.end(), {'k', 'e', 'y'});
        body.insert(body.end(), sub == 1 ? 10 : 264, 0);
        BrushImage(body, b);
        if (sub == 2) body.insert(body.end(), 8, 0);
        const uint32_t size = uint32_t(body.size());
        const uint32_t pad = (4 - size % 4) % 4;
        Be32(section, size);
        section.insert(section.end(), body.begin(), body.end());
        section.insert(section.end(), pad, 0);
    }
    std::vector<uint8_t> v;
    Be16(v, 6);
    Be16(v, uint32_t(sub));
    v.insert(v.end(), {'8', 'B', 'I', 'M', 's', 'a', 'm', 'p'});
    Be32(v, uint32_t(section.size()) + 5);  // brushes are read while the position is below size + 11
    v.insert(v.end(), section.begin(), section.end());
    return v;
}

FileFormatResult LoadBytes(const std::vector<uint8_t>& bytes, Slot& slot) {
    const std::string path = TempPath("set.abr");
    fmttest::WriteBytes(path, bytes);
    CFileFormat reg;
    return reg.Load(slot.in(), path);
}

}  // namespace

TEST(BrushSet, SheetLayout) {
    Slot slot;
    ASSERT_EQ(LoadBytes(Version1({{100, 80, false, 255}, {120, 60, true, 0}, {50, 50, false, 100}}, true), slot),
              fmt::kOk);
    // 1024 / 120 + 1 = 9 columns of 120 x 80 cells, one row.
    ASSERT_EQ(slot->width, 1080);
    ASSERT_EQ(slot->height, 80);
    EXPECT_EQ(At(slot.get(), 99, 79), (Rgba{0, 0, 0, 255}));      // 255: black and opaque
    EXPECT_EQ(At(slot.get(), 100, 0), (Rgba{255, 255, 255, 255}));  // the sheet between cells
    EXPECT_EQ(At(slot.get(), 120, 0), (Rgba{255, 255, 255, 0}));  // 0: white, alpha 0
    EXPECT_EQ(At(slot.get(), 120 + 119, 59), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(At(slot.get(), 120 + 119, 60), (Rgba{255, 255, 255, 255}));  // the sheet's own white
    EXPECT_EQ(At(slot.get(), 240, 0), (Rgba{155, 155, 155, 100}));  // the third brush starts at x = 240
    EXPECT_EQ(At(slot.get(), 289, 49), (Rgba{155, 155, 155, 100}));
    EXPECT_EQ(At(slot.get(), 290, 0), (Rgba{255, 255, 255, 255}));

    // A brush wider than 1024 makes a single column.
    Slot wide;
    ASSERT_EQ(LoadBytes(Version1({{1500, 2, true, 9}, {3, 3, false, 9}}), wide), fmt::kOk);
    EXPECT_EQ(wide->width, 1500);
    EXPECT_EQ(wide->height, 6);  // two rows of 3
    EXPECT_EQ(At(wide.get(), 1499, 1).a, 9);
    EXPECT_EQ(At(wide.get(), 1499, 2).a, 255);
    EXPECT_EQ(At(wide.get(), 2, 5).a, 9);
}

TEST(BrushSet, Version6RawAndPacked) {
    for (int sub : {1, 2}) {
        Slot slot;
        ASSERT_EQ(LoadBytes(Version6(sub, {{30, 20, false, 40}, {31, 21, true, 200}, {5, 5, true, 1}}), slot),
                  fmt::kOk)
            << sub;
        // 1024 / 31 + 1 = 34 columns of 31 x 21.
        EXPECT_EQ(slot->width, 34 * 31) << sub;
        EXPECT_EQ(slot->height, 21) << sub;
        EXPECT_EQ(At(slot.get(), 29, 19).a, 40) << sub;
        EXPECT_EQ(At(slot.get(), 31 + 30, 20).a, 200) << sub;
        EXPECT_EQ(At(slot.get(), 62 + 4, 4).a, 1) << sub;
    }
}

TEST(BrushSet, Version2WithNames) {
    Slot slot;
    ASSERT_EQ(LoadBytes(Version2({{10, 6, true, 77}, {8, 9, false, 5}}), slot), fmt::kOk);
    EXPECT_EQ(slot->width, (1024 / 10 + 1) * 10);
    EXPECT_EQ(slot->height, 9);
    EXPECT_EQ(At(slot.get(), 9, 5).a, 77);
    EXPECT_EQ(At(slot.get(), 17, 8).a, 5);
}

TEST(BrushSet, PackBitsRuns) {
    const struct {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    } cases[] = {
        {{0xFE, 7}, {7, 7, 7}},             // -2: three copies
        {{0x80, 5}, std::vector<uint8_t>(129, 5)},  // -128: 129 copies
        {{0x01, 1, 2, 0xFF, 3}, {1, 2, 3, 3}},
        {{0x02, 1, 2}, {1, 2}},             // a literal cut by the end of the data
        {{0xFF, 4, 0x05}, {4, 4}},          // a header in the last byte is not used
    };
    for (const auto& c : cases) EXPECT_EQ(CFormat_ABR::UnpackBits(c.in.data(), c.in.size(), 1000), c.out);
    EXPECT_EQ(CFormat_ABR::UnpackBits(cases[1].in.data(), 2, 10).size(), 10u);  // limited
}

TEST(BrushSet, RefusalsAndDamage) {
    const auto good = Version1({{4, 3, true, 50}, {2, 2, false, 60}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        FileFormatResult rc;
    } cases[] = {
        {"version 3", {0, 3, 0, 0}, fmt::kUnsupported},
        {"empty", {}, fmt::kReadFailed},
        {"no sampled brush", Version1({}, true), fmt::kReadFailed},
        {"brush of no size", Version1({{0, 5}}), fmt::kReadFailed},
        {"version 6 without brushes", Version6(1, {}), fmt::kReadFailed},
    };
    for (auto& c : cases) {
        Slot slot;
        EXPECT_EQ(LoadBytes(c.bytes, slot), c.rc) << c.what;
        EXPECT_EQ(slot.get(), nullptr) << c.what;
    }
    // A huge brush in a tiny file is refused before anything is allocated.
    std::vector<uint8_t> huge;
    Be16(huge, 1);
    Be16(huge, 1);
    Be16(huge, 2);
    Be32(huge, 100);
    huge.insert(huge.end(), 4 + 2 + 1 + 8, 0);
    for (uint32_t b : {0u, 0u, 60000u, 60000u}) Be32(huge, b);
    Be16(huge, 8);
    huge.push_back(1);
    Slot h;
    EXPECT_EQ(LoadBytes(huge, h), fmt::kReadFailed);
    // Every cut of a good file fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        Slot s;
        EXPECT_NE(LoadBytes(std::vector<uint8_t>(good.begin(), good.begin() + n), s), fmt::kOk) << n;
    }
    // Saving to .abr is refused: there is no writer, and no file is made.
    auto surface = fmttest::Pattern(2, 2);
    CSurfaceData* p = surface.get();
    CFileFormat reg;
    const std::string path = TempPath("out.abr");
    EXPECT_EQ(reg.Save(&p, path), fmt::kDisabled);
    EXPECT_FALSE(std::filesystem::exists(path));
}
