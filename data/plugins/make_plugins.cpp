// Makes the template package shipped under "Plug-Ins/": a descriptor with two
// page formats (photo-album pages of A4 at 150 dpi, business cards of
// 85 x 55 mm at 300 dpi) and, in the sub-folders 0 and 1, copies of the
// template projects that make_templates drew for those sizes.
//
// Usage: make_plugins <program folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "services/PlugInFormat.h"

namespace fs = std::filesystem;
namespace pf = plugin_format;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_plugins <program folder>\n");
        return 2;
    }
    const fs::path home = argv[1];
    const fs::path package = home / "Plug-Ins" / "starter";
    struct Format {
        pf::Entry entry;
        const char* templates;  // folder under templates/
    };
    // width, height, dpi, unit (1 cm, 2 mm), pixel width, pixel height, three reserved, has templates
    const std::vector<Format> formats = {
        {{21.0f, 29.7f, 150, 1, 1240, 1754, 0, 0, 0, 1}, "pa"},
        {{85.0f, 55.0f, 300, 2, 1004, 650, 0, 0, 0, 1}, "bc"},
    };
    std::vector<pf::Entry> entries;
    std::error_code ec;
    for (size_t i = 0; i < formats.size(); ++i) {
        entries.push_back(formats[i].entry);
        const fs::path target = package / std::to_string(i);
        fs::create_directories(target, ec);
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(home / "templates" / formats[i].templates, ec))
            if (e.path().extension() == ".amrl") files.push_back(e.path());
        if (files.empty()) {
            std::fprintf(stderr, "make_plugins: no templates in %s\n", formats[i].templates);
            return 1;
        }
        for (const fs::path& f : files)
            if (!fs::copy_file(f, target / f.filename(), fs::copy_options::overwrite_existing, ec)) {
                std::fprintf(stderr, "make_plugins: %s could not be copied\n", f.c_str());
                return 1;
            }
    }
    const std::vector<uint8_t> bytes = pf::BuildDescriptor(
        1, static_cast<int8_t>(entries.size()),
        {"Mirelo Starter", "1.0", "Photo-album pages and business cards", "Mirelo Art", ""}, entries);
    std::ofstream out(package / "starter.plugin", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_plugins: the descriptor could not be written\n");
        return 1;
    }
    return 0;
}
