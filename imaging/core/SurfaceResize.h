#pragma once
// Resampled copies of 4-byte surfaces: nearest neighbour, a 2 x 2 average, or
// a separable two-pass filter with one of seven kernels through per-axis
// weight tables.
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/core/ProgressBar.h"

class CSurfaceData;

// A resampling kernel: its support width and its weight at x.
class CSurfaceResizeFilters {
public:
    explicit CSurfaceResizeFilters(double width) : width(width) {}
    virtual ~CSurfaceResizeFilters() = default;
    virtual double Value(double x) const = 0;

    double width;
};

class CSurfaceResizeBoxFilters : public CSurfaceResizeFilters {
public:
    CSurfaceResizeBoxFilters() : CSurfaceResizeFilters(0.5) {}
    double Value(double x) const override;
};

// Mitchell-Netravali with B = C = 1/3.
class CSurfaceResizeBicubicFilters : public CSurfaceResizeFilters {
public:
    CSurfaceResizeBicubicFilters();
    double Value(double x) const override;

    double p0, p2, p3, q0, q1, q2, q3;
};

class CSurfaceResizeBilinearFilters : public CSurfaceResizeFilters {
public:
    CSurfaceResizeBilinearFilters() : CSurfaceResizeFilters(1) {}
    double Value(double x) const override;
};

class CSurfaceResizeBSplineFilters : public CSurfaceResizeFilters {
public:
    CSurfaceResizeBSplineFilters() : CSurfaceResizeFilters(2) {}
    double Value(double x) const override;
};

class CSurfaceResizeCatmullRomFilters : public CSurfaceResizeFilters {
public:
    CSurfaceResizeCatmullRomFilters() : CSurfaceResizeFilters(2) {}
    double Value(double x) const override;
};

class CSurfaceResizeLanczos3Filters : public CSurfaceResizeFilters {
public:
    CSurfaceResizeLanczos3Filters() : CSurfaceResizeFilters(3) {}
    double Value(double x) const override;
};

class CSurfaceResizeBlackmanFilters : public CSurfaceResizeFilters {
public:
    CSurfaceResizeBlackmanFilters() : CSurfaceResizeFilters(0.5) {}
    double Value(double x) const override;
};

// The contributions of one axis: for output u the source positions
// left[u] ... right[u] with the weights Weights(u)[0 ...].
class CSurfaceResizeWeightsTable {
public:
    CSurfaceResizeWeightsTable(const CSurfaceResizeFilters& kernel, int destination, int source);

    const double* Weights(int u) const { return weights.data() + static_cast<size_t>(u) * windowSize; }
    int Taps(int u) const { return right[u] - left[u] + 1; }

    int windowSize = 0;
    uint32_t lineLength = 0;
    std::vector<int> left, right;
    std::vector<double> weights;  // lineLength x windowSize
};

// The two-pass filtered engine, made for one call.
class CSurfaceResizeEngine {
public:
    CSurfaceResizeEngine(const CSurfaceResizeFilters* kernel, int progressFlag);

    // Fills dst (dw x dh) from src (sw x sh); a cancel marks dst aborted.
    void Scale(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw, int dh);
    // Each pass reports lines done .. done + its lines out of total; false when cancelled.
    bool HorizontalPass(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw, int dh, int done,
                        int total);
    bool VerticalPass(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw, int dh, int done,
                      int total);

    std::unique_ptr<CProgressBarFilter> progress;
    const CSurfaceResizeFilters* kernel;

private:
    bool Cancelled(int done, int total);
};

class CSurfaceResizeEngineFast {
public:
    static void Scale(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw, int dh);
};

class CSurfaceResizeEngineMipMap {
public:
    static void Scale(const CSurfaceData* src, int sw, int sh, CSurfaceData* dst, int dw, int dh);
};

class CSurfaceResize {
public:
    enum Kind : uint8_t {
        kNearest = 0,
        kMipMap = 1,
        kBox = 2,
        kBicubic = 3,
        kBilinear = 4,
        kBSpline = 5,
        kCatmullRom = 6,
        kLanczos3 = 7,
        kBlackman = 8,
    };

    // 1: the filtered kinds report progress and can be cancelled with Esc.
    explicit CSurfaceResize(int progressFlag) : progressFlag(progressFlag) {}

    // A new width x height surface that the caller owns; null for a kind above 8,
    // a missing or 1-byte source or a negative size. A cancelled filtered resize
    // returns its surface marked aborted. Throws the int 1 when memory is short.
    CSurfaceData* Resize(uint8_t kind, CSurfaceData* const* source, int width, int height) const;

    // The kernel of a filtered kind (2 ... 8), null otherwise.
    static std::unique_ptr<CSurfaceResizeFilters> MakeKernel(uint8_t kind);

    int progressFlag;
};
