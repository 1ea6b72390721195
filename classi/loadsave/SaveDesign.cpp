/*
 * Writes a design file: a fixed header, the format records, the page records between their markers
 * and an end tag. Save hands WriteAll to WriteReplacingFile, so a false answer from it leaves the
 * old file in place. Results of single Write calls are dropped because the writer remembers a
 * failure and Ok reports it at the end.
 */
#include "classi/loadsave/SaveDesign.h"

#include <cstring>

#include "classi/loadsave/LoadSaveDesign.h"
#include "classi/loadsave/RecordWriter.h"
#include "classi/loadsave/ReplaceFile.h"
#include "classi/loadsave/TagTable.h"

const char* CSaveDesign::T(int id) const {
    const char* t = table_->FindTag(id);
    return t ? t : "";
}

int CSaveDesign::Save(const std::string& path) {
    return WriteReplacingFile(path, "CLoadDesign::Save", [this](FILE* file) {
        CRecordWriter w(file);
        return WriteAll(w) && w.Ok();
    });
}

bool CSaveDesign::WriteAll(CRecordWriter& w) {
    // Bytes after the signature stay zero; Payload adds no NUL.
    uint8_t header[kFileHeaderSize] = {};
    const auto sig = FileSignature(kKindDesign);
    std::memcpy(header, sig.data(), sig.size());
    if (!w.Payload(header, sizeof header)) return false;
    const s_MireloArtProjectDesign& d = *design_;
    w.Tag(T(kTagDesignDim)).Int(d.pageWidth).Int(d.pageHeight).Blank().Write();
    w.Tag(T(kTagDesignBleed)).Int(d.bleed).Blank().Write();
    w.Tag(T(kTagDesignDpi)).Int(d.dpi).Blank().Write();
    w.Tag(T(kTagDesignPages)).Int(d.pageCount).Blank().Write();
    w.Tag(T(kTagDesignUnit)).Int(d.unit).Blank().Write();
    w.Tag(T(kTagPages)).Write();
    // Null pages and pages with notSaved set are left out.
    if (d.pages)
        for (const s_MireloArtProjectDesignPage* page : *d.pages)
            if (page && page->notSaved == 0 && !WritePage(w, *page)) return false;
    w.Tag(T(kTagPagesEnd)).Write();
    w.Tag("[END]").Write();
    return w.Ok();
}

bool CSaveDesign::WritePage(CRecordWriter& w, const s_MireloArtProjectDesignPage& page) {
    w.Tag(T(kTagPageInit)).Write();
    w.Tag(T(kTagPageWidth)).Int(page.width).Blank().Write();
    w.Tag(T(kTagPageHeight)).Int(page.height).Blank().Write();
    w.Tag(T(kTagPageMaster)).Int(page.master).Blank().Write();
    w.Tag(T(kTagPageIsNew)).Int(page.isNew).Blank().Write();
    w.Tag(T(kTagPageHasFile)).Int(page.hasFile).Blank().Write();
    w.Tag(T(kTagPageFilePath)).Blank().Raw(page.path).Write();
    w.Tag(T(kTagPageLinkMaster)).Int(0).Blank().Write();
    // This last result covers all nine records, since one failure makes each later Write answer
    // false.
    return w.Tag(T(kTagPageComplete)).Write();
}
