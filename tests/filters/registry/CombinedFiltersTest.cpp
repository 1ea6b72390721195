// The combined filters: generated masks, mask files, the blend and the operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/FilterSurfaces.h"
#include "filters/registry/CFiltri.h"
#include "filters/registry/CombinedFilters.h"
#include "platform/Random.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using Weights = std::vector<uint8_t>;

// Weights lie row after row with no stored width, so the caller must pass the width the mask was
// made with.
int At(const Weights& m, int w, int x, int y) { return m[static_cast<size_t>(y) * w + x]; }

TEST(CombinedMasks, SplitRowsOfTheShapes) {
    // Wavy split on 100 x 50, row 0: centre 50 + 4 = 54, ramp from 44 to 64 in steps of 12.75.
    const Weights wavy = CFilter_Combinati2::MaskWeights(0, 100, 50);
    // Ramp values are cut, not rounded: one step gives 12.75 and so 12, ten give 127.5 and so 127,
    // nineteen give 242.25 and so 242.
    for (auto [x, want] : {std::pair{0, 0}, {43, 0}, {44, 0}, {45, 12}, {54, 127}, {63, 242}, {64, 255}, {99, 255}})
        EXPECT_EQ(At(wavy, 100, x, 0), want) << x;
    // Diagonal on a square: row 0 ramps over x = 0 .. W / 10 - 1, the band follows the diagonal.
    const Weights diagonal = CFilter_Combinati2::MaskWeights(2, 100, 100);
    EXPECT_EQ(At(diagonal, 100, 0, 0), 0);
    // Nine steps of 255 / 10 = 25.5 make 229.5, cut to 229.
    EXPECT_EQ(At(diagonal, 100, 9, 0), 229);
    EXPECT_EQ(At(diagonal, 100, 10, 0), 255);
    EXPECT_EQ(At(diagonal, 100, 39, 50), 0);
    EXPECT_EQ(At(diagonal, 100, 50, 50), 127);
    const Weights other = CFilter_Combinati2::MaskWeights(3, 100, 100);
    EXPECT_EQ(At(other, 100, 99, 0), 255);
    EXPECT_EQ(At(other, 100, 0, 99), 0);
    // Narrower than 10 pixels: no ramp, a hard switch at the centre.
    const Weights narrow = CFilter_Combinati2::MaskWeights(0, 8, 4);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(narrow, 8, x, 0), x < 4 ? 0 : 255) << x;
    // The horizontal split: top rows weigh 0, bottom rows 255.
    const Weights across = CFilter_Combinati2::MaskWeights(1, 50, 100);
    EXPECT_EQ(At(across, 50, 10, 0), 0);
    EXPECT_EQ(At(across, 50, 10, 99), 255);
    // The lens is heavy in the middle and light in the corners, after its smoothing.
    const Weights lens = CFilter_Combinati2::MaskWeights(4, 60, 40);
    // Smoothing spreads the lens edge, so bounds are checked here instead of exact weights.
    EXPECT_GE(At(lens, 60, 30, 20), 250);
    EXPECT_LT(At(lens, 60, 1, 1), 40);
    // The bands are symmetric about the middle and heavy there.
    for (int type : {5, 6}) {
        const Weights m = CFilter_Combinati2::MaskWeights(type, 60, 40);
        // Column x is compared with its mirror 59 - x, so the zero found at column 1 below holds
        // for column 58 too.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) ASSERT_EQ(At(m, 60, x, y), At(m, 60, 59 - x, y)) << type << " " << x << "," << y;
        EXPECT_EQ(At(m, 60, 30, 20), 255) << type;
        EXPECT_EQ(At(m, 60, 1, 20), 0) << type;
    }
    // Types without a shape write no mask.
    for (int type : {7, 10, -1, 99, 105}) EXPECT_TRUE(CFilter_Combinati2::MaskWeights(type, 10, 10).empty()) << type;
}

