// Damaged copies of a saved project: cut at every record boundary and inside
// payloads, bytes changed inside payloads and tags, every number replaced by
// extremes. Each copy either loads a project that draws, saves and reloads
// unchanged, or answers 0 with no document.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/MemoryUse.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;

// Binary mode keeps the bytes as they lie on disk, so offsets found in the string are file
// offsets. A file that can't be opened gives an empty string.
std::string ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the engine opens the path. An older file of that name is truncated first.
void WriteAll(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One record of the file: where its text starts, where it ends (its NUL) and
// the payload behind it.
struct Record {
    // Offsets into the whole file. The payload is the half-open range from nul + 1 to payloadEnd;
    // without a payload the two are equal, and payloadEnd is where the next record starts.
    size_t start, nul, payloadEnd;
    std::string text;
};

bool HasPayload(const std::string& text) {
    // This test has to come first: an image tag that also contains JPGMASK would match a prefix
    // below, and the numbers behind it would be taken for a payload size.
    if (text.find("JPGMASK") != std::string::npos) return false;
    for (const char* tag : {"[PROJECT THUMB]", "[PROJECT PAPER RAW]", "[LAYER IMAGE ", "[LAYER ERASER "})
        if (text.rfind(tag, 0) == 0) return true;
    return false;
}

std::vector<Record> Records(const std::string& file) {
    std::vector<Record> out;
    // Records begin behind a fixed block of 8192 bytes. A file no longer than that gives an empty
    // list.
    size_t at = 8192;
    while (at < file.size()) {
        const size_t nul = file.find('\0', at);
        // Text without a closing NUL is no record, so the walk stops there.
        if (nul == std::string::npos) break;
        Record r{at, nul, nul + 1, file.substr(at, nul - at)};
        if (HasPayload(r.text)) {
            long w = 0, h = 0, bytes = 0;
            // The third number is the payload's byte count. With the NUL at 8220 and a count of
            // 4800, the payload runs from 8221 up to 13021. If fewer than three numbers can be
            // read, bytes stays 0 and the payload counts as empty.
            std::sscanf(r.text.c_str() + r.text.find(']') + 1, "%ld %ld %ld", &w, &h, &bytes);
            r.payloadEnd = nul + 1 + static_cast<size_t>(bytes);
        }
        out.push_back(r);
        at = r.payloadEnd;
    }
    return out;
}

// Every number of a record's values: where it starts and how long it is.
std::vector<std::pair<size_t, size_t>> Numbers(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t i = text.find(']');
    // The value of a layer name is free text, so digits in it are not numbers to damage.
    if (i == std::string::npos || text.rfind("[LAYER NAME]", 0) == 0) return out;
    auto isNumber = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    // The increment first steps over the bracket, and later over the character that ended a
    // number. For "[X]40 -1.5" the result is (3, 2) and (6, 4): offset and length within the
    // record's text.
    while (++i < text.size()) {
        if (!isNumber(text[i])) continue;
        const size_t start = i;
        while (i < text.size() && isNumber(text[i])) ++i;
        out.emplace_back(start, i - start);
    }
    return out;
}

bool SamePixels(const CSurfaceData* a, const CSurfaceData* b) {
    // Two missing surfaces count as equal, one missing surface does not.
    if (!a || !b) return a == b;
    if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
    // Rows are compared one by one over width * 4 bytes, so whatever lies between the end of a row
    // and the start of the next has no influence.
    for (int y = 0; y < a->GetHeight(); ++y)
        if (std::memcmp(a->RowPtr(y), b->RowPtr(y), static_cast<size_t>(a->GetWidth()) * 4) != 0) return false;
    return true;
}

// What a loaded project is made of, to compare a load with its reload.
struct Snapshot {
    std::vector<std::string> names;
    std::vector<std::unique_ptr<CSurfaceData>> pixels;
    std::vector<std::string> fields;
    int guides = 0;

    // Copies everything out of the engine, because the reload that follows puts another document
    // in the place of these layers.
    explicit Snapshot(CMireloZUV& e) {
        for (const s_MireloLayer* l : *e.GetLayers()) {
            names.push_back(l->name);
            const CSurfaceData* s = l->surface->GetData();
            // A layer without pixel data still adds a null entry, which keeps the index in pixels
            // equal to the layer's index.
            pixels.emplace_back(s ? s->Clone() : nullptr);
            // std::to_string writes floating-point values with six decimals, so a smaller
            // difference doesn't count as a change.
            std::string f = std::to_string(l->position.x) + " " + std::to_string(l->position.y) + " " +
                            std::to_string(l->opacity) + " " + std::to_string(l->kind) + " " +
                            std::to_string(l->scaleX) + " " + std::to_string(l->scaleY) + " " +
                            std::to_string(l->angle) + " " + std::to_string(l->visible);
            for (const auto& c : l->corners) f += " " + std::to_string(c.x) + "," + std::to_string(c.y);
            fields.push_back(f);
        }
        guides = e.m_Project.guides.list->Count();
    }
    void ExpectSame(const Snapshot& o, const std::string& what) const {
        EXPECT_EQ(names, o.names) << what;
        EXPECT_EQ(fields, o.fields) << what;
        EXPECT_EQ(guides, o.guides) << what;
        // The shorter list bounds the loop. A differing number of layers has already failed in the
        // comparison of the names.
        for (size_t i = 0; i < pixels.size() && i < o.pixels.size(); ++i)
            EXPECT_TRUE(SamePixels(pixels[i].get(), o.pixels[i].get())) << what << " layer " << i;
    }
};

class ProjectDamageTest : public ::testing::Test {
protected:
    // The order of the members matters: the folder is built before the engine and removed after
    // it, and guard is destroyed before the box it points to.
    TempProgramFolder home;
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard{&box};
    CMireloZUV engine{nullptr};
    const std::string damaged = (home / "damaged.amrl").string();
    const std::string resaved = (home / "resaved.amrl").string();
    int loadedCopies = 0, refusedCopies = 0;

    int Load(const std::string& path) {
        // The engine answers with a pointer to its status, which is read at once. The cast is
        // needed because commands take their arguments as non-const pointers.
        return *static_cast<int*>(engine.Command(0x4, "commandLoadPrj", const_cast<char*>(path.c_str())));
    }
    int Save(const std::string& path) {
        return *static_cast<int*>(engine.Command(0x5, "commandSavePrj", const_cast<char*>(path.c_str())));
    }

    // A project of two layers (the top one partly transparent, scaled and
    // turned) and a guide, saved in the image mode.
    std::string Saved(int compression) {
        int w = 40, h = 30, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        engine.Command(0x1001, "commandLayerInsert", nullptr);
        int index = 0;
        for (s_MireloLayer* l : *engine.GetLayers()) {
            CSurfaceData* s = l->surface->GetData();
            for (int y = 0; y < s->GetHeight(); ++y)
                for (int x = 0; x < s->GetWidth(); ++x) {
                    uint8_t* p = s->PixelPtr(x, y);
                    p[0] = static_cast<uint8_t>(x * 6);
                    // The values wrap at 256 on purpose of the cast: in the upper layer row 29
                    // gives 29 * 8 + 40 = 272, stored as 16. The index makes the two layers
                    // differ.
                    p[1] = static_cast<uint8_t>(y * 8 + index * 40);
                    p[2] = static_cast<uint8_t>((x ^ y) * 5);
                    p[3] = index == 1 && x < 10 ? 90 : 255;
                }
            ++index;
        }
        s_MireloLayer* top = engine.GetLayers()->Last();
        top->scaleX = 1.5;
        top->angle = 30.0;
        top->position = {4, 3};
        double at = 12.0;
        uint8_t guideUnit = 3, reference = 0;
        int horizontal = 1;
        engine.Command(0x800, "commandGuidesAdd", &at, &guideUnit, &horizontal, &reference);
        // Has to be set on each call, since Check switches the option to 0 for its own saves.
        engine.GetOptions()->projectCompression = compression;
        const std::string path = (home / ("whole" + std::to_string(compression) + ".amrl")).string();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(Save(path), 1);
        return ReadAll(path);
    }

    // The copy loads with 0 and no document, or draws, saves and reloads unchanged.
    void Check(const std::string& bytes, const std::string& what) {
        WriteAll(damaged, bytes);
        const int status = Load(damaged);
        ++(status == 1 ? loadedCopies : refusedCopies);
        // The engine may still hold the document of the copy before, so a refused load also has to
        // leave it empty.
        if (status != 1) {
            EXPECT_EQ(status, 0) << what;
            EXPECT_EQ(engine.HasDocument(), 0) << what;
            EXPECT_TRUE(engine.GetLayers()->IsEmpty()) << what;
            return;
        }
        ASSERT_EQ(engine.HasDocument(), 1) << what;
        // Taken before the save and the reload, both of which work on the same engine.
        const Snapshot loaded(engine);
        engine.GetOptions()->projectCompression = 0;  // lossless, so the reload compares exactly
        ASSERT_EQ(Save(resaved), 1) << what;
        ASSERT_EQ(Load(resaved), 1) << what;
        Snapshot(engine).ExpectSame(loaded, what);
    }
};

TEST_F(ProjectDamageTest, EveryDamagedCopyLoadsWholeOrFails) {
    // The two ends of a 32-bit int, a negative, zero, and a number that fits a double but no
    // integer type.
    const char* extremes[] = {"2147483647", "-2147483648", "-1", "0", "1e308"};
    testsupport::ResetPeakMemory();
    const long before = testsupport::StatusKilobytes("VmHWM");
    for (int mode : {0, 1, 2}) {
        const std::string whole = Saved(mode);
        const std::vector<Record> records = Records(whole);
        // Guards the helper itself: a wrongly computed payload size would lead the walk astray,
        // and it would not finish on the end record.
        ASSERT_GT(records.size(), 60u);
        ASSERT_EQ(records.back().text, "[END]");
        const std::string m = "mode " + std::to_string(mode) + ": ";
        Check(whole, m + "whole file");
        // After the check of the undamaged file the engine holds its reload. The two layers prove
        // that it was really loaded, for a refused file would also satisfy Check.
        const Snapshot original(engine);
        ASSERT_EQ(original.names.size(), 2u);
        for (const Record& r : records) {
            // For the first record this leaves just the 8192 bytes in front of the records.
            Check(whole.substr(0, r.start), m + "cut before " + r.text);
            if (r.payloadEnd > r.nul + 1) {
                // The midpoint lies inside the payload: with the NUL at 99 and the end at 200 it
                // is (100 + 200) / 2 = 150.
                const size_t middle = (r.nul + 1 + r.payloadEnd) / 2;
                Check(whole.substr(0, middle), m + "cut inside the payload of " + r.text);
                std::string flipped = whole;
                // XOR with a value other than zero is certain to change the byte.
                flipped[middle] = static_cast<char>(flipped[middle] ^ 0x5A);
                Check(flipped, m + "byte changed in the payload of " + r.text);
            }
            std::string tag = whole;
            // Overwrites the first letter behind the bracket. The length stays the same, so the
            // records behind it keep their places.
            tag[r.start + 1] = '#';
            Check(tag, m + "tag damaged: " + r.text);
            for (const auto& [at, length] : Numbers(r.text))
                for (const char* x : extremes) {
                    // Built from the whole file again, so a copy carries one damage. The
                    // replacement may be longer or shorter than the number, which shifts the bytes
                    // behind it without changing them.
                    const std::string copy = whole.substr(0, r.start + at) + x + whole.substr(r.start + at + length);
                    Check(copy, m + r.text + " number at " + std::to_string(at) + " -> " + x);
                }
        }
    }
    EXPECT_GT(loadedCopies, 100);  // harmless numbers load
    EXPECT_GT(refusedCopies, 100);
    // Damaged counts and sizes never make the program take a large block.
    if (before > 0 && !testsupport::kSanitizedAllocator) {
        // Both values are in kilobytes, so the limit is 512 MB above the peak measured before the
        // first project.
        EXPECT_LT(testsupport::StatusKilobytes("VmHWM") - before, 512L * 1024);
    }
}

}  // namespace
