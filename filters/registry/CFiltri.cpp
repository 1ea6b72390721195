/*
 * Builds the filters listed in kFilterTable, finds them by numeric id and runs them on a pair of
 * surfaces. CreateFilters turns the table into owned objects and two sorted id lists, one for
 * four-byte surfaces and one for other depths. Each run works on the rectangle in working_: Apply
 * fills it from the source size, while the InRect calls copy it from stored_, which SetRect must
 * have set before. The mask blend and colour average share that rectangle but need no filter
 * object. current_ remembers the filter looked up last.
 */
#include "filters/registry/CFiltri.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "filters/art/ArtFilters.h"
#include "filters/image/ImageFilters.h"
#include "filters/registry/CombinedFilters.h"
#include "filters/registry/FilterTable.h"

namespace {

bool SameGeometry(const CSurfaceData* a, const CSurfaceData* b) {
    return a->width == b->width && a->height == b->height && a->depth == b->depth;
}

// The working rectangle cut to both surfaces, written back with its width and height.
FilterRect ClipWorking(int* rect, const CSurfaceData* a, const CSurfaceData* b) {
    // The result goes back into the caller's array because the filters receive that array, not the
    // FilterRect.
    const FilterRect r = FilterRect::From(rect).ClippedTo(std::min(a->width, b->width), std::min(a->height, b->height));
    r.Store(rect);
    return r;
}

}  // namespace

FilterFactories CFiltri::DefaultFactories() {
    FilterFactories f;
    RegisterFrameworkFilters(f);
    RegisterImageFilters(f);
    RegisterArtFilters(f);
    RegisterCombinedFilters(f);
    return f;
}

// The temporary set of factories lives only until the delegated constructor ends, which is enough
// because CreateFilters keeps no reference to it.
CFiltri::CFiltri() : CFiltri(DefaultFactories()) {}

CFiltri::CFiltri(const FilterFactories& factories)
    : pantone_(std::make_unique<CPantone>()), progress_(std::make_unique<CProgressBarFilter>()) {
    CreateFilters(factories);
}

CFiltri::~CFiltri() {
    // Filters first: they keep pointers to the progress object and to each other.
    current_ = nullptr;
    ids4_.clear();
    idsOther_.clear();
    filters_.clear();
}

void CFiltri::CreateFilters(const FilterFactories& factories) {
    gamma_ = 0.0;
    filters_.clear();
    // One element per table row, set up before any filter is built, so a row's index stays its
    // slot number; rows that can't be built stay null.
    filters_.resize(kFilterTable.size());
    std::map<std::string, CFilterTemplate*, std::less<>> byClass;  // first object of each class
    for (size_t row = 0; row < kFilterTable.size(); ++row) {
        const FilterSlot& slot = kFilterTable[row];
        const FilterFactory make = factories.Find(slot.className);
        if (!make) continue;
        std::array<CFilterTemplate*, kMaxInnerFilters> inner{};
        size_t count = 0;
        bool complete = true;
        for (const char* name : slot.inner) {
            if (!name) break;
            // Finds only filters from earlier rows, so a filter must stand below the ones it uses
            // in the table.
            const auto it = byClass.find(name);
            if (it == byClass.end()) {
                complete = false;  // an inner filter not built yet: the slot waits for it
                break;
            }
            inner[count++] = it->second;
        }
        if (!complete) continue;
        FilterMaking making;
        making.progress = progress_.get();
        // The span points at a local array that ends with this iteration. A factory may keep the
        // filter pointers in it but not the span.
        making.inner = std::span<CFilterTemplate* const>(inner.data(), count);
        making.operation = slot.operation;
        filters_[row] = make(making);
        if (!filters_[row]) continue;
        // emplace ignores a class that is already present, so when several rows share a class,
        // users of it as an inner filter get the object of the first row.
        byClass.emplace(slot.className, filters_[row].get());
    }

    const auto nessuno = byClass.find("CFilter_Nessuno");
    nessuno_ = nessuno == byClass.end() ? nullptr : nessuno->second;
    ids4_.clear();
    idsOther_.clear();
    for (size_t row = 0; row < kFilterTable.size(); ++row) {
        CFilterTemplate* filter = filters_[row].get();
        if (!filter) continue;
        const FilterSlot& slot = kFilterTable[row];
        // One filter can serve a run of ids: firstId 5 and lastId 7 add three entries with the
        // same pointer.
        for (int id = slot.firstId; id <= slot.lastId; ++id) {
            ids4_.emplace_back(static_cast<uint16_t>(id), filter);
            if (slot.otherSurfaces) idsOther_.emplace_back(static_cast<uint16_t>(id), filter);
        }
    }
    auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Lookup needs sorted ids. The stable sort keeps table order among equal ids, and the search
    // stops at the first, so the earlier row wins.
    std::stable_sort(ids4_.begin(), ids4_.end(), byId);
    std::stable_sort(idsOther_.begin(), idsOther_.end(), byId);
}

