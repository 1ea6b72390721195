/*
 * Tests the DWG reader on hand-packed bits and on a small synthetic R2000 drawing. BitWriter packs
 * values that MakeR2000 places in the class section, and the bit test feeds its output straight to
 * CDwgClass. The file tests start from MakeR2000, change or cut a copy and load it through a
 * CFormat_DWG, whose Header() holds the decoded result. The offsets are shared by hand: the damage
 * tests patch positions that MakeR2000 fixes, so a layout change must be carried into them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatDWG.h"
#include "imaging/formats/FormatIO.h"
#include "tests/imaging/formats/FormatTestUtil.h"

using fmttest::TempPath;

namespace {

// Writes bits most significant first, as the drawing format packs them.
class BitWriter {
public:
    // Writes the low n bits of v. A byte is added only when its first bit is due, so the output
    // never ends in an unused byte and leftover bits stay zero. Bits(1, 2) followed by RC(3) gives
    // 0x40, 0xC0.
    void Bits(uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (bit_ == 0) out_.push_back(0);
            if ((v >> i) & 1) out_.back() |= static_cast<uint8_t>(0x80 >> bit_);
            bit_ = (bit_ + 1) % 8;
        }
    }
    void RC(uint8_t v) { Bits(v, 8); }
    // The two-bit code 1 announces one byte and code 0 two bytes, low byte first: 500 becomes 00,
    // 0xF4, 0x01.
    void BS(uint16_t v) {
        if (v < 256) {
            Bits(1, 2);
            RC(static_cast<uint8_t>(v));
        } else {
            Bits(0, 2);
            RC(static_cast<uint8_t>(v));
            RC(static_cast<uint8_t>(v >> 8));
        }
    }
    // The length goes first as a BS, so a string must be shorter than 65536 characters.
    void TV(const std::string& s) {
        BS(static_cast<uint16_t>(s.size()));
        for (char c : s) RC(static_cast<uint8_t>(c));
    }
    const std::vector<uint8_t>& Bytes() const { return out_; }

private:
    std::vector<uint8_t> out_;
    // Next free bit in the last byte, counted from the top; 0 means that a new byte must be
    // started.
    int bit_ = 0;
};

// Stores the low byte first; the vector must already reach at + 4.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// An R2000 drawing: version, three locators, header variables, one class, an object map of two objects.
std::vector<uint8_t> MakeR2000() {
    std::vector<uint8_t> f(4000, 0);
    std::memcpy(f.data(), "AC1015", 6);
    f[19] = 30;  // code page
    Put32(f, 21, 3);
    const uint32_t header = 64, classes = 2100, map = 2600;
    const uint32_t addr[3] = {header, classes, map}, size[3] = {2040, 200, 16};
    for (int i = 0; i < 3; ++i) {
        // A locator takes nine bytes: number, address at +1 and size at +5. The third one starts
        // at 43, with its address at 44 and its size at 48.
        f[25 + 9 * i] = static_cast<uint8_t>(i);
        Put32(f, 26 + 9 * static_cast<size_t>(i), addr[i]);
        Put32(f, 30 + 9 * static_cast<size_t>(i), size[i]);
    }
    // First header variable: a bit-coded double with code 1 (1.0); all else zero bits.
    f[header + 20] = 0x40;
    BitWriter c;
    // The class number, which the header test expects back as layoutClass.
    c.BS(500);
    c.BS(0);
    c.TV("ObjectDBX Classes");
    c.TV("AcDbLayout");
    c.TV("LAYOUT");
    c.Bits(0, 1);
    c.BS(0x52);
    // The length sits 16 bytes into the section and the packed data follows at 20. The fields add
    // up to 333 bits, so 42 bytes are copied.
    Put32(f, classes + 16, static_cast<uint32_t>(c.Bytes().size()));
    std::copy(c.Bytes().begin(), c.Bytes().end(), f.begin() + classes + 20);
    // Map: one section of two objects (handles 1 and 2 at 3000 and 3010), then an empty section.
    const std::vector<uint8_t> section = {0, 7, 0x01, 0xB8, 0x17, 0x01, 0x0A, 0xAA, 0xBB, 0, 2, 0xCC, 0xDD};
    // The big-endian length 7 counts its own two bytes and five bytes of pairs. Handles and
    // locations are stored as differences: 0xB8, 0x17 is 0x38 + (0x17 << 7) = 3000, and the next
    // pair adds 1 and 10. Length 2 holds no pairs and ends the map.
    std::copy(section.begin(), section.end(), f.begin() + map);
    for (uint32_t at : {3000u, 3010u}) {
        f[at] = 0x10;     // MS size 16
        // 0x4C is 01 001100; the six low bits and two zero bits from the next byte make 0x30.
        f[at + 2] = 0x4C;  // BS code 1, type 0x30
    }
    return f;
}

// The caller supplies the reader so that its header can still be examined after the load.
FileFormatResult LoadDwg(const std::vector<uint8_t>& bytes, CFormat_DWG& dwg, CSurfaceData** slot) {
    const std::string path = TempPath("x.dwg");
    fmttest::WriteBytes(path, bytes);
    return dwg.Load(slot, path, FormatLoadArgs{});
}

}  // namespace

TEST(DwgBits, PackedValues) {
    CDwgClass r;
    r.trace = 0;
    const struct {
        std::vector<uint8_t> bytes;
        int32_t value;
    } mc[] = {{{0x81, 0x01}, 129}, {{0x41}, -1}, {{0x7F}, -63}, {{0x05}, 5}};
    // Seven bits per byte, lowest group first, with 0x80 meaning that more follow; 0x40 in the
    // last byte is the sign. So 0x81, 0x01 is 1 + 128, and 0x41 is -1.
    for (const auto& c : mc) {
        r.Attach(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r.bit_read_MC(), c.value);
    }
    const std::vector<uint8_t> bs = {0xC0, 0xFF};
    r.Attach(bs.data(), bs.size());
    // Code 3 stands for 256 by itself, so only two bits are used and the position stops at bit 2.
    EXPECT_EQ(r.bit_read_BS(), 256);
    EXPECT_EQ(r.Byte(), 0u);
    EXPECT_EQ(r.Bit(), 2);
    BitWriter w;
    w.Bits(1, 2);
    w.RC(3);
    for (uint8_t b : {65, 0, 7}) w.RC(b);
    r.Attach(w.Bytes().data(), w.Bytes().size());
    // In the text, byte 0 comes back as '*' and byte 7 as '~', so the length stays three.
    EXPECT_EQ(r.bit_read_TV(), "A*~");
    // A handle of counter 2, then the read at bit index 7 of a two-bit code.
    const std::vector<uint8_t> h = {0x52, 0x01, 0x02, 0x01, 0x80};
    r.Attach(h.data(), h.size());
    uint8_t code = 0, counter = 0;
    uint64_t value = 0;
    ASSERT_TRUE(r.bit_read_H(code, counter, value));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(value, 0x0102u);
    // The code straddles two bytes: the last bit of 0x01 and the first of 0x80 give binary 11.
    r.SetPosition(3, 7);
    EXPECT_EQ(r.bit_read_BB(), 3);
    const std::vector<uint8_t> longHandle = {0x07, 1, 2, 3, 4, 5, 6, 7};
    r.Attach(longHandle.data(), longHandle.size());
    // A counter of 7 is refused although seven bytes follow, and the counter is reset to 0.
    EXPECT_FALSE(r.bit_read_H(code, counter, value));
    EXPECT_EQ(counter, 0);
    // Reads past the end stay on the last byte.
    const std::vector<uint8_t> one = {0xFF};
    r.Attach(one.data(), one.size());
    r.bit_read_RL();
    EXPECT_EQ(r.Byte(), 0u);
    EXPECT_EQ(r.Bit(), 7);
}

TEST(DwgRead, R2000HeaderDecodesAndLeavesTheSlot) {
    CFormat_DWG dwg;
    // Lives on the stack, so the reader must neither free it nor replace it in the slot.
    CSurfaceData marker(1, 1, 4);
    CSurfaceData* slot = &marker;
    ASSERT_EQ(LoadDwg(MakeR2000(), dwg, &slot), fmt::kOk);
    EXPECT_EQ(slot, &marker);
    const DwgHeader* h = dwg.Header();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->version, 3);
    EXPECT_EQ(h->codePage, 30);
    ASSERT_EQ(h->locators.size(), 3u);
    EXPECT_EQ(h->locators[2].address, 2600u);
    EXPECT_DOUBLE_EQ(h->variables[0].d[0], 1.0);
    ASSERT_EQ(h->classes.size(), 1u);
    EXPECT_EQ(h->classes[0].application, "ObjectDBX Classes");
    EXPECT_EQ(h->classes[0].dxfName, "LAYOUT");
    EXPECT_EQ(h->classes[0].itemClassId, 0x52);
    EXPECT_EQ(h->layoutClass, 500);
    ASSERT_EQ(h->objects.size(), 2u);
    EXPECT_EQ(h->objects[0].handle, 1u);
    EXPECT_EQ(h->objects[1].handle, 2u);
    EXPECT_EQ(h->objects[1].location, 3010u);
    EXPECT_EQ(h->objects[1].size, 16u);
    EXPECT_EQ(h->objects[1].type, 0x30);
    // The registry reaches the reader by kind only: no extension selects it.
    CFileFormat reg;
    EXPECT_NE(dynamic_cast<CFormat_DWG*>(reg.GetCodec(24)), nullptr);
    EXPECT_EQ(CFileFormat::GetFormatKind("a.dwg"), 0);
}

TEST(DwgRead, RefusedFiles) {
    auto r2004 = MakeR2000();
    std::memcpy(r2004.data(), "AC1018", 6);
    auto r2007 = MakeR2000();
    std::memcpy(r2007.data(), "AC1021", 6);
    auto other = MakeR2000();
    std::memcpy(other.data(), "HELLO!", 6);
    auto farLocator = MakeR2000();
    // Hits the address of the second locator; the next case hits the size of the first.
    Put32(farLocator, 26 + 9, 0x7FFFFFF0u);
    auto longLocator = MakeR2000();
    Put32(longLocator, 30, 0xFFFFFF00u);
    auto manyLocators = MakeR2000();
    Put32(manyLocators, 21, 0x10000000u);
    auto bigSection = MakeR2000();
    // Becomes the high byte of the first section length, 2055 instead of 7, which would end at
    // 4655 in a 4000-byte file.
    bigSection[2600] = 0x08;  // 0x0807 bytes
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"AC1018", r2004},           {"AC1021", r2007},      {"unknown", other},
                 {"locator outside", farLocator}, {"locator too long", longLocator},
                 {"locator count", manyLocators}, {"map section", bigSection},
                 {"short", {'A', 'C', '1', '0'}}};
    for (const auto& c : cases) {
        // A new reader for each case keeps an earlier header from influencing the result.
        CFormat_DWG dwg;
        CSurfaceData* slot = nullptr;
        EXPECT_EQ(LoadDwg(c.bytes, dwg, &slot), fmt::kOpenFailed) << c.name;
        EXPECT_EQ(slot, nullptr) << c.name;
    }
}

TEST(DwgRead, DamagedFilesEndWithAStatus) {
    // The flips go byte by byte below 120 and between 2090 and 2680, and in steps of 37 elsewhere,
    // so 120 is followed by 157.
    const auto good = MakeR2000();
    // Every byte of the sections, flipped, and cuts through the file.
    for (size_t i = 0; i < 2700; i += (i < 120 || (i > 2090 && i < 2680)) ? 1 : 37) {
        for (uint8_t x : {uint8_t{0x80}, uint8_t{0xFF}}) {
            auto bytes = good;
            bytes[i] ^= x;
            CFormat_DWG dwg;
            // The status is ignored because returning at all is the check. The null slot also
            // requires the reader to work without a place for a surface.
            dwg.Load(nullptr, [&] { const std::string p = TempPath("f.dwg"); fmttest::WriteBytes(p, bytes); return p; }(),
                     FormatLoadArgs{});
        }
    }
    // The cuts fall in the version, locators, header, classes and map; 3005 keeps the start of the
    // first object and loses the second. Success is allowed as well as kOpenFailed.
    for (size_t cut : {0, 6, 20, 25, 40, 70, 500, 2110, 2605, 3005}) {
        CFormat_DWG dwg;
        CSurfaceData* slot = nullptr;
        const FileFormatResult rc = LoadDwg(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)), dwg, &slot);
        EXPECT_TRUE(rc == fmt::kOk || rc == fmt::kOpenFailed) << cut;
    }
}
