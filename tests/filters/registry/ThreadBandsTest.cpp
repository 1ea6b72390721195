#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "filters/registry/CFiltri.h"
#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/support/FilterSurfaces.h"

namespace {

using Surface = std::unique_ptr<CSurfaceData>;

// Odd sizes above the smallest split, every byte drawn so edges show.
Surface Noise(int w, int h, uint32_t seed) {
    platform::Srand(seed);
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4 * w; ++x) s->RowPtr(y)[x] = static_cast<uint8_t>(platform::Rand() >> 3);
    return s;
}

// Runs the id over a copy of src (in place or into a new surface), over the rectangle or the whole,
// with the given values (nullptr: the defaults).
Surface RunAt(int threads, CFiltri& reg, int id, const CSurfaceData& src, bool inPlace, const int* rect,
              s_FiltriParam* params = nullptr) {
    platform::fakes::ScopedWorkerThreads workers(threads);
    platform::Srand(5);  // the filters that draw start from one seed at either count
    Surface in(src.Clone());
    Surface out = inPlace ? nullptr : std::make_unique<CSurfaceData>(src.width, src.height, 4);
    CSurfaceData* s = in.get();
    CSurfaceData* d = inPlace ? in.get() : out.get();
    if (rect) {
        reg.SetRect(rect[0], rect[1], rect[2], rect[3], rect[2] - rect[0], rect[3] - rect[1]);
        reg.ApplyInRect(id, s, d, params, 0);
    } else {
        reg.Apply(id, s, d, params, 0);
    }
    EXPECT_EQ(d->aborted, 0) << id;
    return inPlace ? std::move(in) : std::move(out);
}

}  // namespace

// The filters whose loops run in bands give the one-thread bytes at four threads,
// in place and not, over the whole surface and over a rectangle.
TEST(ThreadBands, SplitFiltersGiveTheOneThreadBytes) {
    CFiltri reg;
    const auto src = Noise(331, 223, 7);
    const int rect[4] = {13, 9, 318, 214};
    for (int id : {300, 302, 400, 401, 600, 601, 602, 603, 604, 1000, 1001, 1002, 1003, 1005, 1009, 144, 800, 126,
                   102, 109, 110, 111, 117}) {
        for (bool inPlace : {false, true})
            for (const int* r : {static_cast<const int*>(nullptr), rect}) {
                const Surface one = RunAt(1, reg, id, *src, inPlace, r);
                const Surface four = RunAt(4, reg, id, *src, inPlace, r);
                EXPECT_TRUE(filtertest::SamePixels(*one, *four)) << id << (inPlace ? " in place" : "") << (r ? " rect" : "");
            }
    }
}

// The colour, photographic and effect filters whose shared row loop runs in bands,
// and the stroke painters whose colour passes do, with the clock fixed for those
// that seed the generator from it.
TEST(ThreadBands, RowLoopFiltersGiveTheOneThreadBytes) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    const auto src = Noise(333, 227, 11);  // the rectangle too is large enough to split
    const int rect[4] = {3, 2, 328, 225};
    const int ids[] = {115, 116, 123, 124, 10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,
                       27,  28,  29,  30,  31,  32,  33,  36,  37,  40,  41,  43,  200, 201, 202, 203, 204,
                       205, 206, 207, 208, 209, 210, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710,
                       720, 901, 902, 905, 906, 907, 908};
    for (int id : ids)
        for (bool inPlace : {false, true})
            for (const int* r : {static_cast<const int*>(nullptr), rect}) {
                const Surface one = RunAt(1, reg, id, *src, inPlace, r);
                const Surface four = RunAt(4, reg, id, *src, inPlace, r);
                EXPECT_TRUE(filtertest::SamePixels(*one, *four)) << id << (inPlace ? " in place" : "") << (r ? " rect" : "");
            }
}

// The watercolour pencil's strokes are as wide as the surface is wide / 200:
// on a wide surface they cross many bands, at every angle.
TEST(ThreadBands, WideStrokesCrossingBandsGiveTheOneThreadBytes) {
    CFiltri reg;
    const auto src = Noise(1403, 97, 9);
    for (bool inPlace : {false, true}) {
        const Surface one = RunAt(1, reg, 800, *src, inPlace, nullptr);
        const Surface four = RunAt(4, reg, 800, *src, inPlace, nullptr);
        EXPECT_TRUE(filtertest::SamePixels(*one, *four)) << (inPlace ? "in place" : "");
    }
}

