#pragma once
// An n x n integer convolution with divisor and offset on red, green and blue.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterTemplate.h"

class CFilter_Kernel : public CFilterTemplate {
public:
    explicit CFilter_Kernel(CProgressBarFilter* progress);

    // Keeps a copy of the n x n weights (row by row); replaces any earlier kernel.
    // A null or empty kernel (n < 1) clears it.
    void SetKernel(const int* weights, int n, int divisor, int offset);
    bool HasKernel() const { return !kernel_.empty(); }

    // Without a kernel the destination is left as it is.
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    template <class Sum, class SourceRow>
    void Convolve(CSurfaceData* dst, const FilterRect& r, int64_t total, const SourceRow& sourceRow);

    std::vector<int> kernel_;
    int size_ = 0;
    int divisor_ = 0;
    int offset_ = 0;
};
