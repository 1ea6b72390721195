/*
 * Keeps the folder tree as a flat vector in which a node's id is its index, and passes the picked
 * folder on to the thumbnail list. Fill clears the tree, adds the roots and opens the places one
 * level; after that the tree grows when ExpandNode or NodeSelected reaches a node for the first
 * time. AddNode creates the nodes and sets the limit on their number. Ids stay valid until the
 * next Fill, which numbers the nodes from 0 again.
 */
#include "services/TreeViewThumb.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

bool Hidden(const std::string& name) { return name.empty() || name[0] == '.'; }

// Case-blind caption order, ties broken by the bytes.
bool CaptionLess(const std::string& a, const std::string& b) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](char x, char y) { return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y)); });
    const bool more = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(),
        [&](char x, char y) { return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y)); });
    // Equal captions apart from case make both flags false, and only then do the bytes decide:
    // "Pics" comes before "pics". Without this the order of such a pair would be left open.
    return less || (!more && a < b);
}

// The folders one level under a mount folder, and under the user's folder there.
void AddMounts(const std::string& base, const std::string& user,
               std::vector<std::pair<std::string, std::string>>& out) {
    // With an error code a missing mount folder gives an empty loop instead of an exception.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        std::error_code kind;
        if (Hidden(name) || !e.is_directory(kind)) continue;
        // The user's own folder is a container, not a drive: for /media/user/disk the entry is
        // "disk". The empty user name in the inner call stops it from descending a second time.
        if (!user.empty() && name == user) {
            AddMounts(e.path().string(), "", out);
            continue;
        }
        out.emplace_back(name, WithSlash(e.path().string()));
    }
}

}  // namespace

// The table never changes size after this; its length is the limit that AddNode checks.
CTreeViewThumb::CTreeViewThumb(int slots) : slots_(static_cast<size_t>(std::max(1, slots))) {}

CTreeViewThumb::~CTreeViewThumb() = default;

std::string CTreeViewThumb::UserDir(const std::string& text, const std::string& key, const std::string& home) {
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line)) {
        // Searching from the end with position 0 tests for a prefix only, so a commented line such
        // as "#XDG_..." does not match.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With home "/home/user", "$HOME/Pictures" keeps "/Pictures" from position 5 and becomes
        // "/home/user/Pictures".
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        else if (v.empty() || v[0] != '/') continue;  // only absolute paths and $HOME are allowed
        // The loop goes on after a match, so the last valid line for a key wins.
        found = v;
    }
    return found;
}

CTreeViewThumb::Roots CTreeViewThumb::DefaultRoots() {
    Roots roots;
    const std::string home = Env("HOME");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    std::string dirs;
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        // A file that cannot be opened yields an empty text; UserDir then finds nothing and the
        // fallback names under the home folder are tried.
        dirs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::pair<const char*, const char*> places[] = {
        {"XDG_DESKTOP_DIR", "Desktop"}, {"XDG_DOCUMENTS_DIR", "Documents"}, {"XDG_PICTURES_DIR", "Pictures"}};
    for (const auto& [key, fallback] : places) {
        std::string dir = UserDir(dirs, key, home);
        if (dir.empty() && !home.empty()) dir = home + "/" + fallback;
        std::error_code ec;
        // A place that is only the home folder itself shows once, as home.
        if (dir.empty() || !fs::is_directory(dir, ec) || fs::path(dir) == fs::path(home)) continue;
        roots.places.emplace_back(fs::path(dir).filename().string(), WithSlash(dir));
    }
    std::error_code ec;
    if (!home.empty() && fs::is_directory(home, ec)) roots.places.emplace_back("Home", WithSlash(home));
    roots.drives.emplace_back("/", "/");
    std::string user = Env("USER");
    if (user.empty()) user = Env("LOGNAME");
    AddMounts("/media", user, roots.drives);
    AddMounts("/run/media", user, roots.drives);
    AddMounts("/mnt", "", roots.drives);
    return roots;
}

// The records that the nodes point to are freed here, so no NODEDATA pointer may be kept across a
// Fill. The current folder and its thumbnails are left alone, while the reset selection lets the
// same id be picked again.
void CTreeViewThumb::Clear() {
    nodes_.clear();
    roots_.clear();
    for (auto& s : slots_) s.reset();
    drivesNode_ = -1;
    lastSelected_ = -1;
}