TEST(CombinedMasks, TheGeneratedMaskFilesAreFullSizeAndSmooth) {
    for (const char* name : {"009", "010", "011", "012", "013"}) {
        SCOPED_TRACE(name);
        std::ifstream f(std::string(MIRELO_PROGRAM_DIR) + "/selection/" + name + ".sel", std::ios::binary);
        ASSERT_TRUE(f) << "made by the build";
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration. The file is bare weights without a header, hence the exact size
        // below.
        const std::vector<uint8_t> m((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(m.size(), 1024u * 1024u);
        int lo = 255, hi = 0, jump = 0;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                const int v = m[y * 1024 + x];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                // Compares with the left neighbour, and the next line with the one above. With
                // steps of at most 4, going from 5 to 250 takes at least 62 pixels, so a mask with
                // a hard edge fails.
                if (x) jump = std::max(jump, std::abs(v - m[y * 1024 + x - 1]));
                if (y) jump = std::max(jump, std::abs(v - m[(y - 1) * 1024 + x]));
            }
        EXPECT_LE(lo, 5);
        EXPECT_GE(hi, 250);
        EXPECT_LE(jump, 4);
    }
}

class CombinedTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of the statement, so the mask is complete
    // on disk before a filter reads it. The size is free so that a file can be made too short on
    // purpose.
    void WriteMask(const std::string& name, size_t bytes, uint8_t value) {
        std::filesystem::create_directories(folder / "selection");
        std::ofstream(folder / ("selection/" + name), std::ios::binary) << std::string(bytes, static_cast<char>(value));
    }
    // Works on a copy of the filter's values, so its defaults stay as they are for the next call.
    // Value 0 picks the mask, a drawn shape or from 100 on a mask file (100 reads 009.sel), and
    // value 1 swaps the two sides.
    std::unique_ptr<CSurfaceData> Run(int id, CSurfaceData* src, int type, int swap = 0) {
        s_FiltriParam p = reg.GetFilterDef(id)->values;
        p.value[0] = type;
        p.value[1] = swap;
        CSurfaceData* dst = new CSurfaceData(src);
        platform::Srand(1);  // the pencil draws from the generator
        reg.Apply(id, src, dst, &p, 0);
        return std::unique_ptr<CSurfaceData>(dst);
    }
    // Gives the reference picture of a single filter with its default values. It seeds the
    // generator with the same number as Run, without which the pencil strokes would differ and the
    // comparisons fail.
    std::unique_ptr<CSurfaceData> Alone(int id, CSurfaceData* src) {
        s_FiltriParam p = reg.GetFilterDef(id)->values;
        CSurfaceData* dst = new CSurfaceData(src);
        platform::Srand(1);  // the pencil draws from the generator
        reg.Apply(id, src, dst, &p, 0);
        return std::unique_ptr<CSurfaceData>(dst);
    }
    // Leaves out the fourth byte, because the combined result stores the mask weight there instead
    // of either picture's alpha.
    static bool SameColours(const CSurfaceData& a, const CSurfaceData& b, int x, int y) {
        return std::memcmp(a.PixelPtr(x, y), b.PixelPtr(x, y), 3) == 0;
    }

    // The folder must come before the registry: members are built in this order and destroyed in
    // reverse, so the temporary program folder exists for the registry's whole life.
    testsupport::TempProgramFolder folder;
    CFiltri reg;
};

// Weight 255 shows the drawing and weight 0 the picture. With no usable mask, each side is
// weighted by its own alpha and the two are added, so the sum can pass 255: 100 at alpha 255 plus
// 100 at alpha 250 gives 50500 / 255 = 198, but 200 and 200 give 396, held to 255.
TEST_F(CombinedTest, MaskFilesPickTheSecondFilterAndMissingOnesKeepTheFiltersAlphas) {
    auto src = filtertest::Pattern(40, 30);
    auto pencil = Alone(103, src.get());  // 10000 joins the picture and the pencil
    WriteMask("009.sel", 1024 * 1024, 255);
    WriteMask("010.sel", 1024 * 1024, 0);
    WriteMask("011.sel", 1000, 255);  // short: as if missing
    auto all = Run(10000, src.get(), 100);
    auto none = Run(10000, src.get(), 101);
    auto shortMask = Run(10000, src.get(), 102);
    auto missing = Run(10000, src.get(), 104);
    auto noShape = Run(10000, src.get(), 8);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_TRUE(SameColours(*all, *pencil, x, y)) << x << "," << y;
            ASSERT_EQ(all->PixelPtr(x, y)[3], 255);
            ASSERT_TRUE(SameColours(*none, *src, x, y)) << x << "," << y;
            ASSERT_EQ(none->PixelPtr(x, y)[3], 0);
            // Each result keeps its own alpha (the copy the source's 250), held to 255 in the sum.
            const uint8_t* d = pencil->PixelPtr(x, y);
            for (const auto* out : {shortMask.get(), missing.get(), noShape.get()})
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(out->PixelPtr(x, y)[c], std::min(255, (d[c] * d[3] + src->PixelPtr(x, y)[c] * 250) / 255));
        }
}

