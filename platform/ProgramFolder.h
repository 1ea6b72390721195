#pragma once
// The folder of the running program, against which every relative data path
// ("cfg/art.ini", "tmp/") is resolved. MIRELO_HOME overrides it.
#include <filesystem>
#include <string_view>

namespace platform {

std::filesystem::path ProgramFolder();
// ProgramFolder() / relative, with any backslashes of the relative path made slashes.
std::filesystem::path ProgramPath(std::string_view relative);

}  // namespace platform
