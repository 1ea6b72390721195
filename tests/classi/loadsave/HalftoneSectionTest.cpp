/*
 * Checks that a halftone layer keeps its tile, mask, ratio and colour through the project format.
 * The first test renders a layer, saves it in two image modes, loads it and renders again from the
 * loaded record. The others place hand-made records in a section through File, and Load writes and
 * reads the resulting project. They cover the field order, the mask supplied when none is stored,
 * surfaces whose sizes do not fit, and unknown records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Halftone.h"
#include "platform/TestDoubles.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;

// Width and height differ, so swapping them anywhere on the way would show.
constexpr int kW = 20, kH = 10;

std::string Rec(const std::string& text) { return text + std::string(1, '\0'); }

std::string Header() {
    std::string h(kFileHeaderSize, '\0');
    const auto sig = FileSignature(kKindProject);
    std::memcpy(h.data(), sig.data(), sig.size());
    return h;
}

// Deletes the layers on leaving scope, because the list keeps raw pointers. The halftone records
// borrowed in the tests live only as long as this object.
struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    ~Project() { DeleteItems(layers); }
};

std::string Bytes(const CSurfaceData& d) {
    std::string s;
    // Uses the surface's own pixel size, so the same helper serves the four-byte tile and the
    // one-byte mask.
    const size_t row = static_cast<size_t>(d.GetWidth()) * d.GetBytesPerPixel();
    for (int y = 0; y < d.GetHeight(); ++y) s.append(reinterpret_cast<const char*>(d.RowPtr(y)), row);
    return s;
}

class HalftoneSectionTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& bytes) {
        const auto path = home / "h.amrl";
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the path is handed on.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    int Load(const std::string& bytes, Project& q) {
        CMireloArtLoadSaveProject reader(&q.header, &q.layers);
        return reader.Load(Write(bytes));
    }
    // A project file whose halftone layer (one pixel) holds the section records, then a second layer.
    static std::string File(const std::string& section) {
        // Raw pixel bytes come straight after their record's NUL and are found by count alone,
        // here 1 * 1 * 4. The section's records sit between its opening and closing tags, and the
        // next name begins the second layer.
        return Header() + Rec("[EFFECTIVE DIM] 30 20 ") + Rec("[LAYER]") + Rec("[LAYER NAME] screen") +
               Rec("[LAYER RESERVED] 2 ") + Rec("[LAYER IMAGE RAW] 1 1 4") + "\1\2\3\4" + Rec("[LAYER SP RETINI]") + section + Rec("[LAYER SP RETINI END]") +
               Rec("[LAYER NAME] after") + Rec("[LAYER IMAGE RAW] 1 1 4") + "\1\2\3\4" + Rec("[LAYER END]") + Rec("[END]");
    }

    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    // Must follow box, whose address it holds, so that it is also destroyed first.
    ScopedMessageBox guard{&box};
};

// A saved halftone layer comes back with its tile, mask, ratio and colour, and
// makes the same pixels again.
TEST_F(HalftoneSectionTest, SavedLayerComesBackAndDrawsTheSame) {
    // The value goes to Save as its image mode, 0 for raw and 1 for PNG; both must return
    // identical pixels.
    for (int png : {0, 1}) {
        Project p;
        p.header.width = p.header.workWidth = kW;
        p.header.height = p.header.workHeight = kH;
        auto* l = new s_MireloLayer;
        l->name = "screen";
        l->kind = kLayerRetino;
        l->surface = std::make_unique<CSurface>(4);
        l->surface->GetHistory()->Push(new CSurfaceData(kW, kH, 4));
        l->halftone = NewHalftoneRecord(kW, kH);
        s_MireloRetino& r = *l->halftone;
        r.pattern = std::make_unique<CSurfaceData>(6, 4, 4);
        // Only the alpha byte is set, with a value of its own for each pixel: the largest is 5 *
        // 40 + 3 = 203, so nothing wraps in a byte.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) r.pattern->PixelPtr(x, y)[3] = static_cast<uint8_t>(x * 40 + y);
        // The mask climbs from 0 to 19 * 12 = 228 across the width, again within a byte. It is
        // filled in place, so the new record must already have a mask with data.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) *r.alphaMask->GetData()->PixelPtr8(x, y) = static_cast<uint8_t>(x * 12);
        // 0.75 is exact in binary and in a short decimal, which is why the loaded ratio can be
        // compared for equality.
        r.ratio = 0.75;
        r.colour[0] = 9, r.colour[1] = 8, r.colour[2] = 7;
        // Rendering follows the last change to the record, so that a render from an equal record
        // gives equal pixels.
        RenderHalftone(r, *l->surface->GetData());
        p.layers.Append(l);
        p.header.thumbnail = std::make_unique<CSurfaceData>(4, 3, 4);
        const auto path = home / "saved.amrl";
        ASSERT_EQ(CMireloArtLoadSaveProject(&p.header, &p.layers).Save(path, png, 0), 1);

        Project q;
        ASSERT_EQ(CMireloArtLoadSaveProject(&q.header, &q.layers).Load(path), 1);
        ASSERT_EQ(q.layers.Count(), 1);
        s_MireloLayer* back = q.layers.First();
        EXPECT_EQ(back->kind, kLayerRetino);
        ASSERT_NE(back->halftone, nullptr);
        const s_MireloRetino& b = *back->halftone;
        ASSERT_NE(b.pattern, nullptr);
        EXPECT_EQ(b.pattern->GetBytesPerPixel(), 4);
        EXPECT_TRUE(Bytes(*b.pattern) == Bytes(*r.pattern));
        ASSERT_NE(b.alphaMask, nullptr);
        ASSERT_NE(b.alphaMask->GetData(), nullptr);
        EXPECT_EQ(b.alphaMask->GetPixelFormat(), 1);
        EXPECT_EQ(b.alphaMask->GetData()->GetBytesPerPixel(), 1);
        EXPECT_TRUE(Bytes(*b.alphaMask->GetData()) == Bytes(*r.alphaMask->GetData()));
        EXPECT_EQ(b.ratio, 0.75);
        EXPECT_EQ(std::memcmp(b.colour, r.colour, 4), 0);
        // Copied first, because the second render writes into this surface.
        const std::string stored = Bytes(*back->surface->GetData());
        EXPECT_TRUE(stored == Bytes(*l->surface->GetData())) << png;
        RenderHalftone(b, *back->surface->GetData());
        EXPECT_TRUE(Bytes(*back->surface->GetData()) == stored) << png;
    }
}

TEST_F(HalftoneSectionTest, RecordsFillTheRecord) {
    Project q;
    // The count is four bytes per pixel for the tile, 2 * 1 * 4 = 8, but one per pixel for the
    // mask below, 3 * 2 = 6. A name record inside the section is passed over without a message and
    // renames no layer.
    const std::string tile = Rec("[LAYER SP RETINI SURFACE] 2 1 8") + "abcdefgh";
    const std::string mask = Rec("[LAYER SP RETINI ALPHA SURFACE] 3 2 6") + "ABCDEF";
    ASSERT_EQ(Load(File(tile + mask + Rec("[LAYER SP RETINI RATIO] 1.5") + Rec("[LAYER SP RETINI COLOR] 1 2 3 4 ") +
                        Rec("[LAYER NAME] ignored inside")),
                   q),
              1);
    ASSERT_EQ(q.layers.Count(), 2);
    const s_MireloRetino* r = q.layers.First()->halftone.get();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->pattern, nullptr);
    EXPECT_EQ(r->pattern->GetWidth(), 2);
    EXPECT_EQ(Bytes(*r->pattern), "abcdefgh");
    EXPECT_EQ(r->alphaMask->GetData()->GetWidth(), 3);
    EXPECT_EQ(Bytes(*r->alphaMask->GetData()), "ABCDEF");
    EXPECT_EQ(r->ratio, 1.5);
    // The text has the order R G B A and memory B G R A, so 1 2 3 4 becomes 3 2 1 4.
    EXPECT_EQ((std::vector<int>{r->colour[0], r->colour[1], r->colour[2], r->colour[3]}), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(q.layers.Last()->name, "after");
    EXPECT_TRUE(box.calls.empty());
}

// A section without a mask screens nothing: an all-0 mask of the working size.
TEST_F(HalftoneSectionTest, SectionWithoutMaskGetsAnEmptyMask) {
    Project q;
    ASSERT_EQ(Load(File(Rec("[LAYER SP RETINI RATIO] 2.0")), q), 1);
    const s_MireloRetino* r = q.layers.First()->halftone.get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pattern, nullptr);
    ASSERT_NE(r->alphaMask, nullptr);
    const CSurfaceData* m = r->alphaMask->GetData();
    ASSERT_NE(m, nullptr);
    // The size comes from [EFFECTIVE DIM] 30 20 and not from the layer's single pixel, which gives
    // 30 * 20 = 600 zero bytes.
    EXPECT_EQ(m->GetWidth(), 30);
    EXPECT_EQ(m->GetHeight(), 20);
    EXPECT_EQ(Bytes(*m), std::string(600, '\0'));
    EXPECT_EQ(r->ratio, 2.0);
}

// A tile or mask without pixels, or whose sizes do not fit the file, ends the load with 0.
TEST_F(HalftoneSectionTest, SurfacesThatDoNotFitEndTheLoad) {
    // Several cases pass a simpler check. -2 * -3 gives 6, matching the count, so the sign itself
    // must be tested. 1000 * 1000 * 4 is the stated 4000000, but the file is shorter. 2000000 *
    // 2000000 * 4 exceeds 32 bits, so the product must be computed in a wider type before it is
    // compared.
    struct Case {
        const char* what;
        std::string section;
    } cases[] = {
        {"zero-size tile", Rec("[LAYER SP RETINI SURFACE] 0 0 0")},
        {"zero-size mask", Rec("[LAYER SP RETINI ALPHA SURFACE] 0 5 0")},
        {"negative mask", Rec("[LAYER SP RETINI ALPHA SURFACE] -2 -3 6") + "ABCDEF"},
        {"count not w*h*4", Rec("[LAYER SP RETINI SURFACE] 2 1 7") + "abcdefg"},
        {"count not w*h", Rec("[LAYER SP RETINI ALPHA SURFACE] 2 2 8") + "abcdefgh"},
        {"past the file", Rec("[LAYER SP RETINI SURFACE] 1000 1000 4000000")},
        {"huge tile", Rec("[LAYER SP RETINI SURFACE] 2000000 2000000 16") + std::string(16, 'x')},
    };
    for (const Case& c : cases) {
        Project q;
        EXPECT_EQ(Load(File(c.section), q), 0) << c.what;
    }
}

TEST_F(HalftoneSectionTest, UnknownRecordsShowOneMessage) {
    Project q;
    ASSERT_EQ(Load(File(Rec("bogus one") + Rec("bogus two") + Rec("[LAYER SP RETINI RATIO] 3")), q), 1);
    // The section reader reports only its first unknown record, then goes on: the ratio after both
    // of them is still read.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLoadProject::LoadLayerRetini");
    EXPECT_EQ(box.calls[0].caption, "bogus one");
    EXPECT_EQ(q.layers.First()->halftone->ratio, 3.0);
}

}  // namespace
