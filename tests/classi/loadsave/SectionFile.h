#pragma once
// Project files written by the section tests, and the loading of them.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classi/loadsave/LoadSaveProject.h"
#include "classi/loadsave/TagTable.h"

namespace section_test {

inline std::string Rec(const std::string& text) { return text + std::string(1, '\0'); }

// The file header and the working size every project that loads has.
inline std::string Header() {
    std::string h(kFileHeaderSize, '\0');
    const auto sig = FileSignature(kKindProject);
    std::memcpy(h.data(), sig.data(), sig.size());
    return h + Rec("[EFFECTIVE DIM] 8 4 ");
}

// A file with one layer of one pixel, of the kind whose section, opened by
// `open`, holds the records; `close` ends it unless empty.
inline std::string SectionFile(int kind, const std::string& open, const std::vector<std::string>& records,
                               const std::string& close) {
    std::string s = Header() + Rec("[LAYER]") + Rec("[LAYER NAME] t") +
                    Rec("[LAYER RESERVED] " + std::to_string(kind) + " ") + Rec("[LAYER IMAGE RAW] 1 1 4") +
                    "\1\2\3\4" + Rec(open);
    for (const auto& r : records) s += Rec(r);
    if (!close.empty()) s += Rec(close) + Rec("[LAYER END]") + Rec("[END]");
    return s;
}

struct Project {
    s_MireloArtProject header;
    cList<s_MireloLayer*> layers;
    Project() { header.workWidth = 8, header.workHeight = 4; }
    ~Project() { DeleteItems(layers); }
};

// Loads the bytes through a file in the folder; the load status.
inline int LoadBytes(const std::filesystem::path& folder, const std::string& bytes, Project& q) {
    const auto path = folder / "s.amrl";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CMireloArtLoadSaveProject reader(&q.header, &q.layers);
    return reader.Load(path);
}

}  // namespace section_test
