// Project reader: the input is written as a project file and loaded by the
// engine's load command; what loads is drawn, saved and loaded again, and the
// file is probed for its thumbnail and header.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "classi/loadsave/LoadSaveProject.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"

namespace {

class SilentBox : public platform::MessageBoxHook {
public:
    platform::MsgAnswer Show(std::string_view, std::string_view, platform::MsgButtons b) override {
        return platform::DefaultAnswer(b);
    }
};

// A program folder of its own (swap files go to its tmp/) with the input and the resaved copy.
struct Folder {
    std::string input, resaved;
    Folder() {
        static SilentBox box;
        platform::SetMessageBoxHook(&box);
        char templ[] = "/tmp/mirelo-fuzz-project-XXXXXX";
        const char* root = mkdtemp(templ);
        const std::string base = root ? root : "/tmp";
        std::filesystem::create_directories(base + "/tmp");
        setenv("MIRELO_HOME", base.c_str(), 1);
        input = base + "/input.amrl";
        resaved = base + "/resaved.amrl";
    }
};

const Folder& Paths() {
    static const Folder folder;
    return folder;
}

int Status(void* result) { return result ? *static_cast<int*>(result) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folder& paths = Paths();
    FILE* f = std::fopen(paths.input.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    static CMireloZUV* engine = new CMireloZUV(nullptr);  // one engine, as the program has
    char* input = const_cast<char*>(paths.input.c_str());
    char* resaved = const_cast<char*>(paths.resaved.c_str());
    if (Status(engine->Command(0x4, "commandLoadPrj", input)) == 1) {
        engine->Command(0x12, "commandMakePrjThumb");
        if (Status(engine->Command(0x5, "commandSavePrj", resaved)) == 1 &&
            Status(engine->Command(0x4, "commandLoadPrj", resaved)) != 1)
            std::abort();  // what loaded and saved must load again
    }
    engine->Command(0xa, "commandClosePrj");
    s_MireloArtProject project;
    cList<s_MireloLayer*> layers;
    CMireloArtLoadSaveProject facade(&project, &layers);
    CSurfaceData* thumb = nullptr;
    int w = 0, h = 0, b = 0, d = 0, p = 0, u = 0;
    facade.LoadThumb(paths.input, &thumb);
    facade.LoadInfo(paths.input, &thumb, &w, &h, &b, &d, &p, &u);
    delete thumb;
    return 0;
}
