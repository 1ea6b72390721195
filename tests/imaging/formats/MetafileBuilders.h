/*
 * Builds WMF and EMF files in memory from chained record calls and loads them through the
 * registry. A builder stores just the records; Bytes() puts the header in front and the end record
 * behind, working on copies, so it can be called repeatedly and more records can follow. Arguments
 * are written as given, without checks, in the order the file format uses, which for WMF is mostly
 * the reverse of the drawing call. Object slots are not tracked: the caller must know which slot a
 * created object gets.
 */
#pragma once
// Metafiles written record by record for the metafile tests.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatIO.h"
#include "tests/imaging/formats/FormatTestUtil.h"

namespace metatest {

using fmttest::At;
using fmttest::Rgba;
using fmttest::Slot;
using fmttest::TempPath;

inline const Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// A placeable metafile written record by record (16-bit parameters).
class Wmf {
public:
    // The box is in logical units and inch says how many make an inch: 100 units at 96 per inch
    // give a picture of 100 pixels at 96 dpi.
    Wmf(int16_t l, int16_t t, int16_t r, int16_t b, uint16_t inch) : box_{l, t, r, b}, inch_(inch) {}
    Wmf& Rec(uint16_t fn, const std::vector<int16_t>& args) {
        // The size counts 16-bit words, including two for itself and one for the function: two
        // arguments give 5.
        fmt::PutLe32(body_, static_cast<uint32_t>(3 + args.size()));
        fmt::PutLe16(body_, fn);
        for (int16_t a : args) fmt::PutLe16(body_, static_cast<uint16_t>(a));
        return *this;
    }
    Wmf& Raw(uint16_t fn, const std::vector<uint8_t>& bytes) {
        // The bytes must be even in number, since half a word would be missing from the size and
        // the next record would be read from the wrong place.
        fmt::PutLe32(body_, static_cast<uint32_t>(3 + bytes.size() / 2));
        fmt::PutLe16(body_, fn);
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Pen: style, width, colour 0x00BBGGRR.
    Wmf& Pen(int16_t style, int16_t width, uint32_t colour) {
        // The width is stored as a point, so a zero y follows it. The colour goes low word first.
        return Rec(0x02FA, {style, width, 0, static_cast<int16_t>(colour & 0xFFFF), static_cast<int16_t>(colour >> 16)});
    }
    Wmf& Brush(int16_t style, uint32_t colour) {
        return Rec(0x02FC, {style, static_cast<int16_t>(colour & 0xFFFF), static_cast<int16_t>(colour >> 16), 0});
    }
    std::vector<uint8_t> Bytes(bool placeable = true, bool goodSum = true) const {
        std::vector<uint8_t> out;
        if (placeable) {
            fmt::PutLe32(out, 0x9AC6CDD7u);
            fmt::PutLe16(out, 0);
            for (int16_t v : box_) fmt::PutLe16(out, static_cast<uint16_t>(v));
            fmt::PutLe16(out, inch_);
            fmt::PutLe32(out, 0);
            uint16_t sum = 0;
            // The checksum is the XOR of the ten words before it: 4 + 2 + 8 + 2 + 4 = 20 bytes.
            for (int i = 0; i < 10; ++i) sum ^= fmt::Le16(&out[2 * static_cast<size_t>(i)]);
            // Flipping one bit gives a checksum that is sure to differ.
            fmt::PutLe16(out, goodSum ? sum : static_cast<uint16_t>(sum ^ 1));
        }
        std::vector<uint8_t> body = body_;
        fmt::PutLe32(body, 3);  // end of file
        fmt::PutLe16(body, 0);
        fmt::PutLe16(out, 1);
        fmt::PutLe16(out, 9);
        fmt::PutLe16(out, 0x300);
        // The file size is in words and covers this 18-byte header and the records, not the
        // placeable header. The largest-record field below is a fixed 64, not derived from the
        // records.
        fmt::PutLe32(out, static_cast<uint32_t>((18 + body.size()) / 2));
        fmt::PutLe16(out, 8);  // objects
        fmt::PutLe32(out, 64);
        fmt::PutLe16(out, 0);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    std::array<int16_t, 4> box_;
    uint16_t inch_;
    std::vector<uint8_t> body_;
};

// An enhanced metafile: the header with its bounds, then records of 32-bit words.
class Emf {
public:
    Emf(int32_t l, int32_t t, int32_t r, int32_t b) : bounds_{l, t, r, b} {}
    Emf& Rec(uint32_t type, const std::vector<int32_t>& args) {
        fmt::PutLe32(body_, type);
        // Here the size is in bytes and includes the 8 bytes of type and size, unlike the word
        // counts of WMF.
        fmt::PutLe32(body_, static_cast<uint32_t>(8 + 4 * args.size()));
        for (int32_t a : args) fmt::PutLe32(body_, static_cast<uint32_t>(a));
        return *this;
    }
    // 16-bit points after a bounds rectangle.
    Emf& Poly16(uint32_t type, const std::vector<std::pair<int16_t, int16_t>>& pts) {
        std::vector<int32_t> args = {0, 0, 0, 0, static_cast<int32_t>(pts.size())};
        for (size_t i = 0; i < pts.size(); i += 2) {
            const auto a = pts[i];
            const auto b = i + 1 < pts.size() ? pts[i + 1] : std::pair<int16_t, int16_t>{0, 0};
            // A point fills one 32-bit word, x in the low half. The cast to uint16_t stops a
            // negative x from spreading its sign bits into y.
            args.push_back(static_cast<int32_t>(static_cast<uint16_t>(a.first) | (static_cast<uint32_t>(static_cast<uint16_t>(a.second)) << 16)));
            if (i + 1 < pts.size())
                args.push_back(static_cast<int32_t>(static_cast<uint16_t>(b.first) | (static_cast<uint32_t>(static_cast<uint16_t>(b.second)) << 16)));
        }
        return Rec(type, args);
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        fmt::PutLe32(out, 1);
        fmt::PutLe32(out, 88);
        for (int32_t v : bounds_) fmt::PutLe32(out, static_cast<uint32_t>(v));
        for (int i = 0; i < 4; ++i) fmt::PutLe32(out, 0);  // frame
        fmt::PutLe32(out, 0x464D4520u);
        fmt::PutLe32(out, 0x10000);
        fmt::PutLe32(out, 0);  // bytes (not used)
        fmt::PutLe32(out, 0);  // records
        fmt::PutLe16(out, 8);  // handles
        fmt::PutLe16(out, 0);
        for (int i = 0; i < 7; ++i) fmt::PutLe32(out, i < 2 ? 1000 : 0);
        out.resize(88, 0);
        out.insert(out.end(), body_.begin(), body_.end());
        // The end record: type 14, 20 bytes, of which three words are zero here.
        fmt::PutLe32(out, 14);
        fmt::PutLe32(out, 20);
        for (int i = 0; i < 3; ++i) fmt::PutLe32(out, 0);
        return out;
    }

private:
    std::array<int32_t, 4> bounds_;
    std::vector<uint8_t> body_;
};

inline FileFormatResult Load(const std::vector<uint8_t>& bytes, Slot& slot) {
    // EMF data goes under the same ending, because that is the one the registry reads metafiles
    // by; the content tells the two kinds apart.
    const std::string path = TempPath("x.wmf");
    fmttest::WriteBytes(path, bytes);
    CFileFormat reg;
    return reg.Load(slot.in(), path);
}

}  // namespace metatest
