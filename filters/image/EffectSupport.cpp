#include "filters/image/EffectSupport.h"

namespace effects {
namespace {
struct Interval {
    double p, q;
    int shade;
};
struct Band {
    double factor;  // the band holds factor x r <= d (below the previous band's)
    Interval intervals[3];
    int count;
};
constexpr Band kBands[] = {
    {0.9, {{-2.25, 0, -80}, {-2.5, -2.25, -40}, {0, 0.25, -40}}, 3},
    {0.8, {{-1.5, -0.75, -40}, {-0.75, 0.1, -30}, {-2.35, -1.5, -30}}, 3},
    {0.7, {{-2.0, -0.1, -20}, {1.9, 2.5, 60}}, 2},
    {0.6, {{-1.75, -0.5, -20}, {-0.25, 0, 20}, {-2.25, -2.0, 20}}, 3},
    {0.5, {{-0.5, -0.25, 30}, {-2.0, -1.75, 30}}, 2},
    {0.4, {{-1.75, -0.5, 40}}, 1},
    {0.3, {{-2.25, 0, 30}}, 1},
    {0.2, {{-1.75, -0.5, 20}}, 1},
};
}  // namespace

int LensShade(double d, int r, double a) {
    for (const Band& b : kBands) {
        if (d < b.factor * r) continue;
        for (int i = 0; i < b.count; ++i)
            if (b.intervals[i].p < a && a <= b.intervals[i].q) return b.intervals[i].shade;
        return 0;
    }
    return 0;
}

}  // namespace effects
