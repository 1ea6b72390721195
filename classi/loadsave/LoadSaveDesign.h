#pragma once
// The design file facade (".dmrl"): owns the design tag table and makes one
// writer or reader for each operation over the engine's design record. A
// design file holds the page format and the page list, no pixels.
#include <cstdint>
#include <string>

#include "classi/loadsave/TagTable.h"
#include "engine/model/Model.h"

// Design tag ids.
enum DesignTag : int32_t {
    kTagDesignDim = 10,
    kTagDesignBleed = 20,
    kTagDesignDpi = 30,
    kTagDesignPages = 40,
    kTagDesignUnit = 50,
    kTagDesignDirectory = 60,
    kTagDesignFileName = 61,
    kTagPages = 100,
    kTagPageInit = 101,
    kTagPageWidth = 102,
    kTagPageHeight = 103,
    kTagPageMaster = 104,
    kTagPageIsNew = 105,
    kTagPageHasFile = 106,
    kTagPageFilePath = 107,
    kTagPageLinkMaster = 108,
    kTagPageComplete = 109,
    kTagPagesEnd = 110,
    kTagDesignEnd = 99999,
};

// The design tag table: 20 entries in matching order.
class CLoadSaveDesign : public CLoadSaveProject {
public:
    void Init();
};

class CMireloArtLoadSaveDesign {
public:
    explicit CMireloArtLoadSaveDesign(s_MireloArtProjectDesign* design);

    // 1 written, 0 not (the old file stays).
    int Save(const std::string& path);
    // 1 read to its end (a cut file included), 0 when it cannot be opened or is no design file.
    // The pages read are appended to the design's page list.
    int Load(const std::string& path);

    const CLoadSaveProject& Table() const { return table_; }

private:
    s_MireloArtProjectDesign* design_;
    CLoadSaveDesign table_;
};
