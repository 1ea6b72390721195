#pragma once
// Writes the design record and its page list into a design file.
#include <cstdio>
#include <string>

#include "engine/model/Model.h"

class CLoadSaveProject;
class CRecordWriter;

class CSaveDesign {
public:
    CSaveDesign(const CLoadSaveProject* table, const s_MireloArtProjectDesign* design)
        : table_(table), design_(design) {}

    // Writes through a temporary file beside the target that replaces it only
    // once complete: 1 written, 0 not (a message when it cannot be created).
    int Save(const std::string& path);
    // The nine records of one page; false when the file refused them.
    bool WritePage(CRecordWriter& w, const s_MireloArtProjectDesignPage& page);

private:
    bool WriteAll(CRecordWriter& w);
    const char* T(int id) const;

    const CLoadSaveProject* table_;
    const s_MireloArtProjectDesign* design_;
};
