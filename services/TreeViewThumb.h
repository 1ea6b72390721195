#pragma once
// The folder tree of the file browser and the thumbnails of the picked folder.
// The tree is a model: nodes with captions, children and a has-children flag,
// grown one level per expansion; the window mirrors it.
//
// Roots: the user's desktop, documents and pictures folders (freedesktop
// user-dirs), the home folder, and a computer node holding "/" and the mounted
// media under /media, /run/media and /mnt. Hidden folders (names beginning
// with ".") are left out; a link to a folder is followed once and a link back
// into the folder's own ancestry is not entered; links to files and broken
// links are skipped.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/ThumbnailSystem.h"

class CTreeViewThumb {
public:
    static constexpr int kNodeSlots = 10240;

    struct NODEDATA {
        int node = -1;
        std::string path;  // ends with "/"; empty for the computer node
        int32_t expanded = 0;
    };
    struct Node {
        std::string caption;
        int parent = -1;
        std::vector<int> children;  // sorted by caption once expanded
        bool hasChildren = false;
        NODEDATA* data = nullptr;  // the node's slot record
    };
    // The places the tree starts from.
    struct Roots {
        std::vector<std::pair<std::string, std::string>> places;  // caption, folder
        std::vector<std::pair<std::string, std::string>> drives;  // under the computer node
    };

    // slots: the size of the node table (tests use a small one).
    explicit CTreeViewThumb(int slots = kNodeSlots);
    ~CTreeViewThumb();
    CTreeViewThumb(const CTreeViewThumb&) = delete;
    CTreeViewThumb& operator=(const CTreeViewThumb&) = delete;

    // The roots of this user: XDG_CONFIG_HOME (or ~/.config)/user-dirs.dirs,
    // HOME, and the mount folders.
    static Roots DefaultRoots();
    // Parses the lines of user-dirs.dirs: XDG_NAME_DIR="$HOME/Folder".
    static std::string UserDir(const std::string& text, const std::string& key, const std::string& home);

    void Fill();
    void Fill(const Roots& roots);
    // Adds the node's sub-folders once; returns how many were added.
    int ExpandNode(int node);
    // True when the node differs from the previous call's and its folder was listed.
    bool NodeSelected(int node);
    void Refresh();
    void SetThumbSize(int width, int height) { thumbnails_.SetThumbSize(width, height); }
    void SetBackground(uint8_t red, uint8_t green, uint8_t blue) { thumbnails_.SetBackground(red, green, blue); }
    void SetFilters(const std::vector<std::string>& filters) { thumbnails_.SetFilters(filters); }
    void SetFilters(const char* list) { thumbnails_.SetFilters(list); }
    // The current folder (with a trailing "/"), or null before one was picked.
    const char* GetFolder() const { return currentFolder_.empty() ? nullptr : currentFolder_.c_str(); }
    static bool HasSubFolders(const std::string& folder);

    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<int>& RootNodes() const { return roots_; }
    int DrivesNode() const { return drivesNode_; }
    int SelectedNode() const { return lastSelected_; }
    CThumbnailSystem& Thumbnails() { return thumbnails_; }
    const CThumbnailSystem& Thumbnails() const { return thumbnails_; }

private:
    // A new node with its record; -1 when the node table is full.
    int AddNode(int parent, const std::string& caption, const std::string& path, bool hasChildren);
    void Clear();

    CThumbnailSystem thumbnails_;
    std::vector<std::unique_ptr<NODEDATA>> slots_;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    int drivesNode_ = -1;
    int lastSelected_ = -1;
    std::string currentFolder_;
};
