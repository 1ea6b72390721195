// Design commands: the design record, its page list and the projects of its pages.
// Thumbnails, rendering and packages answer the neutral result of their form
// and change nothing until they are built.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "classi/loadsave/LoadSaveDesign.h"
#include "classi/loadsave/LoadSaveProject.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"

namespace {

using Page = s_MireloArtProjectDesignPage;

// The page at a 0-based index; null outside the list.
Page* PageAt(const s_MireloArtProjectDesign& d, int index) {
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
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Reads the thumbnail a project file holds into the page, replacing any.
void ReadPageThumb(Page& page, const std::string& path) {
    s_MireloArtProject scratch;
    cList<s_MireloLayer*> none;
    CMireloArtLoadSaveProject file(&scratch, &none);
    CSurfaceData* loaded = nullptr;
    file.LoadThumb(path, &loaded);
    page.thumbnail.reset(loaded);
    DeleteItems(none);
}

// Keeps the selection on the page it names across an edit of the list:
// Restore gives the page's new index, or -1 once the page is gone.
class SelectionKeeper {
public:
    explicit SelectionKeeper(s_MireloArtProjectDesign& d) : d_(d), page_(PageAt(d, d.selectedPage)) {}
    void Forget(const Page* deleted) {
        if (page_ && page_ == deleted) {
            page_ = nullptr;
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
    if (!m_Design.pages) m_Design.pages = std::make_unique<cList<Page*>>();
    DeleteItems(*m_Design.pages);
}

int CMireloZUV::DesignLoad(const char* path) {
    DesignNew(0, 0, 0, 0, 0, 0);
    if (!path) return 0;
    CMireloArtLoadSaveDesign file(&m_Design);
    const int status = file.Load(path);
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
    if (status == 1) m_Design.directory = FolderOf(path);
    return status;
}

void CMireloZUV::DesignLoadPageThumbs() {
    for (Page* page : *m_Design.pages)
        if (page->hasFile == 1) ReadPageThumb(*page, DesignResolvePagePath(*page));
}

std::string CMireloZUV::DesignResolvePagePath(const Page& page) const {
    if (page.path.empty() || page.path[0] != '\\') return page.path;
    std::string relative = page.path;
    for (char& c : relative)
        if (c == '\\') c = '/';
    relative.erase(0, relative.find_first_not_of('/'));
    std::string folder = m_Design.directory;
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + relative;  // without a folder: relative to the working folder
}

std::string CMireloZUV::DesignMakePageFileName() {
    const int64_t now = platform::NowSeconds();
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
    if (page >= 0) m_Design.selectedPage = page;
}

int CMireloZUV::DesignPagesNew(int index) {
    if (!PageAt(m_Design, index)) return 0;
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
    m_Design.selectedPage = index;
    return status;
}

int CMireloZUV::DesignSetPageFile(int index, const char* path) {
    Page* page = PageAt(m_Design, index);
    if (!page || !path) return 0;
    page->hasFile = 1;
    page->isNew = 0;
    page->path = path;
    return 1;
}

void CMireloZUV::DesignPagesAdd() {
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
    auto* at = anchor ? m_Design.pages->CellOf(anchor) : nullptr;
    for (int i = 0; i < count; ++i) {
        auto* page = new Page;
        page->isNew = 1;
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
    if (source->hasFile != 1) {
        DesignPagesInsert(index, 1);
        return;
    }
    const std::string from = DesignResolvePagePath(*source);
    const size_t slash = from.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = from.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    const std::string extension = hasExtension ? from.substr(dot) : std::string();
    const std::string base = hasExtension ? from.substr(0, dot) : from;
    std::string candidate;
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
    m_Design.pages->InsertBefore(m_Design.pages->CellOf(source), page);
    m_Design.inUse = 1;
    m_Design.modified = 1;
    ReadPageThumb(*page, candidate);
}

void CMireloZUV::DesignPagesDelete(int index) {
    Page* page = PageAt(m_Design, index);
    if (!page) return;
    SelectionKeeper keep(m_Design);
    keep.Forget(page);
    m_Design.pages->Remove(page);
    delete page;  // its project file stays on disk
    m_Design.modified = 1;
}

void CMireloZUV::DesignPagesMoveAfter(int target, int moved) {
    Page* t = PageAt(m_Design, target);
    Page* m = PageAt(m_Design, moved);
    if (!t || !m || t == m) return;
    SelectionKeeper keep(m_Design);
    m_Design.pages->Move(m_Design.pages->CellOf(m), m_Design.pages->CellOf(t), target > moved);
}

void CMireloZUV::DesignPagesImport(const char* path) {
    if (!path) return;
    auto* page = new Page;
    page->hasFile = 1;
    page->path = path;
    m_Design.pages->Append(page);
    m_Design.inUse = 1;
    m_Design.modified = 1;
    ReadPageThumb(*page, page->path);
}

int CMireloZUV::DesignPagesIsNew(int index) {
    const Page* page = PageAt(m_Design, index);
    return page ? page->isNew : 0;
}

// ---- output ----------------------------------------------------------------------------------

int CMireloZUV::DesignSavePackage(const char* /*path*/) { return 0; }
void CMireloZUV::DesignGetThumb(int /*page*/, Bitmap32* /*target*/, int /*width*/, int /*height*/) {}
s_Point<int> CMireloZUV::DesignGetThumbLimit(int /*boxWidth*/, int /*boxHeight*/) { return {}; }
void CMireloZUV::DesignUpdateThumb(int /*page*/) {}
int CMireloZUV::DesignRenderImages(const char* /*a*/, const char* /*b*/, const char* /*c*/) { return 0; }
int CMireloZUV::DesignRenderPDF(const char* /*path*/) { return 0; }
