/*
 * Builds a catalogue of project templates by category and finds entries in it by name. Scan
 * collects the .amrl files of one folder, sorts them and has Probe read each header and thumbnail,
 * which FitPreview scales down. Scan appends to its category, so scanning a folder twice lists its
 * templates twice. FindByName sees only what earlier scans stored.
 */
#include "app/NuovoTemplates.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "classi/loadsave/LoadSaveProject.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// untouched.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The thumbnail scaled (nearest neighbour) so that its longer side is 128.
Bitmap32 FitPreview(const CSurfaceData& thumb) {
    const int tw = thumb.GetWidth(), th = thumb.GetHeight();
    if (tw < 1 || th < 1 || thumb.GetBytesPerPixel() != 4) return {};
    // A 400 x 300 thumbnail gives 128 / 400 = 0.32 and so 128 x 96. For 1000 x 2 the height would
    // round to 0, which the lower bound raises to 1.
    const double scale = static_cast<double>(CNuovoTemplates::kPreviewSide) / std::max(tw, th);
    const int w = std::max(static_cast<int>(tw * scale + 0.5), 1);
    const int h = std::max(static_cast<int>(th * scale + 0.5), 1);
    CSurfaceData* slot = const_cast<CSurfaceData*>(&thumb);
    std::unique_ptr<CSurfaceData> small(CSurfaceResize(0).Resize(CSurfaceResize::kNearest, &slot, w, h));
    if (!small) return {};
    Bitmap32 preview(w, h);
    std::fill(preview.pixels.begin(), preview.pixels.end(), uint8_t{0xFF});
    // Only the area common to both pictures is copied, so a size mismatch cannot run past either
    // buffer; the rest keeps the 0xFF fill.
    const int cw = std::min(small->GetWidth(), w), ch = std::min(small->GetHeight(), h);
    for (int y = 0; y < ch; ++y) std::memcpy(preview.Row(y), small->RowPtr(y), static_cast<size_t>(cw) * 4);
    return preview;
}

// Reads the project's header and thumbnail into the record: 1 when the header was read.
int Probe(s_NuovoTemplate& t) {
    s_MireloArtProject scratch;
    cList<s_MireloLayer*> none;
    CMireloArtLoadSaveProject file(&scratch, &none);
    CSurfaceData* loaded = nullptr;
    int bleed = 0, pages = 0;
    const int status = file.LoadInfo(t.path, &loaded, &t.width, &t.height, &bleed, &t.dpi, &pages, &t.unit);
    // Takes ownership at once, so the thumbnail is freed whatever the status says.
    std::unique_ptr<CSurfaceData> thumb(loaded);
    if (thumb) t.preview = FitPreview(*thumb);
    return status;
}

}  // namespace

void CNuovoTemplates::Scan(const std::string& folder, int category, std::vector<std::string>& names) {
    if (category < 0 || category >= kCategories) return;
    std::vector<fs::path> files;
    std::error_code ec;
    // The error code replaces exceptions: a folder that is missing or unreadable simply yields no
    // files.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.empty() || file[0] == '.') continue;  // hidden
        if (!it->is_regular_file(ec)) continue;        // folders are not searched
        if (Lower(it->path().extension().string()) == ".amrl") files.push_back(it->path());
    }
    // The system lists a folder in no fixed order: the catalogue goes by name.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        s_NuovoTemplate t;
        t.path = path.string();
        const std::string file = path.filename().string();
        // Drops the five characters of the extension in either case: "Poster.AMRL" becomes
        // "Poster".
        t.name = file.substr(0, file.size() - 5);
        // A file whose header fails is still stored but not named to the caller, so positions in
        // names need not match those in the category.
        if (Probe(t) == 1) names.push_back(t.name);
        categories_[category].push_back(std::move(t));
    }
}

// Returns a copy of the first match, or nothing for an unknown name or a category out of range.
std::optional<s_NuovoTemplate> CNuovoTemplates::FindByName(const std::string& name, int category) const {
    if (category < 0 || category >= kCategories) return std::nullopt;
    for (const s_NuovoTemplate& t : categories_[category])
        if (t.name == name) return t;
    return std::nullopt;
}
