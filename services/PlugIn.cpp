/*
 * Finds template packages on disk and keeps one record for each. Scan walks a folder tree and
 * passes each descriptor through CheckHeader and LoadPlugIn, which open the file separately,
 * before the record joins list_. LoadPlugIn reads the header, the text blocks and the page-format
 * entries in file order, and StoreResolution decodes each entry into parallel arrays sharing one
 * index. Template files are not gathered during the scan: LoadResolution lists them for one page
 * format on request.
 */
#include "services/PlugIn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/Hooks.h"
#include "services/StdioFile.h"
#include "services/PlugInFormat.h"

namespace fs = std::filesystem;
namespace pf = plugin_format;

namespace {

// The result keeps its dot, so "Poster.PlugIn" gives ".plugin"; a name without a dot gives an
// empty string. Only ASCII letters are lowered.
std::string LowerExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// Depth-first walk in name order. Folders reached through a symbolic link
// are not entered (a link loop would never end); only regular files are
// taken, and none whose name begins with '.'.
void Walk(std::string folder, const std::function<void(const std::string& path, const std::string& name)>& take) {
    // An empty folder stays empty: the walk then starts in the current directory and reports paths
    // without a prefix.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    // A folder that cannot be opened is skipped, and the walk goes on with its siblings.
    if (ec) return;
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(*it);
    }
    // Directory iteration has no defined order, so the entries are collected and sorted by native
    // file name first. This makes the scan order, and with it the first match of the Find methods,
    // repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().native() < b.path().filename().native();
              });
    for (const auto& e : entries) {
        const std::string name = e.path().filename().native();
        const std::string full = folder + name;
        // symlink_status looks at the link itself, whereas status below follows it, so a link to a
        // regular file is still taken. The leading dot test applies to files only; folders with
        // such names are entered.
        if (e.symlink_status(ec).type() == fs::file_type::directory) {
            Walk(full + "/", take);
        } else if (name[0] != '.' && e.status(ec).type() == fs::file_type::regular) {
            take(full, name);
        }
    }
}

template <typename T>
T Get(const uint8_t* p) {
    T v;
    // Fields lie at unaligned offsets, such as 3 for the width, so the bytes are copied instead of
    // read through a cast pointer.
    std::memcpy(&v, p, sizeof v);  // the host is little-endian
    return v;
}

std::string BlockText(const uint8_t* block, size_t size) {
    const void* nul = std::memchr(block, 0, size);
    // A block without a NUL is taken at its full size, so the text never runs into the next block.
    size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - block) : size;
    return std::string(reinterpret_cast<const char*>(block), n);
}

bool ReadExactly(std::FILE* f, uint8_t* into, size_t n) { return std::fread(into, 1, n, f) == n; }

}  // namespace

int CPlugIn::CheckHeader(const std::string& path) const {
    StdioFile f = OpenRegularStdioFile(path);
    if (!f) {
        platform::ShowMessage("CLoadProject::Load", path);
        return 0;
    }
    uint8_t header[pf::kHeaderSize];
    if (!ReadExactly(f.get(), header, sizeof header)) return 0;
    return pf::IsPackageHeader(header, sizeof header) ? 1 : 0;
}

