/*
 * Fills the tag table of design files and starts one writer or reader per call. The constructor
 * builds the table once; Save and Load then lend it, with the design pointer, to an object that
 * lives for that call alone. The design is not owned and must outlive the facade.
 */
#include "classi/loadsave/LoadSaveDesign.h"

#include "classi/loadsave/LoadDesign.h"
#include "classi/loadsave/SaveDesign.h"

void CLoadSaveDesign::Init() {
    // Assigning a fresh base part drops the entries of an earlier Init, so a second call does not
    // list them twice.
    static_cast<CLoadSaveProject&>(*this) = CLoadSaveProject();  // empty
    Add("[DESIGN DIM]", kTagDesignDim);
    Add("[DESIGN ABBONDANCE]", kTagDesignBleed);
    Add("[DESIGN DPI]", kTagDesignDpi);
    Add("[DESIGN PAGES]", kTagDesignPages);
    Add("[DESIGN MISUREUNIT]", kTagDesignUnit);
    Add("[DESIGN DIRECTORY]", kTagDesignDirectory);
    Add("[DESIGN FILENAME]", kTagDesignFileName);
    Add("[PAGES]", kTagPages);
    Add("[PAGE INIT]", kTagPageInit);
    Add("[PAGE WIDTH]", kTagPageWidth);
    Add("[PAGE HEIGHT]", kTagPageHeight);
    Add("[PAGE ISMASTRO]", kTagPageMaster);
    Add("[PAGE ISFILENEW]", kTagPageIsNew);
    Add("[PAGE ISFILENEW]", kTagPageIsNew);  // never matched: the entry above matches first
    Add("[PAGE ISFILELINK]", kTagPageHasFile);
    Add("[PAGE FILEPATH]", kTagPageFilePath);
    Add("[PAGE LINK MASTRO]", kTagPageLinkMaster);
    Add("[PAGE COMPLETE]", kTagPageComplete);
    Add("[PAGES END]", kTagPagesEnd);
    Add("[END]", kTagDesignEnd);
    Check();
}

CMireloArtLoadSaveDesign::CMireloArtLoadSaveDesign(s_MireloArtProjectDesign* design) : design_(design) {
    table_.Init();
}

int CMireloArtLoadSaveDesign::Save(const std::string& path) {
    CSaveDesign writer(&table_, design_);
    return writer.Save(path);
}

int CMireloArtLoadSaveDesign::Load(const std::string& path) {
    CLoadDesign reader(&table_, design_);
    return reader.Load(path);
}