// The watercolour pencil's strokes are clipped exactly to the rows and columns
// they may reach: threaded, they are listed under bands of rows and clipped to
// each band. Tall strokes crossing many bands, a surface lower than one band,
// rectangles whose edges cut strokes and whose top is off the bands' grid. One
// thread gives the bytes of the plain loops over every step (digests of their
// output), four threads the one-thread bytes.
TEST(ThreadBands, WatercolourStrokesClippedToBandsAndRectangleGiveThePlainBytes) {
    CFiltri reg;
    struct Case {
        int w, h;
        std::array<int, 4> rect;  // all zero: the whole surface
        uint32_t digest;          // of the plain loops' output, not in place
    };
    const Case cases[] = {
        {1601, 211, {0, 0, 0, 0}, 3983263307u},
        {1601, 211, {37, 5, 1590, 203}, 317108463u},
        {6007, 13, {0, 0, 0, 0}, 2509071367u},
        {2403, 77, {1, 3, 2399, 76}, 2117422962u},
    };
    const auto digest = [](const CSurfaceData& s) {
        uint32_t h = 2166136261u;
        for (int y = 0; y < s.height; ++y)
            for (int i = 0; i < 4 * s.width; ++i) h = (h ^ s.RowPtr(y)[i]) * 16777619u;
        return h;
    };
    for (const Case& c : cases) {
        const auto src = Noise(c.w, c.h, 13);
        const int* rect = c.rect[2] ? c.rect.data() : nullptr;
        for (bool inPlace : {false, true}) {
            const Surface one = RunAt(1, reg, 800, *src, inPlace, rect);
            const Surface four = RunAt(4, reg, 800, *src, inPlace, rect);
            if (!inPlace) {
                EXPECT_EQ(digest(*one), c.digest) << c.w << "x" << c.h << (rect ? " rect" : "");
            }
            EXPECT_TRUE(filtertest::SamePixels(*one, *four)) << c.w << "x" << c.h << (rect ? " rect" : "") << (inPlace ? " in place" : "");
        }
    }
}

// Esc during a threaded run: the workers stop within half a second, the output
// is marked aborted, the source is left as it was, and only the calling thread
// pumped and moved the bar.
TEST(ThreadBands, EscStopsTheWorkersAndOnlyTheCallerPumps) {
    struct EscOnSecondPump : platform::MessagePumpHook {
        std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> foreign{false};
        int calls = 0;
        std::chrono::steady_clock::time_point escAt;
        int Pump() override {
            if (std::this_thread::get_id() != caller) foreign = true;
            if (++calls != 2) return 0;
            escAt = std::chrono::steady_clock::now();
            return 1;
        }
    } pump;
    struct CallerOnlyView : platform::fakes::FakeProgressView {
        std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> foreign{false};
        void SetPosition(int v) override {
            if (std::this_thread::get_id() != caller) foreign = true;
            FakeProgressView::SetPosition(v);
        }
    } view;
    platform::fakes::ScopedProgressView viewGuard(&view);
    platform::fakes::ScopedPump pumpGuard(&pump);
    platform::fakes::ScopedWorkerThreads workers(4);

    CFiltri reg;
    const auto src = Noise(1501, 1201, 3);
    Surface in(src->Clone());
    CSurfaceData out(src->width, src->height, 4);
    CSurfaceData* s = in.get();
    CSurfaceData* d = &out;
    s_FiltriParam params;
    params.value[0] = 500;  // the widest Gaussian: seconds of work at one thread
    reg.Apply(601, s, d, &params, 1);
    const auto back = std::chrono::steady_clock::now();

    EXPECT_EQ(out.aborted, 1);
    ASSERT_GE(pump.calls, 2);
    EXPECT_LT(std::chrono::duration<double>(back - pump.escAt).count(), 0.5);
    EXPECT_TRUE(filtertest::SamePixels(*in, *src));
    EXPECT_FALSE(pump.foreign);
    EXPECT_FALSE(view.foreign);
    EXPECT_FALSE(view.visible);  // the bar is ended on the cancelled path too
}

namespace {

// Runs the id with the given values (nullptr: the defaults) over a copy of src, whole.
Surface RunWith(int threads, CFiltri& reg, int id, const CSurfaceData& src, bool inPlace, s_FiltriParam* params) {
    return RunAt(threads, reg, id, src, inPlace, nullptr, params);
}

}  // namespace

// The drop, dab, stamp and chalk filters that lay their marks in bands of rows
// (their draws made first, in order), and the runny tempera's columns in bands,
// give the one-thread bytes at four threads.
TEST(ThreadBands, MarkFiltersGiveTheOneThreadBytes) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    const auto src = Noise(333, 217, 13);
    const int rect[4] = {5, 4, 326, 211};
    for (int id : {112, 120, 125, 131, 132, 133, 134, 135, 136, 139, 140, 141, 142, 143})
        for (bool inPlace : {false, true})
            for (const int* r : {static_cast<const int*>(nullptr), rect}) {
                const Surface one = RunAt(1, reg, id, *src, inPlace, r);
                const Surface four = RunAt(4, reg, id, *src, inPlace, r);
                EXPECT_TRUE(filtertest::SamePixels(*one, *four)) << id << (inPlace ? " in place" : "") << (r ? " rect" : "");
            }
}

