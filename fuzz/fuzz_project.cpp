// Project reader: the input is written as a project file and loaded into an
// empty project, then probed for its thumbnail and header.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "classi/loadsave/LoadSaveProject.h"
#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"

namespace {

// Answers a message box with the default for its buttons and displays nothing, so a run never
// waits for a user.
class SilentBox : public platform::MessageBoxHook {
public:
    platform::MsgAnswer Show(std::string_view, std::string_view, platform::MsgButtons b) override {
        return platform::DefaultAnswer(b);
    }
};

// The path is built once, on the first call; mkstemp replaces the XXXXXX in templ with a unique
// ending and creates the file. That call also installs the hook, so it is in place before a
// project is loaded. The box is static because the hook keeps its address after the lambda
// returns.
const std::string& Path() {
    static const std::string path = [] {
        static SilentBox box;
        platform::SetMessageBoxHook(&box);
        char templ[] = "/tmp/mirelo-fuzz-project-XXXXXX";
        const int fd = mkstemp(templ);
        if (fd >= 0) close(fd);
        return std::string(templ);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Mode "wb" empties the file first, so nothing of a longer earlier input remains behind a
    // shorter one.
    FILE* f = std::fopen(Path().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    s_MireloArtProject project;
    cList<s_MireloLayer*> layers;
    {
        CMireloArtLoadSaveProject facade(&project, &layers);
        facade.Load(Path());
        CSurfaceData* thumb = nullptr;
        int w = 0, h = 0, b = 0, d = 0, p = 0, u = 0;
        facade.LoadThumb(Path(), &thumb);
        facade.LoadInfo(Path(), &thumb, &w, &h, &b, &d, &p, &u);
        delete thumb;
    }
    // The list frees its cells but not the layers they point to, so these are deleted here, after
    // the facade that was given the list is gone.
    DeleteItems(layers);
    return 0;
}
