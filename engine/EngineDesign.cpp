// Design commands: the design record, its page list and the projects of its pages.
// The output half draws page thumbnails, renders the pages to images or one
// PDF, and saves the design as a package with copies of its page projects.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "classi/loadsave/LoadSaveDesign.h"
#include "classi/loadsave/LoadSaveProject.h"
#include "classi/loadsave/ProjectLimits.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatJPG.h"
#include "imaging/formats/FormatPDF.h"
#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"

namespace {

using Page = s_MireloArtProjectDesignPage;

// The page at a 0-based index; null outside the list.
Page* PageAt(const s_MireloArtProjectDesign& d, int index) {
    // Page indexes in the design commands count from 0 while the list counts from 1, hence the +
    // 1. Commands lean on the null result to reject a bad index.
    if (!d.pages || index < 0 || index >= d.pages->Count()) return nullptr;
    return d.pages->GetAt(index + 1);
}

// The folder part of a path, with its trailing separator; empty when it has none.
std::string FolderOf(const char* path) {
    const std::string p(path);
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
    // The error code overload keeps a file system error from throwing; such a path is reported as
    // not existing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Reads the thumbnail a project file holds into the page, replacing any.
void ReadPageThumb(Page& page, const std::string& path) {
    // The loader gets a scratch record and an empty list, so reading a thumbnail does not disturb
    // the open project.
    s_MireloArtProject scratch;
    cList<s_MireloLayer*> none;
    CMireloArtLoadSaveProject file(&scratch, &none);
    CSurfaceData* loaded = nullptr;
    file.LoadThumb(path, &loaded);
    // A saved project's thumbnail is at most kThumbSide a side; a larger one is not kept.
    if (loaded && (loaded->GetWidth() > project_limits::kThumbSide || loaded->GetHeight() > project_limits::kThumbSide)) {
        delete loaded;
        loaded = nullptr;
    }
    // The page takes ownership. When nothing usable was read, loaded is null and the page loses
    // its old thumbnail too.
    page.thumbnail.reset(loaded);
    DeleteItems(none);
}

// Keeps the selection on the page it names across an edit of the list:
// Restore gives the page's new index, or -1 once the page is gone.
class SelectionKeeper {
public:
    // Remembers the selected page by pointer, since its index may shift during the edit. Create
    // the keeper before touching the list; the index is written back when it goes out of scope.
    explicit SelectionKeeper(s_MireloArtProjectDesign& d) : d_(d), page_(PageAt(d, d.selectedPage)) {}
    void Forget(const Page* deleted) {
        if (page_ && page_ == deleted) {
            page_ = nullptr;
            // Tells a deleted selection from one that named no page to begin with. Only the former
            // is set to -1; the latter keeps its value.
            gone_ = true;
        }
    }
    ~SelectionKeeper() {
        if (page_)
            d_.selectedPage = d_.pages->IndexOf(page_) - 1;  // IndexOf counts from 1
        else if (gone_)
            d_.selectedPage = -1;
    }

private:
    s_MireloArtProjectDesign& d_;
    Page* page_;
    bool gone_ = false;
};

}  // namespace

// Resets the record to an empty design with these values. The page number is only recorded: no
// page is created, and inUse stays 0 until a page is added or a file is loaded.
int CMireloZUV::DesignNew(int width, int height, int dpi, int bleed, int pages, uint8_t unit) {
    DesignClear();
    m_Design.pageWidth = width;
    m_Design.pageHeight = height;
    m_Design.dpi = dpi;
    m_Design.bleed = bleed;
    m_Design.pageCount = pages;
    m_Design.unit = unit;
    m_Design.directory.clear();
    m_Design.fileName.clear();
    m_Design.package.reset();
    return 1;
}

void CMireloZUV::DesignClear() {
    m_Design.inUse = 0;
    m_Design.modified = 0;
    m_Design.selectedPage = -1;
    // Creates the list on first use. Commands such as DesignPagesAdd use it without checking, so
    // it has to exist before they run.
    if (!m_Design.pages) m_Design.pages = std::make_unique<cList<Page*>>();
    DeleteItems(*m_Design.pages);
}

int CMireloZUV::DesignLoad(const char* path) {
    // The current design is discarded before the path is looked at, so even a null path leaves an
    // empty design behind.
    DesignNew(0, 0, 0, 0, 0, 0);
    if (!path) return 0;
    CMireloArtLoadSaveDesign file(&m_Design);
    const int status = file.Load(path);
    if (status != 1) {
        DesignNew(0, 0, 0, 0, 0, 0);  // a refused file leaves no design open
        return status;
    }
    // The folder must be set before the thumbnails are read, because DesignResolvePagePath builds
    // relative page paths from it.
    m_Design.directory = FolderOf(path);
    DesignLoadPageThumbs();
    m_Design.inUse = status == 1 ? 1 : 0;
    return status;
}

int CMireloZUV::DesignSave(const char* path) {
    if (!path) return 0;
    CMireloArtLoadSaveDesign file(&m_Design);
    const int status = file.Save(path);
    // The folder moves only with a file written there: relative page paths resolve against it.
    if (status == 1) {
        m_Design.directory = FolderOf(path);
        m_Design.modified = 0;
    }
    return status;
}

void CMireloZUV::DesignLoadPageThumbs() {
    for (Page* page : *m_Design.pages)
        if (page->hasFile == 1) ReadPageThumb(*page, DesignResolvePagePath(*page));
}

std::string CMireloZUV::DesignResolvePagePath(const Page& page) const {
    // A leading backslash marks a path relative to the design's folder; other paths are returned
    // unchanged. With directory "/work/", "\pages\page_1.amrl" becomes "/work/pages/page_1.amrl".
    if (page.path.empty() || page.path[0] != '\\') return page.path;
    std::string relative = page.path;
    for (char& c : relative)
        if (c == '\\') c = '/';
    // Leading slashes are dropped so the remainder can be appended to the folder. A path of
    // slashes alone becomes empty.
    relative.erase(0, relative.find_first_not_of('/'));
    std::string folder = m_Design.directory;
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + relative;  // without a folder: relative to the working folder
}

std::string CMireloZUV::DesignMakePageFileName() {
    const int64_t now = platform::NowSeconds();
    // The seed changes only once a second, so names made in quick succession may start from the
    // same number. The page list is searched as well as the disk because a new page's file may not
    // exist yet; on a clash n goes up by one.
    platform::Srand(static_cast<uint32_t>(now));
    int64_t n = now + platform::Rand();
    const std::filesystem::path folder = platform::ProgramPath("design");
    for (;;) {
        char name[32];
        std::snprintf(name, sizeof name, "%d.amrl", static_cast<int>(n));
        const std::string candidate = (folder / name).string();
        // A name is free when no file has it and no page of the list uses it.
        bool used = FileExists(candidate);
        for (const Page* page : *m_Design.pages)
            if (!used && page->path == candidate) used = true;
        if (!used) return candidate;
        ++n;
    }
}

int CMireloZUV::DesignGetNumPages() { return m_Design.pages ? m_Design.pages->Count() : 0; }

void CMireloZUV::DesignSetPageSelected(int page) {
    // Negative values are ignored. An index past the end is stored as given, and PageAt answers
    // null when it is used later.
    if (page >= 0) m_Design.selectedPage = page;
}

int CMireloZUV::DesignPagesNew(int index) {
    if (!PageAt(m_Design, index)) return 0;
    // Starts a fresh project with the design's size, resolution, bleed and unit. The page record
    // is left alone, and the selection moves to this page whatever the status.
    const int status = NuovoPrj(m_Design.pageWidth, m_Design.pageHeight, m_Design.dpi, m_Design.bleed, 1,
                                m_Design.unit, 1);
    m_Design.selectedPage = index;
    return status;
}

int CMireloZUV::DesignPagesLoad(int index) {
    const Page* page = PageAt(m_Design, index);
    if (!page) return 0;
    const std::string path = DesignResolvePagePath(*page);
    const int status = LoadPrj(path.c_str());
    // The selection moves even if the project failed to load, so callers must look at the returned
    // status.
    m_Design.selectedPage = index;
    return status;
}

// Ties a page to a project file and ends its new state. The path is stored as given, so a leading
// backslash makes it relative to the design's folder.
int CMireloZUV::DesignSetPageFile(int index, const char* path) {
    Page* page = PageAt(m_Design, index);
    if (!page || !path) return 0;
    page->hasFile = 1;
    page->isNew = 0;
    page->path = path;
    return 1;
}

void CMireloZUV::DesignPagesAdd() {
    // The list holds a plain pointer and takes over the page, which is freed by DesignClear or
    // DesignPagesDelete. The page has a reserved file name but hasFile is not set, so it renders
    // white.
    auto* page = new Page;
    page->isNew = 1;
    page->path = DesignMakePageFileName();
    m_Design.pages->Append(page);
    m_Design.inUse = 1;
    m_Design.modified = 1;
}

void CMireloZUV::DesignPagesInsert(int index, int count) {
    // -1 (no page selected) inserts at the end.
    Page* anchor = index == -1 ? nullptr : PageAt(m_Design, index);
    if ((index != -1 && !anchor) || count <= 0) return;
    SelectionKeeper keep(m_Design);
    // All new pages go in front of the same anchor cell, so they keep the order in which they were
    // made: inserting two before B in A, B gives A, new 1, new 2, B.
    auto* at = anchor ? m_Design.pages->CellOf(anchor) : nullptr;
    for (int i = 0; i < count; ++i) {
        auto* page = new Page;
        page->isNew = 1;
        // Each page joins the list before the next name is chosen, which keeps the names in one
        // call distinct.
        page->path = DesignMakePageFileName();
        if (at)
            m_Design.pages->InsertBefore(at, page);
        else
            m_Design.pages->Append(page);
    }
    m_Design.inUse = 1;
    m_Design.modified = 1;
}

void CMireloZUV::DesignPagesClone(int index) {
    Page* source = PageAt(m_Design, index);
    if (!source) return;
    // Without a project file there is nothing to copy, so a new blank page is inserted in front of
    // the source instead.
    if (source->hasFile != 1) {
        DesignPagesInsert(index, 1);
        return;
    }
    const std::string from = DesignResolvePagePath(*source);
    const size_t slash = from.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = from.find_last_of('.');
    // A dot counts as an extension only inside the file name. "/a.b/page" has none, and its clone
    // is named "/a.b/page clone 1".
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    const std::string extension = hasExtension ? from.substr(dot) : std::string();
    const std::string base = hasExtension ? from.substr(0, dot) : from;
    std::string candidate;
    // Takes the first free number: "page.amrl" gives "page clone 1.amrl", then "page clone 2.amrl"
    // if that exists.
    for (int k = 1;; ++k) {
        candidate = base + " clone " + std::to_string(k) + extension;
        if (!FileExists(candidate)) break;
    }
    std::error_code ec;
    std::filesystem::copy_file(from, candidate, std::filesystem::copy_options::none, ec);  // a failed copy is ignored

    SelectionKeeper keep(m_Design);
    auto* page = new Page;
    page->hasFile = 1;
    page->path = candidate;
    // The clone goes in front of its source, moving the source and later pages up by one index;
    // the keeper corrects the selection. Its stored path is the resolved one, even when the
    // source's was relative.
    m_Design.pages->InsertBefore(m_Design.pages->CellOf(source), page);
    m_Design.inUse = 1;
    m_Design.modified = 1;
    ReadPageThumb(*page, candidate);
}

void CMireloZUV::DesignPagesDelete(int index) {
    Page* page = PageAt(m_Design, index);
    if (!page) return;
    SelectionKeeper keep(m_Design);
    // Must come before the delete. Otherwise the keeper would search the list at the end of the
    // scope for a page that is gone.
    keep.Forget(page);
    m_Design.pages->Remove(page);
    delete page;  // its project file stays on disk
    m_Design.modified = 1;
}

void CMireloZUV::DesignPagesMoveAfter(int target, int moved) {
    Page* t = PageAt(m_Design, target);
    Page* m = PageAt(m_Design, moved);
    // Moving a page onto itself is no edit and does not mark the design as modified.
    if (!t || !m || t == m) return;
    SelectionKeeper keep(m_Design);
    // The last argument tells Move whether the target lies behind the moved page in the list.
    m_Design.pages->Move(m_Design.pages->CellOf(m), m_Design.pages->CellOf(t), target > moved);
    m_Design.modified = 1;
}

void CMireloZUV::DesignPagesImport(const char* path) {
    if (!path) return;
    auto* page = new Page;
    page->hasFile = 1;
    // The project is referenced where it lies and not copied. Copies next to the design are made
    // only by DesignSavePackage.
    page->path = path;
    m_Design.pages->Append(page);
    m_Design.inUse = 1;
    m_Design.modified = 1;
    ReadPageThumb(*page, page->path);
}

// Gives the size of a page's project when it differs from the design's. An empty result covers a
// match as well as a bad index, a page without a file and a size that could not be read.
std::optional<s_Point<int>> CMireloZUV::DesignPageOtherSize(int index) const {
    const Page* page = PageAt(m_Design, index);
    if (!page || page->hasFile != 1) return std::nullopt;
    const std::string path = DesignResolvePagePath(*page);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;  // nothing to measure
    s_MireloArtProject scratch;
    cList<s_MireloLayer*> none;
    CMireloArtLoadSaveProject file(&scratch, &none);
    CSurfaceData* thumb = nullptr;
    // Starting from 0 means that values LoadInfo does not fill fail the w < 1 test below and count
    // as unknown.
    int w = 0, h = 0, bleed = 0, dpi = 0, pages = 0, unit = 0;
    file.LoadInfo(path, &thumb, &w, &h, &bleed, &dpi, &pages, &unit);
    delete thumb;
    DeleteItems(none);
    if (w < 1 || h < 1 || (w == m_Design.pageWidth && h == m_Design.pageHeight)) return std::nullopt;
    return s_Point<int>{w, h};
}

// Collects 0-based indexes. Each page with a file has its project opened for measuring, so the
// cost grows with the number of pages.
std::vector<int> CMireloZUV::DesignPagesOfOtherSize() const {
    std::vector<int> pages;
    for (int i = 0; m_Design.pages && i < m_Design.pages->Count(); ++i)
        if (DesignPageOtherSize(i)) pages.push_back(i);
    return pages;
}

int CMireloZUV::DesignPagesIsNew(int index) {
    const Page* page = PageAt(m_Design, index);
    return page ? page->isNew : 0;
}

// ---- output ----------------------------------------------------------------------------------

namespace {

// Swaps every field of two project records.
void SwapProjects(s_MireloArtProject& a, s_MireloArtProject& b) {
    // The swap goes field by field, so a field added to the project record must be added here too.
    // If left out, a rendered page's value would stay in the open project.
    std::swap(a.width, b.width);
    std::swap(a.height, b.height);
    std::swap(a.dpi, b.dpi);
    std::swap(a.bleed, b.bleed);
    std::swap(a.pages, b.pages);
    std::swap(a.unit, b.unit);
    std::swap(a.workWidth, b.workWidth);
    std::swap(a.workHeight, b.workHeight);
    std::swap(a.workDpi, b.workDpi);
    std::swap(a.workBleed, b.workBleed);
    std::swap(a.thumbnail, b.thumbnail);
    std::swap(a.paper, b.paper);
    std::swap(a.paperScale, b.paperScale);
    std::swap(a.paperOpacity, b.paperOpacity);
    std::swap(a.guides.list, b.guides.list);
    std::swap(a.guides.selected, b.guides.selected);
    std::swap(a.cloneSource, b.cloneSource);
    std::swap(a.textFont, b.textFont);
}

// Holds the open project (record, layers, current layer, counters, modified
// flag) aside while the engine works on an empty one, and puts it back,
// freeing whatever the engine held meanwhile.
class OpenProjectAside {
public:
    explicit OpenProjectAside(CMireloZUV& e)
        : e_(e), layers_(std::move(e.m_Layers)), current_(e.m_CurrentLayer), layerCounter_(e.m_LayerCounter),
          balloonCounter_(e.m_BalloonCounter), modified_(e.m_Modified) {
        // project_ is still default-made here, so the swap leaves the engine with an empty record.
        // The old list was already moved out in the initialisers, which is why a new one is
        // created next.
        SwapProjects(e_.m_Project, project_);
        e_.m_Layers = std::make_unique<cList<s_MireloLayer*>>();
        e_.m_CurrentLayer = nullptr;
    }
    // Runs on every way out of the scope, including a failed load, so the user's project always
    // comes back.
    ~OpenProjectAside() {
        // The page's layers are deleted while the engine still holds their list. Replacing the
        // list first would free only the list and leak its plain layer pointers.
        DeleteItems(*e_.m_Layers);
        e_.m_Layers = std::move(layers_);
        SwapProjects(e_.m_Project, project_);  // project_ now holds the page's records and frees them
        e_.m_CurrentLayer = current_;
        e_.m_LayerCounter = layerCounter_;
        e_.m_BalloonCounter = balloonCounter_;
        e_.m_Modified = modified_;
    }
    // A copy would put the project back twice, so copying is ruled out.
    OpenProjectAside(const OpenProjectAside&) = delete;
    OpenProjectAside& operator=(const OpenProjectAside&) = delete;

private:
    CMireloZUV& e_;
    s_MireloArtProject project_;
    std::unique_ptr<cList<s_MireloLayer*>> layers_;
    s_MireloLayer* current_;
    int layerCounter_, balloonCounter_, modified_;
};

// (v * scale + 0.5), truncated, at least 1.
int ScaledSide(int v, double scale) { return std::max(static_cast<int>(v * scale + 0.5), 1); }

bool IsEmptyDesign(const s_MireloArtProjectDesign& d) { return !d.pages || d.pages->IsEmpty(); }

std::string NumberedName(const char* folder, const char* base, int n, const char* ext) {
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", n);
    // The parts are joined as they are: folder must end in a separator. With base "book", number 7
    // and extension ".jpg" the name ends in "book_007.jpg"; numbers above 999 simply get longer.
    return std::string(folder) + base + number + ext;
}

}  // namespace

s_Point<int> CMireloZUV::DesignGetThumbLimit(int boxWidth, int boxHeight) {
    const int W = m_Design.pageWidth, H = m_Design.pageHeight;
    const int m = std::max(W, H);
    if (m <= 0) return {0, 0};  // a design without a size has no box
    const auto side = [m](int box, int v) {
        // The page's longer side fills its box side and the other shrinks in proportion: a 2000 x
        // 1000 page in a 300 x 300 box gives 300 x 150. The product is 64 bits wide to avoid
        // overflow, and a side is at least 1.
        return std::max(static_cast<int>(static_cast<long long>(box) * v / m), 1);
    };
    return {side(boxWidth, W), side(boxHeight, H)};
}

void CMireloZUV::DesignGetThumb(int index, Bitmap32* target, int width, int height) {
    if (!target || IsEmptyDesign(m_Design)) return;
    const Page* page = PageAt(m_Design, std::max(index, 0));  // a negative index draws the first page
    if (!page) return;
    const CSurfaceData* thumb = page->thumbnail.get();
    // A page without a usable thumbnail is drawn as a white area, clipped to the target so that no
    // row is written past its end.
    if (!thumb || thumb->GetWidth() < 1 || thumb->GetHeight() < 1) {
        const int w = std::min(width, target->width), h = std::min(height, target->height);
        for (int y = 0; y < h; ++y)
            if (w > 0) std::memset(target->Row(y), 255, 4 * static_cast<size_t>(w));
        return;
    }
    // The longer sides are matched, keeping the thumbnail's proportions: 128 x 256 in a 150 x 300
    // box is scaled by 1.171875 to exactly 150 x 300.
    const double s = static_cast<double>(std::max(width, height)) / std::max(thumb->GetWidth(), thumb->GetHeight());
    const int w = ScaledSide(thumb->GetWidth(), s), h = ScaledSide(thumb->GetHeight(), s);
    CSurfaceData* slot = page->thumbnail.get();
    std::unique_ptr<CSurfaceData> small(m_Resize->Resize(CSurfaceResize::kNearest, &slot, w, h));
    if (!small) return;
    CSurfaceData* smallSlot = small.get();
    SurfaceToBitmap(&smallSlot, 0, 0, w, h, 0, 0, target, nullptr);
}

void CMireloZUV::DesignUpdateThumb(int index) {
    if (index < 0) return;
    Page* page = PageAt(m_Design, index);
    const CSurfaceData* thumb = m_Project.thumbnail.get();
    if (!page || !thumb || thumb->GetBytesPerPixel() != 4) return;
    // A copy is made because the project and the page each own their thumbnail. Sharing the
    // pointer would free it twice.
    auto copy = std::make_unique<CSurfaceData>(thumb->GetWidth(), thumb->GetHeight(), 4);
    copy->CopyPixels(thumb);
    page->thumbnail = std::move(copy);
}

// Draws one page into a surface the caller has already created and returns the project's dpi. A
// page without a file, or one that fails to load, becomes opaque white and returns 0.
int CMireloZUV::DesignRenderPage(const Page& page, std::unique_ptr<CSurfaceData>& surface) {
    const int W = m_Design.pageWidth, H = m_Design.pageHeight;
    if (page.hasFile == 1) {
        OpenProjectAside aside(*this);
        // The loader must be made after the project is set aside, since it is bound to the
        // engine's current record and layer list. Before that point it would load into the user's
        // own project.
        CMireloArtLoadSaveProject file(&m_Project, m_Layers.get());
        if (file.Load(DesignResolvePagePath(page)) == 1) {
            ReapplyCompositeEngines();
            m_CurrentLayer = m_Layers->First();
            // Source and destination have the same size, so the page is drawn at scale 1 from its
            // top left corner. A larger project is cut at the right and bottom. Quality 1 bakes
            // the transforms.
            RenderProject(1, surface, W, H, s_Rect6{0, 0, W, H, W, H}, nullptr, 0, 1);
            // The dpi is read before the local aside is destroyed, so it is the page's value and
            // not the one of the restored project.
            return m_Project.dpi;
        }
    }
    surface->Fill(255, 255, 255, 255);
    return 0;
}

int CMireloZUV::DesignRenderImages(const char* folder, const char* base, const char* ext) {
    if (!folder || !base || !ext) return 0;
    CFileFormat formats;
    const int W = m_Design.pageWidth, H = m_Design.pageHeight;
    if (IsEmptyDesign(m_Design) || W < 1 || H < 1) return 0;
    formats.GetJpeg()->SetQuality(m_Options.jpegQuality);
    // One surface serves all pages; DesignRenderPage clears or fills it each time, so nothing
    // carries over.
    auto surface = std::make_unique<CSurfaceData>(W, H, 4);
    int status = 0, n = 1;
    for (const Page* page : *m_Design.pages) {
        const int pageDpi = DesignRenderPage(*page, surface);
        // A white page takes the design's resolution.
        const float dpi = static_cast<float>(pageDpi > 0 ? pageDpi : m_Design.dpi);
        surface->SetDpi(dpi, dpi);
        CSurfaceData* slot = surface.get();
        status = formats.Save(&slot, NumberedName(folder, base, n, ext));
        // The first image that cannot be saved ends the run and its status is returned. Images
        // already written stay in the folder.
        if (status != 1) break;
        ++n;
    }
    return status;
}

int CMireloZUV::DesignRenderPDF(const char* path) {
    if (!path) return 0;
    const int W = m_Design.pageWidth, H = m_Design.pageHeight;
    if (IsEmptyDesign(m_Design) || W < 1 || H < 1) return 0;
    // Pages have the design's physical size: pixels / dpi inches of 72 points.
    const double dpi = m_Design.dpi > 0 ? m_Design.dpi : 72.0;
    // Points per page: 2480 x 3508 pixels at 300 dpi give 595.2 x 841.92, which the rounding at
    // DrawImage turns into 595 x 842.
    const float pw = static_cast<float>(W / dpi * 72.0), ph = static_cast<float>(H / dpi * 72.0);
    CFormat_PDF pdf(path);
    pdf.SetDpi(72);
    pdf.SetPaper(255, pw, ph);
    pdf.SetTitle("Mirelo Art 1 ");
    if (pdf.WriteHeader() != 1) return 0;
    auto surface = std::make_unique<CSurfaceData>(W, H, 4);
    for (const Page* page : *m_Design.pages) {
        DesignRenderPage(*page, surface);
        // The image is written before the page that shows it, because DrawImage needs the name
        // returned here. Any failing step ends the export with 0.
        const std::string image = pdf.WriteImage(surface.get());
        if (image.empty() || pdf.WritePage() != 1 ||
            pdf.DrawImage(image, 0, 0, static_cast<uint32_t>(pw + 0.5f), static_cast<uint32_t>(ph + 0.5f)) != 1 ||
            pdf.EndStream() != 1)
            return 0;
    }
    // The page list is written last, once every page is in the file.
    return pdf.WritePages() == 1 ? 1 : 0;
}

int CMireloZUV::DesignSavePackage(const char* path) {
    if (!path || IsEmptyDesign(m_Design)) return 0;
    namespace fs = std::filesystem;
    const int64_t t = platform::NowSeconds();
    const std::string dir = FolderOf(path);
    // A path without a folder part means the working folder, written as "." so that the parent
    // path of the package folder is not empty.
    const fs::path packageFolder = fs::path(dir.empty() ? "." : dir) / "pages";
    std::error_code ec;
    // The copies go to a folder of their own first: the pages may come from the
    // package folder itself, which is moved aside only once they are all made.
    fs::path staging;
    for (int k = 0;; ++k) {
        // Staging sits beside the final folder, so putting it in place is a rename within the same
        // directory and not a second copy.
        staging = packageFolder.parent_path() / (".pages_" + std::to_string(t) + "_" + std::to_string(k));
        if (!fs::exists(staging, ec)) break;
    }
    if (!fs::create_directory(staging, ec) || ec) return 0;
    const auto abandon = [&staging] {
        std::error_code removeError;
        fs::remove_all(staging, removeError);
        return 0;
    };

    // The new package is made whole beside the old one: a page whose project is
    // missing keeps its path, but a copy that cannot be written (a full disk)
    // ends the save with the old package and design as they were.
    std::vector<std::pair<Page*, std::string>> copied;
    // Counts pages without a copied file too, so "page_3.amrl" is the third page of the design and
    // gaps are possible.
    int n = 1;
    for (Page* page : *m_Design.pages) {
        if (page->hasFile == 1) {
            const std::string source = DesignResolvePagePath(*page);
            std::error_code sourceError;
            if (fs::is_regular_file(source, sourceError)) {
                const std::string name = "page_" + std::to_string(n) + ".amrl";
                std::error_code copyError;
                const bool ok = fs::copy_file(source, staging / name, fs::copy_options::overwrite_existing, copyError);
                if (!ok || copyError) return abandon();
                // Only noted for now: the pages keep their old paths until the new package is in
                // place. The leading backslash is the form DesignResolvePagePath reads as relative
                // to the design's folder.
                copied.emplace_back(page, "\\pages\\" + name);
            }
        }
        ++n;
    }

    // Anything named like the package folder becomes the older package.
    fs::path older;
    // symlink_status looks at the entry itself, so even a link whose target is gone is noticed and
    // moved aside.
    if (fs::exists(fs::symlink_status(packageFolder, ec))) {
        for (int k = 0;; ++k) {
            older = packageFolder.parent_path() /
                    ("pages_" + std::to_string(t) + (k ? "_" + std::to_string(k) : std::string()));
            if (!fs::exists(fs::symlink_status(older, ec))) break;
        }
        // The previous package is renamed and not deleted. It stays beside the new one after a
        // successful save.
        fs::rename(packageFolder, older, ec);
        if (ec) return abandon();
    }
    // Puts the older package back where it was.
    const auto restoreOlder = [&packageFolder, &older] {
        std::error_code restoreError;
        // older is empty when no package existed before, and then there is nothing to put back.
        if (!older.empty()) fs::rename(older, packageFolder, restoreError);
    };
    fs::rename(staging, packageFolder, ec);
    if (ec) {
        restoreOlder();
        return abandon();
    }
    std::vector<std::string> before;
    for (auto& [page, rel] : copied) {
        // before runs parallel to copied, so entry k restores the path of copied[k]. The new paths
        // have to be set before Save, which writes the design from m_Design.
        before.push_back(page->path);
        page->path = rel;
    }

    CMireloArtLoadSaveDesign file(&m_Design);
    const int status = file.Save(path);
    if (status != 1) {
        // The design file kept its old contents: its package comes back with it.
        for (size_t k = 0; k < copied.size(); ++k) copied[k].first->path = before[k];
        std::error_code moveError;
        // Undoes the renames in reverse: the new package returns to its staging name, which frees
        // the name for the older one, and abandon then removes the staging folder. If the first
        // rename fails, the older package keeps its dated name.
        fs::rename(packageFolder, staging, moveError);
        if (!moveError) restoreOlder();
        abandon();
        return 0;
    }
    // The folder changes only after a successful save. Changing it earlier would make relative
    // page paths resolve against the wrong folder if the save failed.
    m_Design.directory = dir;
    return status;
}
