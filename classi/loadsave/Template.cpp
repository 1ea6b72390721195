/*
 * Builds a catalogue of template projects, one list of records per category. Scan gathers and
 * sorts the file names, appends a blank record for each and hands it to LoadTemplate, which fills
 * in path and name before LoadPreview opens the project at that path. LoadPreview scales the
 * thumbnail through resize_ and CopyToBitmap. The lists own the records until the catalogue is
 * destroyed, so pointers obtained from FindByName or Category must not outlive it.
 */
#include "classi/loadsave/Template.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "classi/loadsave/LoadSaveProject.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"

namespace {

bool IsTemplateFile(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = fileName.substr(dot);
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be. "Card.AMRL" passes, "card.amrl.bak" does not.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".amrl";
}

}  // namespace

s_TemplateDef::~s_TemplateDef() = default;

CTemplate::CTemplate() : resize_(std::make_unique<CSurfaceResize>(0)) {
    // Each slot gets a list up front, so Scan and Category can dereference it without a null test.
    for (auto& list : lists_) list = std::make_unique<cList<s_TemplateDef*>>();
}

CTemplate::~CTemplate() {
    for (auto& list : lists_) DeleteItems(*list);
}

const cList<s_TemplateDef*>* CTemplate::Category(int category) const {
    // An index such as -1 or 10 yields this shared empty list, which lets FindByName loop without
    // checking the category.
    static const cList<s_TemplateDef*> kNone;
    return category >= 0 && category < kCategories ? lists_[static_cast<size_t>(category)].get() : &kNone;
}

void CTemplate::Scan(const std::string& folder, int category, std::vector<std::string>& names) {
    if (category < 0 || category >= kCategories) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty folder name means the current directory; the prefix below then stays empty and the
    // stored paths are bare file names.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) return;  // a folder that cannot be listed adds nothing
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    std::vector<std::string> files;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // A listing that fails midway stops here or at the loop test; the names gathered so far
        // are still loaded.
        if (ec) break;
        const std::string fileName = it->path().filename().string();
        // Hidden files start with a dot; sub-folders are not searched.
        if (fileName.empty() || fileName[0] == '.') continue;
        std::error_code typeError;
        // An entry whose type cannot be read counts as neither kind and is skipped.
        if (it->is_directory(typeError) || !it->is_regular_file(typeError)) continue;
        if (IsTemplateFile(fileName)) files.push_back(fileName);
    }
    // A folder lists in no fixed order: the catalogue goes by name.
    std::sort(files.begin(), files.end());
    for (const std::string& fileName : files) {
        auto* def = new s_TemplateDef;
        lists_[static_cast<size_t>(category)]->Append(def);  // kept whatever the probe says
        // A failed probe leaves its record in the list but out of names, so the two can differ in
        // length.
        if (LoadTemplate(prefix + fileName, category, def) == 1) names.push_back(def->name);
    }
}

s_TemplateDef* CTemplate::FindByName(const std::string& name, int category) const {
    for (s_TemplateDef* def : *Category(category))
        if (def->name == name) return def;
    return nullptr;
}

int CTemplate::LoadTemplate(const std::string& path, int /*category*/, s_TemplateDef* def) {
    if (!def) return 0;
    def->path = path;
    const size_t slash = path.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts five characters, the length of ".amrl", without looking at them: "a/Card.amrl" gives
    // "Card". The caller must pass a path with that extension.
    def->name = fileName.size() >= 5 ? fileName.substr(0, fileName.size() - 5) : std::string();
    return LoadPreview(def);
}

int CTemplate::LoadPreview(s_TemplateDef* def) {
    if (!def) return 0;
    CSurfaceData* loaded = nullptr;
    int status;
    {
        // The probe reads into records of its own.
        s_MireloArtProject scratch;
        cList<s_MireloLayer*> none;
        CMireloArtLoadSaveProject file(&scratch, &none);
        status = file.LoadInfo(def->path, &loaded, &def->width, &def->height, &def->bleed, &def->dpi, &def->pages,
                               &def->unit);
        DeleteItems(none);
    }
    // Takes ownership of the thumbnail, so the early returns below free it. They return the
    // probe's status, hence a template can succeed without a preview.
    std::unique_ptr<CSurfaceData> thumb(loaded);
    if (!thumb || thumb->GetWidth() < 1 || thumb->GetHeight() < 1 || thumb->GetBytesPerPixel() != 4) return status;
    // The longer side becomes 128, enlarging small thumbnails too: 400 x 300 gives 128 x 96, 64 x
    // 32 gives 128 x 64.
    const double scale = static_cast<double>(kPreviewBox) / std::max(thumb->GetWidth(), thumb->GetHeight());
    // A side that would round to nothing keeps one pixel.
    const int w = std::max(static_cast<int>(thumb->GetWidth() * scale + 0.5), 1);
    const int h = std::max(static_cast<int>(thumb->GetHeight() * scale + 0.5), 1);
    // Resize wants the address of a surface pointer; passing a copy leaves thumb's own pointer
    // untouched.
    CSurfaceData* slot = thumb.get();
    std::unique_ptr<CSurfaceData> small(resize_->Resize(CSurfaceResize::kNearest, &slot, w, h));
    if (!small) return status;
    def->preview = std::make_unique<Bitmap32>(w, h);
    CopyToBitmap(small.get(), 0, 0, w, h, def->preview.get());
    return status;
}

void CTemplate::CopyToBitmap(const CSurfaceData* surface, int x0, int y0, int x1, int y1, Bitmap32* bitmap) {
    if (!bitmap) return;
    for (int y = 0; y < bitmap->height; ++y) {
        uint8_t* p = bitmap->Row(y);
        // Whitening comes before the surface is checked, so an unusable surface or a negative
        // origin leaves a plain white bitmap.
        std::memset(p, 255, 4 * static_cast<size_t>(bitmap->width));
    }
    if (!surface || surface->GetBytesPerPixel() != 4 || x0 < 0 || y0 < 0) return;
    // Only what lies inside both is copied.
    const int w = std::min({x1 - x0, bitmap->width, surface->GetWidth() - x0});
    const int h = std::min({y1 - y0, bitmap->height, surface->GetHeight() - y0});
    // A negative width would turn into a huge size_t in memcpy. A negative height needs no test,
    // since the loop then does not run.
    if (w <= 0) return;
    for (int i = 0; i < h; ++i) std::memcpy(bitmap->Row(i), surface->PixelPtr(x0, y0 + i), 4 * static_cast<size_t>(w));
}