int CPlugIn::LoadPlugIn(const std::string& path, s_PlugInDef* def) const {
    if (!def) return 0;
    StdioFile f = OpenRegularStdioFile(path);
    if (!f) {
        platform::ShowMessage("CPlugIn::LoadPlugIn", path);
        return 0;
    }
    uint8_t header[pf::kHeaderSize];
    if (!ReadExactly(f.get(), header, sizeof header) || !pf::IsPackageHeader(header, sizeof header)) return 0;
    const int32_t id = Get<int32_t>(header + pf::kIdOffset);
    // The count is a signed byte: 0xFF reads as -1 and is clamped to 0, while 12 is clamped to 10,
    // the size of the record's arrays.
    int count = static_cast<int8_t>(header[pf::kCountOffset]);
    count = std::clamp(count, 0, pf::kMaxEntries);

    // A descriptor cut short is no package: the record is filled only when
    // every block it announces is there.
    s_PlugInDef read;
    read.id = id;
    read.count = count;
    std::string* texts[5] = {&read.name, &read.text2, &read.text3, &read.text4, &read.text5};
    // Holds the largest text block, 512 bytes, and is reused for the 256-byte entries.
    uint8_t block[512];
    for (size_t i = 0; i < pf::kTextSizes.size(); ++i) {
        if (!ReadExactly(f.get(), block, pf::kTextSizes[i])) return 0;
        *texts[i] = BlockText(block, pf::kTextSizes[i]);
    }
    for (int i = 0; i < count; ++i) {
        if (!ReadExactly(f.get(), block, pf::kEntrySize)) return 0;
        StoreResolution(&read, i, block);
    }
    const size_t slash = path.rfind('/');
    // "Plug-Ins/A/a.plugin" gives "Plug-Ins/A/". LoadResolution appends the format number straight
    // to this, so the slash has to stay.
    read.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // The assignment that follows replaces the whole record, so the caller's template list is
    // carried over first.
    read.templates = std::move(def->templates);
    *def = std::move(read);
    return 1;
}

void CPlugIn::StoreResolution(s_PlugInDef* def, int index, const uint8_t* entry) {
    if (!def || !entry || index < 0 || index >= pf::kMaxEntries) return;
    def->width[index] = Get<float>(entry + pf::kEntryWidth);
    def->height[index] = Get<float>(entry + pf::kEntryHeight);
    def->dpi[index] = Get<int32_t>(entry + pf::kEntryDpi);
    def->unit[index] = Get<int8_t>(entry + pf::kEntryUnit);
    def->pixelWidth[index] = Get<int32_t>(entry + pf::kEntryPixelWidth);
    def->pixelHeight[index] = Get<int32_t>(entry + pf::kEntryPixelHeight);
    def->reserved1[index] = Get<int32_t>(entry + pf::kEntryReserved1);
    def->reserved2[index] = Get<int32_t>(entry + pf::kEntryReserved2);
    def->reserved3[index] = Get<int32_t>(entry + pf::kEntryReserved3);
    def->hasTemplates[index] = Get<int32_t>(entry + pf::kEntryHasTemplates);
}

void CPlugIn::Scan(const std::string& folder, std::vector<std::string>& names) {
    Walk(folder, [&](const std::string& path, const std::string& name) {
        if (LowerExtension(name) != ".plugin") return;
        if (!CheckHeader(path)) return;
        auto def = std::make_unique<s_PlugInDef>();
        if (!LoadPlugIn(path, def.get())) return;
        names.push_back(def->name);
        // Each record has its own allocation, so pointers from the Find methods stay valid while
        // the list grows. A second Scan adds to the list and does not replace it.
        list_.push_back(std::move(def));
    });
}

s_PlugInDef* CPlugIn::FindByName(const std::string& name) const {
    for (const auto& d : list_)
        if (d->name == name) return d.get();
    return nullptr;
}

s_PlugInDef* CPlugIn::FindById(int32_t id) const {
    for (const auto& d : list_)
        if (d->id == id) return d.get();
    return nullptr;
}

int CPlugIn::LoadResolution(s_PlugInDef* def, int index) const {
    if (!def) return 0;
    // Cleared ahead of the checks, so a refused index leaves an empty list and not the templates
    // of another format.
    def->templates.clear();
    // The index is checked against the array size, not against count: slots that loading left
    // unfilled hold 0 in hasTemplates and are refused by the last test.
    if (index < 0 || index >= pf::kMaxEntries || def->hasTemplates[index] != 1) return 0;
    CollectFiles(def->folder + std::to_string(index) + "/", def->templates, ".amrl");
    return 0;
}

void CPlugIn::CollectFiles(const std::string& folder, std::vector<std::string>& list, const std::string& ext) {
    Walk(folder, [&](const std::string& path, const std::string& name) {
        // ext must be given in lower case with its dot, since only the file's own extension is
        // lowered.
        if (LowerExtension(name) == ext) list.push_back(path);
    });
}
