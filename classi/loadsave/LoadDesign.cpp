/*
 * Reads a file of tagged records into a design that the caller supplies. The file is opened,
 * measured and checked for its signature; then each record is matched to a tag that sets a field
 * of the design or builds up a page. A finished page passes from a local owner to the design's
 * list, and a count of the pages added lets a refused or truncated file be rolled back. Design
 * fields are written as they are read.
 */
#include "classi/loadsave/LoadDesign.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "classi/loadsave/LoadSaveDesign.h"
#include "classi/loadsave/ProjectLimits.h"
#include "classi/loadsave/TagTable.h"
#include "platform/Hooks.h"
#include "platform/RegularFile.h"

namespace {

// Closes the file on every way out of Load, early returns and exceptions included.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

int CLoadDesign::Load(const std::string& path) {
    FilePtr file(platform::OpenRegularFile(path));
    if (!file) {
        platform::ShowMessage("CLoadDesign::Load", path, platform::MsgButtons::Ok);
        return 0;
    }
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    uint8_t header[kFileHeaderSize];
    const size_t n = std::fread(header, 1, sizeof header, file.get());
    // The length goes along because a short file fills only part of header, and the bytes past n
    // are uninitialised.
    if (!IsFileSignature(header, n, kKindDesign)) return 0;
    if (n < kFileHeaderSize) return 0;  // cut short before its first record

    CRecordReader r(table_, file.get(), size);
    s_MireloArtProjectDesign& d = *design_;
    std::unique_ptr<s_MireloArtProjectDesignPage> page;  // the page under construction
    bool unknownShown = false;
    int added = 0;  // pages this load appended
    bool refused = false;
    bool ended = false;
    try {
        for (;;) {
            // A zero from ReadRecord stops the loop only together with the end of the file.
            // Leaving here keeps ended false, so the pages are taken back below.
            if (r.ReadRecord() == 0 && r.AtEnd()) break;
            const int32_t id = r.MatchTag();
            if (id == kTagDesignEnd) {
                ended = true;
                break;
            }
            // The field cases below use page without a null check, so their tags must stay inside
            // this range. A field with no kTagPageInit before it, such as one after a completed
            // page, starts a new page.
            if (id >= kTagPageWidth && id <= kTagPageLinkMaster && !page)
                page = std::make_unique<s_MireloArtProjectDesignPage>();
            switch (id) {
            case kTagDesignDim:
                d.pageWidth = r.ReadInt();
                d.pageHeight = r.ReadInt();
                refused = !project_limits::SizeHolds(d.pageWidth, d.pageHeight);
                break;
            case kTagDesignBleed: d.bleed = r.ReadInt(); break;
            case kTagDesignDpi: d.dpi = r.ReadInt(); break;
            case kTagDesignPages: d.pageCount = r.ReadInt(); break;
            // Only the low byte is kept: 259 becomes 3.
            case kTagDesignUnit: d.unit = static_cast<uint8_t>(r.ReadInt() & 0xFF); break;
            case kTagDesignDirectory:
                r.TrimBlanks();
                d.directory = r.Rest();
                break;
            case kTagDesignFileName:
                r.TrimBlanks();
                d.fileName = r.Rest();
                break;
            case kTagPages:
            case kTagPagesEnd: break;
            case kTagPageInit: page = std::make_unique<s_MireloArtProjectDesignPage>(); break;
            case kTagPageWidth: page->width = r.ReadInt(); break;
            case kTagPageHeight: page->height = r.ReadInt(); break;
            case kTagPageMaster: page->master = r.ReadInt(); break;
            case kTagPageIsNew: page->isNew = r.ReadInt(); break;
            case kTagPageHasFile: page->hasFile = r.ReadInt(); break;
            case kTagPageFilePath:
                r.TrimBlanks();
                page->path = r.Rest();
                break;
            case kTagPageLinkMaster:
                r.ReadInt();
                page->linkedMaster = 0;
                break;
            case kTagPageComplete:
                if (page && d.pages &&
                    (added >= project_limits::kDesignPages ||
                     !project_limits::SizeHolds(page->width, page->height))) {
                    refused = true;
                } else if (page && d.pages) {
                    // Append comes before release, so if it throws, page still owns the object and
                    // frees it.
                    d.pages->Append(page.get());
                    page.release();  // the list owns it now
                    ++added;
                }
                break;
            default:
                if (!unknownShown) {
                    unknownShown = true;
                    platform::ShowMessage("CLoadDesign::Load", r.Record(), platform::MsgButtons::Ok);
                }
                break;
            }
            // The break inside the switch leaves only the switch; this one stops the reading.
            if (refused) break;
        }
    } catch (const std::bad_alloc&) {
        return 1;  // out of memory: the pages completed so far stay
    }
    if (refused || !ended) {
        // Nothing of a design beyond the limits is kept (its pages would be built next), and what a
        // file cut short did hold is not the design: a save would make the loss permanent.
        for (; added > 0 && d.pages; --added) {
            // This load's pages sit at the end of the list, so removing the last one as often as
            // added says spares the earlier pages: with 2 before and 3 added, three removals leave
            // the first 2.
            s_MireloArtProjectDesignPage* last = d.pages->Last();
            d.pages->Remove(last);
            delete last;
        }
        if (refused) platform::ShowMessage("CLoadDesign::Load", path, platform::MsgButtons::Ok);
        return 0;
    }
    return 1;  // an unfinished page is dropped with `page`
}
