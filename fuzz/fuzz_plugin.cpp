// Package-descriptor reader: the input is a ".plugin" file in a package
// folder of its own; the header check, the loader, the template listing of
// every format and a scan of the folder all read it.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Hooks.h"
#include "services/PlugIn.h"

namespace {

class SilentBox : public platform::MessageBoxHook {
public:
    platform::MsgAnswer Show(std::string_view, std::string_view, platform::MsgButtons b) override {
        return platform::DefaultAnswer(b);
    }
};

const std::string& Folder() {
    static const std::string folder = [] {
        char templ[] = "/tmp/mirelo-fuzz-plugin-XXXXXX";
        std::string root = mkdtemp(templ) ? templ : "/tmp";
        static SilentBox box;
        platform::SetMessageBoxHook(&box);
        mkdir((root + "/0").c_str(), 0755);
        if (std::FILE* f = std::fopen((root + "/0/page.amrl").c_str(), "wb")) std::fclose(f);
        return root + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "pack.plugin";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CPlugIn plugins;
    s_PlugInDef def;
    if (plugins.CheckHeader(path) && plugins.LoadPlugIn(path, &def))
        for (int i = -1; i <= def.count; ++i) plugins.LoadResolution(&def, i);
    std::vector<std::string> names;
    plugins.Scan(Folder(), names);
    for (const std::string& n : names) (void)plugins.FindByName(n);
    return 0;
}