// Only the outermost columns are compared, since the seam between them moves from row to row.
// There the weight is a pure 0 or 255, so one picture shows unmixed, and alpha carries that
// weight.
TEST_F(CombinedTest, TheWavySplitShowsThePictureLeftAndTheDrawingRightOrSwapped) {
    auto src = filtertest::Pattern(60, 20);
    auto pencil = Alone(103, src.get());
    auto out = Run(10000, src.get(), 0);
    auto swapped = Run(10000, src.get(), 0, 1);
    for (int y = 0; y < 20; ++y) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(out->PixelPtr(0, y)[c], src->PixelPtr(0, y)[c] * 255 / 255);
            EXPECT_EQ(out->PixelPtr(59, y)[c], pencil->PixelPtr(59, y)[c]);
            EXPECT_EQ(swapped->PixelPtr(0, y)[c], pencil->PixelPtr(0, y)[c]);
            EXPECT_EQ(swapped->PixelPtr(59, y)[c], src->PixelPtr(59, y)[c]);
        }
        EXPECT_EQ(out->PixelPtr(0, y)[3], 0);
        EXPECT_EQ(out->PixelPtr(59, y)[3], 255);
    }
}

// Writes one grey into the destination's rectangle; counts its runs.
class GreyStandIn : public CFilterTemplate {
public:
    explicit GreyStandIn(uint8_t g, bool cancel = false) : CFilterTemplate(nullptr), grey(g), cancel(cancel) {}
    void Apply(CSurfaceData*&, CSurfaceData*& dst, s_FiltriParam*, int*) override {
        ++runs;
        dst->Fill(grey, grey, grey, 77);
        // The mark is set on whichever surface the filter was given; the combined filter has to
        // carry it over to the final result.
        if (cancel) dst->aborted = 1;
    }
    uint8_t grey;
    bool cancel;
    int runs = 0;
};

TEST(CombinedOp, OperationsOnTheDrawingAndThePicture) {
    // Operation 3: 200 x 255 / 101 = 504 by integer division, stored as 504 - 256.
    struct Case {
        int op, d, t, want;
    } cases[] = {{0, 200, 100, 150}, {1, 200, 100, 100}, {1, 50, 100, 0}, {2, 200, 100, 78},
                 {3, 200, 100, 248}, {4, 200, 100, 64}};
    // With d the drawing and t the picture: operation 0 is the mean, 1 is d - t held at 0, and 2
    // is 200 x 100 / 255 = 78. In operation 3 the divisor is t + 1, and the result wraps instead
    // of being held to 255. For operation 4, 64 is the one bit that 200 (128 + 64 + 8) and 100 (64
    // + 32 + 4) share.
    for (const Case& c : cases) {
        GreyStandIn picture(static_cast<uint8_t>(c.t)), drawing(static_cast<uint8_t>(c.d));
        // The picture's filter comes first and the drawing's after the operation number;
        // exchanging them would turn d - t into t - d. Both live on the stack, so the combined
        // filter must not delete them.
        CFilter_Combinati2Op op(&picture, c.op, &drawing, nullptr);
        auto src = filtertest::Pattern(4, 3);
        CSurfaceData* s = src.get();
        auto out = std::make_unique<CSurfaceData>(s);
        CSurfaceData* d = out.get();
        int rect[6] = {0, 0, 4, 3, 4, 3};
        op.Apply(s, d, nullptr, rect);
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(out->PixelPtr(3, 2)[ch], c.want) << "operation " << c.op;
        EXPECT_EQ(out->PixelPtr(3, 2)[3], 77) << "alpha is the drawing's";
    }
}

TEST(CombinedOp, ACancelledFirstFilterMarksTheResultAndSkipsTheSecond) {
    GreyStandIn first(10, true), second(20);
    auto src = filtertest::Pattern(4, 3);
    CSurfaceData* s = src.get();
    int rect[6] = {0, 0, 4, 3, 4, 3};
    // Kind 0 is the mask blend and kind 1 the operation. Both share the same two filters, so
    // second.runs has to stay 0 across both rounds.
    for (int kind = 0; kind < 2; ++kind) {
        auto out = std::make_unique<CSurfaceData>(s);
        CSurfaceData* d = out.get();
        if (kind == 0) {
            CFilter_Combinati2 c(&first, &second, nullptr);
            s_FiltriParam p = c.Option().values;
            c.Apply(s, d, &p, rect);
        } else {
            CFilter_Combinati2Op c(&first, 0, &second, nullptr);
            c.Apply(s, d, nullptr, rect);
        }
        EXPECT_EQ(out->aborted, 1);
        EXPECT_EQ(second.runs, 0);
    }
}

}  // namespace