CFilterTemplate* CFiltri::Slot(int row) const {
    if (row < 0 || row >= static_cast<int>(filters_.size())) return nullptr;
    return filters_[static_cast<size_t>(row)].get();
}

CFilterTemplate* CFiltri::Lookup(const std::vector<std::pair<uint16_t, CFilterTemplate*>>& ids, int id,
                                 CFilterTemplate* fallback) {
    // Checked before narrowing: 65562 would otherwise turn into 26 and find the wrong filter.
    if (id < 0 || id > 0xFFFF) return fallback;
    const auto key = static_cast<uint16_t>(id);
    const auto it = std::lower_bound(ids.begin(), ids.end(), key,
                                     [](const auto& entry, uint16_t k) { return entry.first < k; });
    return (it != ids.end() && it->first == key) ? it->second : fallback;
}

CFilterTemplate* CFiltri::FindFilter(int id) const { return Lookup(ids4_, id, nessuno_); }

CFilterTemplate* CFiltri::FindFilterOther(int id) const { return Lookup(idsOther_, id, nessuno_); }

void CFiltri::Apply(int id, CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int showProgress) {
    // A null source gives an empty rectangle, and Run then skips the filtering.
    const int w = src ? src->width : 0;
    const int h = src ? src->height : 0;
    FilterRect{0, 0, w, h}.Store(working_);
    Run(id, src, dst, params, showProgress);
}

void CFiltri::ApplyInRect(int id, CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int showProgress) {
    // Works on a copy, because Run cuts the rectangle to the surfaces and stored_ must stay whole
    // for later calls.
    std::copy(std::begin(stored_), std::end(stored_), working_);
    Run(id, src, dst, params, showProgress);
}

void CFiltri::Run(int id, CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int showProgress) {
    if (showProgress == 1) progress_->Begin();
    if (src && dst) {
        current_ = src->depth == 4 ? FindFilter(id) : FindFilterOther(id);
        // Filters rely on one geometry and a rectangle inside it; anything else is not run.
        if (SameGeometry(src, dst)) {
            ClipWorking(working_, src, dst);
            if (!current_) {
                // Without even the fallback filter the result is a plain copy, made without regard
                // to the rectangle.
                if (src != dst) dst->CopyPixels(src);
            } else {
                // Null params select the values held in the filter's own option block, the one
                // GetFilterDef hands out.
                s_FiltriParam* values = params ? params : &current_->Option().values;
                if (src->depth == 4)
                    current_->Apply(src, dst, values, working_);
                else
                    current_->Apply8(src, dst, values, working_);
            }
        }
    }
    // Reached on every path, also when nothing ran or Begin was not called.
    progress_->End();
}

// ---- mask blend and colour average ----------------------------------------

void CFiltri::BlendMask(int, CSurfaceData*& src, CSurfaceData*& mask, CSurfaceData*& out, const uint8_t* colour) {
    // Uses working_ as the previous call left it, unlike the InRect form.
    BlendMaskRun(src, mask, out, colour);
}

