#pragma once
// The artistic filters: index of the 51 classes (id, version text, sliders in
// value-index order) and the base that builds a filter's parameter block from it.
#include <cstdint>

#include "filters/art/ArtFrame.h"
#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"

namespace art {

struct SliderDef {
    const char* key;
    int minimum, maximum, def;
};

struct IndexRow {
    int id;
    const char* className;
    const char* version;
    SliderDef sliders[5];
};

// The row of a filter id; nullptr when the id is not an artistic filter.
const IndexRow* FindIndexRow(int id);
// Every row, in id order.
const IndexRow* IndexBegin();
const IndexRow* IndexEnd();

}  // namespace art

// Base of the artistic filters: sets the parameter block from the index row of its id.
class CArtFilter : public CFilterTemplate {
protected:
    CArtFilter(CProgressBarFilter* progress, int id);
    // The run of one Apply: the rectangle cut to both surfaces. Missing surfaces or
    // values, or surfaces of another depth, give an empty run without values.
    art::Run MakeRun(CSurfaceData* src, CSurfaceData* dst, const s_FiltriParam* params, const int* rect) const;
};
