#pragma once
// A fresh program folder for one test: MIRELO_HOME points at it while the
// object lives, with the usual sub-folders made empty.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path operator/(const std::string& rel) const { return root_ / rel; }

private:
    std::filesystem::path root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// Files directly in a folder, sorted by name.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder);

}  // namespace testsupport