void CFiltri::BlendMaskInRect(int, CSurfaceData*& src, CSurfaceData*& mask, CSurfaceData*& out,
                              const uint8_t* colour) {
    std::copy(std::begin(stored_), std::end(stored_), working_);
    BlendMaskRun(src, mask, out, colour);
}

void CFiltri::AverageColor(const uint8_t* colour, CSurfaceData*& src, CSurfaceData*& out) {
    AverageColorRun(colour, src, out);
}

void CFiltri::AverageColorInRect(const uint8_t* colour, CSurfaceData*& src, CSurfaceData*& out) {
    std::copy(std::begin(stored_), std::end(stored_), working_);
    AverageColorRun(colour, src, out);
}

void CFiltri::BlendMaskRun(CSurfaceData* src, CSurfaceData* mask, CSurfaceData* out, const uint8_t* colour) {
    if (!src || !mask || !out || src->depth != 4 || out->depth != 4) return;
    // The mask is repeated by modulo, so a zero size would divide by zero.
    if (mask->width <= 0 || mask->height <= 0) return;
    const FilterRect r = ClipWorking(working_, src, out);
    if (r.Empty()) return;

    double table[256];
    // Gamma curve for the mask that leaves 0 and 255 fixed. With gamma_ 0 the exponent is 1 and
    // the table is i / 255; with 1 it is a square root, and 64 becomes 128 / 255.
    const double e = 1.0 / (gamma_ + 1.0);
    const double k = std::pow(255.0, -e) * 255.0;
    for (int i = 0; i < 256; ++i) {
        const double n = std::floor(std::pow(static_cast<double>(i), e) * k + 0.5);
        const int v = std::clamp(static_cast<int>(n), 0, 255);
        table[i] = v * (1.0 / 255.0);
    }
    const double threshold = static_cast<double>(0.8f);
    const int redOffset = mask->depth == 4 ? 2 : 0;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* maskRow = mask->RowPtr(y % mask->height) + redOffset;
        const uint8_t* s = src->PixelPtr(r.left, y);
        uint8_t* o = out->PixelPtr(r.left, y);
        // Starting from r.left ties the mask pattern to the surface origin, so moving the
        // rectangle does not shift it.
        int mx = r.left % mask->width;
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4) {
            const double m = table[maskRow[mx * mask->depth]];
            if (++mx == mask->width) mx = 0;
            // Dark mask values tint and bright ones only scale. A table byte of 204 is 0.8, just
            // below the float constant, and still tints. With colour 200 and source 100, m = 0.5
            // gives (100 + 100) / 2 = 100; without a colour it gives 50.
            if (colour && m < threshold) {
                for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(static_cast<int>((colour[c] * (1.0 - m) + s[c]) * 0.5));
            } else {
                for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(static_cast<int>(s[c] * m));
            }
        }
    }
}

void CFiltri::AverageColorRun(const uint8_t* colour, CSurfaceData* src, CSurfaceData* out) {
    if (!colour || !src || !out || src->depth != 4 || out->depth != 4) return;
    const FilterRect r = ClipWorking(working_, src, out);
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* s = src->PixelPtr(r.left, y);
        uint8_t* o = out->PixelPtr(r.left, y);
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4)
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((s[c] + colour[c]) / 2);
    }
}

// ---- parameter blocks and the stored rectangle ------------------------------

s_FiltriOption* CFiltri::GetFilterDef(int id) {
    // Searches only the list for four-byte surfaces; an unknown id yields the fallback filter's
    // options. The pointer leads into the live filter, so changes made through it affect later
    // runs.
    current_ = FindFilter(id);
    return current_ ? &current_->Option() : nullptr;
}

void CFiltri::SetRect(int left, int top, int right, int bottom, int, int) {
    // Stored unclipped, as the surfaces are not known yet; the last two arguments are ignored.
    FilterRect{left, top, right, bottom}.Store(stored_);
}
