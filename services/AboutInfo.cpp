#include "services/AboutInfo.h"

#include <cstdio>

namespace {

constexpr int kSide = 3072;
constexpr double kMegapixel = 1048576.0;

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

double InfoSpeedFigure(double elapsedSeconds) {
    if (elapsedSeconds == 0) elapsedSeconds = 0.001;
    return static_cast<double>(kSide) * kSide / elapsedSeconds * (1.0 / kMegapixel);
}

std::array<std::string, 4> InfoAboutLabels(double speed) {
    char figure[64];
    std::snprintf(figure, sizeof figure, "%8.4f", speed);
    return {std::string("Vandrel 32bits  : ") + vandrel32::InfoComponentVersion(),
            std::string("Vandrel 64bits  : ") + vandrel64::InfoComponentVersion(),
            std::string("Vandrel 256bits : ") + vandrel256::InfoComponentVersion(),
            std::string("Vandrel32 Filter mpps : ") + figure};
}
