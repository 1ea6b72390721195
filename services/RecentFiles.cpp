/*
 * Keeps a list of paths with the newest first, read from a settings file on construction and
 * written back on destruction. The used slots are contiguous from the front; Read and Add keep
 * them so, and Write depends on it by stopping at the first empty slot.
 */
#include "services/RecentFiles.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/ProgramFolder.h"
#include "services/StdioFile.h"

namespace {

constexpr size_t kMinLine = 4;  // lines of three characters or fewer are skipped

std::string IniPath() { return platform::ProgramPath("cfg/art.ini").string(); }

}  // namespace

CRecentFiles::CRecentFiles() { Read(); }

CRecentFiles::~CRecentFiles() { Write(); }

void CRecentFiles::Read() {
    for (auto& s : slots_) s.clear();
    StdioFile f = OpenRegularStdioFile(IniPath());
    if (!f) return;
    int filled = 0;
    std::string line;
    bool tooLong = false;
    auto take = [&] {
        // An overlong line is dropped whole, because a cut path would name a different file.
        if (!tooLong && line.size() >= kMinLine) slots_[filled++] = line;
        line.clear();
        tooLong = false;
    };
    int c;
    while (filled < kCount && (c = std::getc(f.get())) != EOF) {
        if (c == '\n') {
            take();
        } else if (c != '\r') {
            if (line.size() < kMaxPath)
                line.push_back(static_cast<char>(c));
            else
                tooLong = true;
        }
    }
    // Takes a last line that has no LF; the test keeps take from storing past the list when it is
    // already full.
    if (filled < kCount) take();
}

void CRecentFiles::Write() const {
    // Written beside the real file and renamed over it, so a failed write
    // never leaves a cut list behind.
    const std::string path = IniPath();
    const std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return;
    bool ok = true;
    for (int i = 0; i < kCount && !slots_[i].empty(); ++i) {
        const std::string& s = slots_[i];
        ok = ok && std::fwrite(s.data(), 1, s.size(), f) == s.size() && std::fwrite("\r\n", 1, 2, f) == 2;
    }
    // fclose flushes buffered data, so its result counts too. It stands on the left so that the
    // file is closed even after a failed write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
}

const char* CRecentFiles::GetItem(int index) const {
    if (index < 0 || index >= kCount || slots_[index].empty()) return nullptr;
    return slots_[index].c_str();
}

void CRecentFiles::Add(std::string_view path) {
    if (path.empty() || path.size() > kMaxPath) return;
    // The file holds one path per line, so a line break inside a path would split it on the next
    // read.
    if (path.find_first_of("\r\n") != std::string_view::npos) return;
    // The view may point into a slot, for example at text from GetItem, and the moves below would
    // change it.
    const std::string copy(path);
    int hit = kCount;
    for (int i = 0; i < kCount; ++i)
        if (slots_[i] == copy) hit = i;
    if (hit == 0) return;
    // Shifts down the items ahead of the match: adding C to A, B, C gives C, A, B. Without a match
    // the oldest item of a full list moves into the spare slot at kCount, which is then cleared.
    for (int k = hit - 1; k >= 0; --k) slots_[k + 1] = std::move(slots_[k]);
    slots_[kCount].clear();
    slots_[0] = copy;
}

void CRecentFiles::BuildMenu(CRecentFilesMenu* parent, const CRecentFilesMenu::ClickHandler& onClick) const {
    if (!parent) return;
    parent->RemoveItems();
    for (int i = 0; i < kCount; ++i)
        if (!slots_[i].empty()) parent->AppendItem(slots_[i], i, onClick);
}
