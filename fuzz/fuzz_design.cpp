// Design reader: the input is written as a design file and loaded into an
// empty design record; what was read is written out and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "classi/loadsave/LoadSaveDesign.h"
#include "platform/Hooks.h"

namespace {

class SilentBox : public platform::MessageBoxHook {
public:
    platform::MsgAnswer Show(std::string_view, std::string_view, platform::MsgButtons b) override {
        return platform::DefaultAnswer(b);
    }
};

std::string TempPath(const char* templ) {
    std::string path(templ);
    const int fd = mkstemp(path.data());
    if (fd >= 0) close(fd);
    return path;
}

const std::string& InPath() {
    static const std::string path = [] {
        static SilentBox box;
        platform::SetMessageBoxHook(&box);
        return TempPath("/tmp/mirelo-fuzz-design-XXXXXX");
    }();
    return path;
}

const std::string& OutPath() {
    static const std::string path = TempPath("/tmp/mirelo-fuzz-design-out-XXXXXX");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(InPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    s_MireloArtProjectDesign design;
    CMireloArtLoadSaveDesign facade(&design);
    if (facade.Load(InPath()) != 1) return 0;
    if (facade.Save(OutPath()) != 1) return 0;
    const int pages = design.pages->Count();
    s_MireloArtProjectDesign again;
    CMireloArtLoadSaveDesign(&again).Load(OutPath());
    if (again.pages->Count() != pages) __builtin_trap();  // the writer keeps every page it read
    return 0;
}
