#pragma once
// The combined filters: two filter results joined through a mask (generated shapes
// or a mask file), or the pencil drawing joined with the picture by an operation.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

class CFilter_Combinati2 : public CFilterTemplate {
public:
    // The two filters are the registry's objects, never owned.
    CFilter_Combinati2(CFilterTemplate* first, CFilterTemplate* second, CProgressBarFilter* progress);
    // value[0]: the mask type (0 to 6 shapes, 100 to 104 mask files); value[1] = 1 swaps the filters.
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

    // Weights of the second filter's result (0 to 255) over a width x height surface, row
    // after row, for a mask type; empty when the type writes no mask (unknown type, or a
    // mask file that is missing or short).
    static std::vector<uint8_t> MaskWeights(int type, int width, int height);

    int32_t maskWidth = 1024;
    int32_t maskHeight = 1024;

private:
    CFilterTemplate* m_first;
    CFilterTemplate* m_second;
};

class CFilter_Combinati2Op : public CFilterTemplate {
public:
    // Operation 0 mean, 1 difference, 2 multiply, 3 divide (low byte), 4 bitwise and.
    CFilter_Combinati2Op(CFilterTemplate* passThrough, int operation, CFilterTemplate* pencil,
                         CProgressBarFilter* progress);
    void Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) override;

private:
    CFilterTemplate* m_passThrough;
    CFilterTemplate* m_pencil;
    uint8_t m_operation;
};

// Hands the two classes to the registry.
void RegisterCombinedFilters(FilterFactories& f);