int CTreeViewThumb::AddNode(int parent, const std::string& caption, const std::string& path, bool hasChildren) {
    const size_t slot = nodes_.size();
    if (slot >= slots_.size()) return -1;
    const int id = static_cast<int>(nodes_.size());
    // Node id, index in nodes_ and slot number are one and the same. The record has its own
    // allocation, so the pointer in the node survives when nodes_ grows and moves.
    slots_[slot] = std::make_unique<NODEDATA>(NODEDATA{id, path, 0});
    Node node;
    node.caption = caption;
    node.parent = parent;
    node.hasChildren = hasChildren;
    node.data = slots_[slot].get();
    nodes_.push_back(std::move(node));
    // A parent must already exist. Children are appended in the order of the calls, which is why
    // ExpandNode sorts before adding.
    if (parent < 0) roots_.push_back(id);
    else nodes_[static_cast<size_t>(parent)].children.push_back(id);
    return id;
}

void CTreeViewThumb::Fill() { Fill(DefaultRoots()); }

void CTreeViewThumb::Fill(const Roots& roots) {
    Clear();
    for (const auto& [caption, path] : roots.places) {
        const int id = AddNode(-1, caption, WithSlash(path), true);
        // A full table ends the fill and leaves the nodes added so far.
        if (id < 0) return;
        ExpandNode(id);
    }
    // The empty path marks a node that stands for no folder: its children come from the list
    // below, and ExpandNode and NodeSelected read nothing from disk for it.
    drivesNode_ = AddNode(-1, "Computer", "", true);
    if (drivesNode_ < 0) return;
    for (const auto& [caption, path] : roots.drives)
        if (AddNode(drivesNode_, caption, WithSlash(path), true) < 0) return;
    lastSelected_ = -1;
}

bool CTreeViewThumb::HasSubFolders(const std::string& folder) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::error_code kind;
        if (!Hidden(e.path().filename().string()) && e.is_directory(kind)) return true;
    }
    return false;
}

int CTreeViewThumb::ExpandNode(int node) {
    if (node < 0 || node >= static_cast<int>(nodes_.size()) || node == drivesNode_) return 0;
    NODEDATA* data = nodes_[static_cast<size_t>(node)].data;
    if (!data || data->path.empty() || data->expanded) return 0;
    // Set before the folder is read, so even an empty or unreadable folder is tried only once
    // until the next Fill.
    data->expanded = 1;
    const std::string folder = data->path;
    std::error_code ec;
    const fs::path here = fs::canonical(folder, ec);
    std::vector<std::pair<std::string, std::string>> found;  // caption, path
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (Hidden(name)) continue;
        std::error_code kind;
        if (e.is_symlink(kind)) {
            std::error_code target;
            const fs::path to = fs::canonical(e.path(), target);
            if (target || !fs::is_directory(to, target)) continue;  // broken, or a file
            // A link back to this folder or one above it would loop.
            const std::string t = WithSlash(to.string()), h = WithSlash(here.string());
            // Both paths end in "/", so only whole folder names match. Inside /a/bc a link to /a
            // is skipped, since "/a/" begins "/a/bc/", but a link to /a/b is followed.
            if (!here.empty() && h.compare(0, t.size(), t) == 0) continue;
            const std::string caption = to == "/" ? "/" : to.filename().string();
            // The node gets the link's resolved target as path and the target's name as caption,
            // not those of the link.
            found.emplace_back(caption, t);
            continue;
        }
        if (!e.is_directory(kind)) continue;
        // This relies on folder ending in "/", which Fill and the link branch ensure with
        // WithSlash and this line keeps up.
        found.emplace_back(name, folder + name + "/");
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return CaptionLess(a.first, b.first); });
    int added = 0;
    for (const auto& [caption, path] : found) {
        if (AddNode(node, caption, path, HasSubFolders(path)) < 0) break;
        ++added;
    }
    // The flag was only a forecast. HasSubFolders also counts a link back to the parent, which is
    // skipped above, so such a folder loses its flag here. The node is looked up by index again
    // because AddNode may have moved the vector.
    if (added == 0) nodes_[static_cast<size_t>(node)].hasChildren = false;
    return added;
}

bool CTreeViewThumb::NodeSelected(int node) {
    if (node == lastSelected_ || node < 0 || node >= static_cast<int>(nodes_.size())) return false;
    // Recorded before the path is checked, so picking the computer node counts as a selection
    // although it returns false. Going back to the earlier folder then lists it afresh.
    lastSelected_ = node;
    ExpandNode(node);
    const NODEDATA* data = nodes_[static_cast<size_t>(node)].data;
    if (!data || data->path.empty()) return false;
    currentFolder_ = data->path;
    // A folder that cannot be listed shows no thumbnails, not the previous folder's.
    if (!thumbnails_.ShowFolder(currentFolder_)) thumbnails_.ClearItems();
    // This is also reached when the listing failed: true says that a folder was picked, not that
    // it holds anything.
    return true;
}

// Rereads the files only, not the tree. After a successful listing all thumbnails are pending
// again; a failed one keeps the old items, unlike in NodeSelected.
void CTreeViewThumb::Refresh() {
    if (!currentFolder_.empty()) thumbnails_.ShowFolder(currentFolder_);
}
