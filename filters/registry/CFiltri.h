#pragma once
// The filter registry: one object of every filter class, looked up by id, run
// over a working rectangle with progress and cancel, and the mask blend and
// colour average applied to a filter's result.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "filters/framework/FilterFactories.h"
#include "filters/framework/FilterTemplate.h"
#include "filters/framework/Pantone.h"

class CFiltri {
public:
    // Every filter family that has landed.
    CFiltri();
    // Only the classes these factories make (tests, tools).
    explicit CFiltri(const FilterFactories& factories);
    ~CFiltri();
    CFiltri(const CFiltri&) = delete;
    CFiltri& operator=(const CFiltri&) = delete;

    // The factories of the framework, image and artistic filters.
    static FilterFactories DefaultFactories();

    // Ids are 16-bit; ids without a filter of their own give CFilter_Nessuno.
    CFilterTemplate* FindFilter(int id) const;
    // The same for 1-byte surfaces, where a few ids have no filter either.
    CFilterTemplate* FindFilterOther(int id) const;

    // Runs over the whole source / over the stored rectangle. show progress 1
    // shows the bar; it is ended on every path. params null: the filter's own values.
    void Apply(int id, CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int showProgress);
    void ApplyInRect(int id, CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int showProgress);
    void Run(int id, CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int showProgress);

    // Tiles the mask's red bytes over the output (colour: 4 bytes B, G, R, A, or null).
    void BlendMask(int id, CSurfaceData*& src, CSurfaceData*& mask, CSurfaceData*& out, const uint8_t* colour);
    void BlendMaskInRect(int id, CSurfaceData*& src, CSurfaceData*& mask, CSurfaceData*& out, const uint8_t* colour);
    void AverageColor(const uint8_t* colour, CSurfaceData*& src, CSurfaceData*& out);
    void AverageColorInRect(const uint8_t* colour, CSurfaceData*& src, CSurfaceData*& out);

    // The parameter block of the id's filter (the 4-byte lookup), which becomes current.
    s_FiltriOption* GetFilterDef(int id);
    void SetRect(int left, int top, int right, int bottom, int width, int height);

    const int* WorkingRect() const { return working_; }
    const int* StoredRect() const { return stored_; }
    CFilterTemplate* CurrentFilter() const { return current_; }
    CProgressBarFilter* Progress() const { return progress_.get(); }
    const CPantone* Pantone() const { return pantone_.get(); }
    // The object made for a row of the table, or null when its class has no factory.
    CFilterTemplate* Slot(int row) const;

private:
    void CreateFilters(const FilterFactories& factories);
    void BlendMaskRun(CSurfaceData* src, CSurfaceData* mask, CSurfaceData* out, const uint8_t* colour);
    void AverageColorRun(const uint8_t* colour, CSurfaceData* src, CSurfaceData* out);
    static CFilterTemplate* Lookup(const std::vector<std::pair<uint16_t, CFilterTemplate*>>& ids, int id,
                                   CFilterTemplate* fallback);

    int working_[6] = {0, 0, 0, 0, 0, 0};
    int stored_[6] = {50, 50, 210, 170, 160, 120};
    CFilterTemplate* current_ = nullptr;
    double gamma_ = 0.0;
    std::unique_ptr<CPantone> pantone_;
    std::unique_ptr<CProgressBarFilter> progress_;
    std::vector<std::unique_ptr<CFilterTemplate>> filters_;  // one per table row, null when not made
    CFilterTemplate* nessuno_ = nullptr;
    std::vector<std::pair<uint16_t, CFilterTemplate*>> ids4_;      // sorted by id
    std::vector<std::pair<uint16_t, CFilterTemplate*>> idsOther_;  // sorted by id
};
