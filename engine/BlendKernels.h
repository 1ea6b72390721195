#pragma once
// The compositor's 28 blend kernels and the blend table a layer takes its
// kernel from. Only Normal blends the destination alpha.
#include <cstdint>

#include "engine/model/Model.h"
#include "surface/BlendModes.h"

#define MIRELO_DECLARE_KERNEL(id, name)                                                                    \
    void Blend##name(const CSurfaceData& source, float sx, float sy, CSurfaceData& destination,          \
                     const s_BlendSpan& span, const int* columnSteps, int opacity);
MIRELO_BLEND_MODES(MIRELO_DECLARE_KERNEL)
#undef MIRELO_DECLARE_KERNEL

// One record of the blend table.
struct s_BlendRecord {
    BlendKernel kernel;
};

// The default record (Normal) followed by the record of each mode 0 ... 27.
extern const s_BlendRecord BlendTable[1 + blend::kModeCount];

// The kernel a mode id draws with: its own for 0 ... 27, Normal for any other.
inline BlendKernel KernelForMode(uint8_t mode) {
    return mode < blend::kModeCount ? BlendTable[1 + mode].kernel : BlendTable[0].kernel;
}
