/*
 * Finds the program's folder and resolves data paths against it. A non-empty MIRELO_HOME wins,
 * then the executable's own location, then the working directory.
 */
#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {

std::filesystem::path ProgramFolder() {
    if (const char* home = std::getenv("MIRELO_HOME"); home && *home) return home;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path ProgramPath(std::string_view relative) {
    std::string rel(relative);
    for (char& c : rel)
        if (c == '\\') c = '/';
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    // Joining an absolute path would discard the folder, hence the stripped leading slashes:
    // "\cfg\art.ini" becomes "cfg/art.ini".
    return ProgramFolder() / rel;
}

}  // namespace platform
