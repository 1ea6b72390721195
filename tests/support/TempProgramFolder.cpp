/*
 * Points MIRELO_HOME at a new temporary folder in the constructor and puts the old value back in
 * the destructor. The variable belongs to the whole process, so overlapping objects must end in
 * reverse order.
 */
#include "tests/support/TempProgramFolder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

TempProgramFolder::TempProgramFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "mirelo-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so templ is a writable string and root_ is set from it
    // afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
    for (const char* sub : {"tmp", "cfg", "cat", "share", "design", "brush", "paper", "retini",
                            "selection", "gfx", "templates", "Plug-Ins", "planning"})
        std::filesystem::create_directories(root_ / sub);
    if (const char* prev = std::getenv("MIRELO_HOME")) {
        previous_ = prev;
        hadPrevious_ = true;
    }
    setenv("MIRELO_HOME", root_.c_str(), 1);
}

TempProgramFolder::~TempProgramFolder() {
    if (hadPrevious_)
        setenv("MIRELO_HOME", previous_.c_str(), 1);
    else
        unsetenv("MIRELO_HOME");
    // The error code keeps remove_all from throwing filesystem errors out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file()) out.push_back(e.path());
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace testsupport
