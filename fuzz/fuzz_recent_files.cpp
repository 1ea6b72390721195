// Recent-files reader: the input is "cfg/art.ini" of a private program
// folder; the list is read, changed and written back.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/RecentFiles.h"

namespace {

const std::string& Home() {
    static const std::string home = [] {
        char templ[] = "/tmp/mirelo-fuzz-recent-XXXXXX";
        std::string root = mkdtemp(templ) ? templ : "/tmp";
        mkdir((root + "/cfg").c_str(), 0755);
        setenv("MIRELO_HOME", root.c_str(), 1);
        return root;
    }();
    return home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string ini = Home() + "/cfg/art.ini";
    if (std::FILE* f = std::fopen(ini.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CRecentFiles recent;
    if (const char* p = recent.GetItem(3)) recent.Add(std::string(p));
    recent.Add("/fuzz/new path.jpg");
    return 0;
}
