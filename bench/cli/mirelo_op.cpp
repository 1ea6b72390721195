// One whole run as a command-line tool would make it: load, one operation, save,
// for the side-by-side timings of compare_whole.sh. Threads as MIRELO_THREADS says.
//   mirelo_op <in> <out> copy | gauss <sd> | sharpen | emboss | sobel | rotate <degrees> | filter <id>
//   mirelo_op <in> <out> composite <layer> <count>
// The input is loaded, the result saved in the format its name gives.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/BlendKernels.h"
#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "surface/SurfaceRotate.h"

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "mirelo_op: %s\n", what);
    return 1;
}

std::unique_ptr<CSurfaceData> Load(CFileFormat& formats, const char* path) {
    CSurfaceData* s = nullptr;
    if (formats.Load(&s, path) != 1) {
        delete s;
        return nullptr;
    }
    return std::unique_ptr<CSurfaceData>(s);
}

// A registry filter at its defaults with value[0] set (when value >= 0).
std::unique_ptr<CSurfaceData> Filter(CSurfaceData& src, int id, int value) {
    CFiltri filters;
    s_FiltriParam p = filters.GetFilterDef(static_cast<int16_t>(id))->values;
    if (value >= 0) p.value[0] = value;
    auto out = std::make_unique<CSurfaceData>(src.width, src.height, 4);
    CSurfaceData* in = &src;
    CSurfaceData* result = out.get();
    filters.Apply(static_cast<int16_t>(id), in, result, &p, 0);
    return out;
}

}  // namespace

// With MIRELO_OP_TIMES set, the milliseconds of each step go to stderr.
struct StepClock {
    bool on = std::getenv("MIRELO_OP_TIMES") != nullptr;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    void Mark(const char* step) {
        const auto now = std::chrono::steady_clock::now();
        if (on) std::fprintf(stderr, "%s %lld ms\n", step,
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
        last = now;
    }
};

int main(int argc, char** argv) {
    StepClock clock;
    if (argc < 4) return Fail("usage: mirelo_op <in> <out> <operation> [arguments]");
    const std::string op = argv[3];
    CFileFormat formats;
    std::unique_ptr<CSurfaceData> src = Load(formats, argv[1]);
    if (!src) return Fail("cannot load the input");
    clock.Mark("load");
    std::unique_ptr<CSurfaceData> out;
    if (op == "copy") {
        out = std::move(src);
    } else if (op == "gauss" && argc > 4) {
        // The slider value whose standard deviation value / 20 + 0.25 is the one asked.
        const double sd = std::atof(argv[4]);
        out = Filter(*src, 601, static_cast<int>((sd - 0.25) * 20 + 0.5));
    } else if (op == "sharpen") {
        out = Filter(*src, 400, 0);
    } else if (op == "emboss") {
        out = Filter(*src, 300, 28);
    } else if (op == "sobel") {
        out = Filter(*src, 1000, 5);
    } else if (op == "filter" && argc > 4) {
        out = Filter(*src, std::atoi(argv[4]), -1);
    } else if (op == "rotate" && argc > 4) {
        CSurfaceRotate rotate;
        CSurfaceData* slot = src.get();
        out.reset(rotate.RotateAngle(1, &slot, static_cast<float>(std::atof(argv[4]))));
    } else if (op == "composite" && argc > 5) {
        std::unique_ptr<CSurfaceData> layer = Load(formats, argv[4]);
        if (!layer) return Fail("cannot load the layer");
        const int count = std::atoi(argv[5]);
        const int w = std::min(src->width, layer->width), h = std::min(src->height, layer->height);
        std::vector<int> steps(static_cast<size_t>(w) + 5);
        for (int i = 0; i < w + 5; ++i) steps[static_cast<size_t>(i)] = i;
        const s_BlendSpan span{0, 0, w, h, 0, 0};
        for (int i = 0; i < count; ++i) BlendNormal(*layer, 1.0f, 1.0f, *src, span, steps.data(), 100);
        out = std::move(src);
    } else {
        return Fail("unknown operation");
    }
    if (!out) return Fail("the operation failed");
    clock.Mark(op.c_str());
    CSurfaceData* result = out.get();
    if (formats.Save(&result, argv[2]) != 1) return Fail("cannot save the output");
    clock.Mark("save");
    return 0;
}
