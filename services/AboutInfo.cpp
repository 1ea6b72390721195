/*
 * Times one filter on a square test surface and formats the result together with three version
 * texts. InfoSpeedTest passes the measured seconds to InfoSpeedFigure, and its result is what
 * InfoAboutLabels expects as its speed. The version texts sit in static buffers, so the returned
 * pointers stay valid after the call.
 */
#include "services/AboutInfo.h"

#include <cstdio>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"

namespace {

constexpr int kSide = 3072;
constexpr double kMegapixel = 1048576.0;
constexpr int kGreyScaleFilter = 18;

void PrintVersion(char* buffer, size_t size) { std::snprintf(buffer, size, "%d.%02d.%02d", 2, 11, 0); }

}  // namespace

namespace vandrel32 {
const char* InfoComponentVersion() {
    static char buffer[32];
    PrintVersion(buffer, sizeof buffer);
    return buffer;
}
}  // namespace vandrel32

namespace vandrel64 {
const char* InfoComponentVersion() {
    static char buffer[32];
    PrintVersion(buffer, sizeof buffer);
    return buffer;
}
}  // namespace vandrel64

namespace vandrel256 {
const char* InfoComponentVersion() {
    static char buffer[32];
    PrintVersion(buffer, sizeof buffer);
    return buffer;
}
}  // namespace vandrel256

double InfoSpeedTest() {
    double elapsed = 0;
    {
        auto owned = std::make_unique<CSurfaceData>(kSide, kSide, 4);
        auto filters = std::make_unique<CFiltri>();
        s_FiltriParam params{};
        params.channels = kChannelAll;
        CSurfaceData* surface = owned.get();
        const uint32_t start = platform::TickCount();
        // Source and destination are the same surface, so the filter works in place.
        filters->Apply(kGreyScaleFilter, surface, surface, &params, 0);
        const uint32_t end = platform::TickCount();
        // The unsigned difference survives a wrap of the tick counter: from 4294967290 to 10 it is
        // 16 ticks, or 0.016 seconds.
        elapsed = static_cast<uint32_t>(end - start) * 0.001;
    }
    return InfoSpeedFigure(elapsed);
}

double InfoSpeedFigure(double elapsedSeconds) {
    if (elapsedSeconds == 0) elapsedSeconds = 0.001;
    // The surface holds 9437184 pixels, exactly 9 megapixels, so a run of 0.5 seconds gives 18 and
    // the 0.001 second floor gives 9000.
    return static_cast<double>(kSide) * kSide / elapsedSeconds * (1.0 / kMegapixel);
}

std::array<std::string, 4> InfoAboutLabels(double speed) {
    char figure[64];
    // Pads to at least eight characters, so 18 prints as 18.0000 with one space ahead.
    std::snprintf(figure, sizeof figure, "%8.4f", speed);
    return {std::string("Vandrel 32bits  : ") + vandrel32::InfoComponentVersion(),
            std::string("Vandrel 64bits  : ") + vandrel64::InfoComponentVersion(),
            std::string("Vandrel 256bits : ") + vandrel256::InfoComponentVersion(),
            std::string("Vandrel32 Filter mpps : ") + figure};
}