// Marks taller than a chunk of rows, at their largest values, cross many bands
// (the smears of the stamp filters many cells of their levels).
TEST(ThreadBands, LargestMarksGiveTheOneThreadBytes) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    const auto src = Noise(401, 263, 17);
    struct Case {
        int id;
        int values[4];
    };
    const Case cases[] = {
        {125, {4, 32}},
        {132, {3, 12, 8, 25}},
        {133, {5, 16, 15}},
        {134, {10, 16, 30}},
        {135, {10, 16, 30}},
        {139, {8, 20, 0}},
        {143, {8, 20, 10}},
        {140, {35, 30, 20}},
        {142, {35, 50, 50}},
    };
    for (const Case& c : cases)
        for (bool inPlace : {false, true}) {
            s_FiltriParam params;
            for (int i = 0; i < 4; ++i) params.value[i] = c.values[i];
            const Surface one = RunWith(1, reg, c.id, *src, inPlace, &params);
            const Surface four = RunWith(4, reg, c.id, *src, inPlace, &params);
            EXPECT_TRUE(filtertest::SamePixels(*one, *four)) << c.id << (inPlace ? " in place" : "");
        }
}

// Flat regions (the noise has none) give the region stamps long walks and strokes
// that cross the row chunks both ways, and the chalk, tone and edge passes their
// quiet pixels (those that draw).
TEST(ThreadBands, FlatRegionsGiveTheOneThreadBytes) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    auto src = std::make_unique<CSurfaceData>(419, 271, 4);
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x) {
            uint8_t* p = src->PixelPtr(x, y);
            const int band = (x + 2 * y) / 37;
            p[0] = static_cast<uint8_t>(40 * (band % 5));
            p[1] = static_cast<uint8_t>(30 * ((x / 53) % 7));
            p[2] = static_cast<uint8_t>(25 * ((y / 41) % 9));
            p[3] = 255;
        }
    struct Case {
        int id;
        int values[3];  // all 0: the filter's own
    };
    const Case cases[] = {{139, {8, 5, 2}}, {139, {20, 12, 10}}, {143, {8, 5, 2}}, {143, {35, 18, 10}},
                          {120, {}},        {131, {}},          {133, {}},        {136, {}},
                          {140, {}},        {141, {}},          {142, {}}};
    for (const Case& c : cases)
        for (bool inPlace : {false, true}) {
            s_FiltriParam params;
            for (int i = 0; i < 3; ++i) params.value[i] = c.values[i];
            s_FiltriParam* values = c.values[0] ? &params : nullptr;
            const Surface one = RunWith(1, reg, c.id, *src, inPlace, values);
            const Surface four = RunWith(4, reg, c.id, *src, inPlace, values);
            EXPECT_TRUE(filtertest::SamePixels(*one, *four)) << c.id << " " << c.values[1] << (inPlace ? " in place" : "");
        }
}

namespace {

// RunAt with the id's default values, value[index] changed (index -1: none).
Surface RunWithValue(int threads, CFiltri& reg, int id, const CSurfaceData& src, bool inPlace, const int* rect,
                     int index, int value) {
    s_FiltriParam p = reg.GetFilterDef(id)->values;
    if (index >= 0) p.value[index] = value;
    return RunAt(threads, reg, id, src, inPlace, rect, &p);
}

}  // namespace

// The filters that lay strokes, shades or stipples in bands of rows (the draws
// made first, in order; each band laying every stroke that reaches its rows), at
// their defaults and with the longest strokes, which cross many bands and reach
// past the rectangle.
TEST(ThreadBands, StrokeFiltersGiveTheOneThreadBytes) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    const auto src = Noise(333, 217, 13);
    const int rect[4] = {5, 40, 326, 190};
    struct Case {
        int id, index, value;
    };
    const Case cases[] = {{127, -1, 0}, {127, 1, 100}, {128, -1, 0}, {128, 1, 100}, {129, -1, 0},
                          {129, 1, 100}, {129, 2, 16},  {130, -1, 0}, {130, 1, 100}, {130, 2, 16},
                          {123, -1, 0},  {123, 0, 32},  {123, 1, 16}, {123, 1, 2},   {124, -1, 0},
                          {124, 0, 32},  {124, 1, 16},  {124, 1, 3},   {118, -1, 0},  {118, 0, 32},
                          {122, -1, 0},  {122, 0, 32},  {170, -1, 0},
                          // strokes that stop at earlier marks, run together where their boxes keep apart
                          {115, 1, 50},  {115, 2, 32},  {116, 1, 50}, {116, 2, 32},  {116, 0, 32}, {116, 3, 32}};
    for (const Case& c : cases)
        for (bool inPlace : {false, true})
            for (const int* r : {static_cast<const int*>(nullptr), rect}) {
                const Surface one = RunWithValue(1, reg, c.id, *src, inPlace, r, c.index, c.value);
                const Surface four = RunWithValue(4, reg, c.id, *src, inPlace, r, c.index, c.value);
                EXPECT_TRUE(filtertest::SamePixels(*one, *four))
                    << c.id << " value " << c.index << "=" << c.value << (inPlace ? " in place" : "") << (r ? " rect" : "");
            }
}
