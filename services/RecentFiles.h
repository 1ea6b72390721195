#pragma once
// The ten most recently opened or saved files, newest first, kept in
// "cfg/art.ini" of the program folder (one path a line).
#include <array>
#include <functional>
#include <string>
#include <string_view>

// The recent-files submenu as the main window shows it.
class CRecentFilesMenu {
public:
    using ClickHandler = std::function<void(int tag)>;
    virtual ~CRecentFilesMenu() = default;
    // Removes and frees every item of the submenu.
    virtual void RemoveItems() = 0;
    // Appends an item; a click calls onClick with the item's tag.
    virtual void AppendItem(const std::string& caption, int tag, ClickHandler onClick) = 0;
};

class CRecentFiles {
public:
    static constexpr int kCount = 10;
    // Longest path kept (a Linux path of PATH_MAX bytes with its NUL).
    static constexpr size_t kMaxPath = 4095;

    CRecentFiles();  // reads the file
    ~CRecentFiles();  // writes the file
    CRecentFiles(const CRecentFiles&) = delete;
    CRecentFiles& operator=(const CRecentFiles&) = delete;

    void Read();
    void Write() const;
    // Path of slot 0 ... 9, or null when the slot is empty.
    const char* GetItem(int index) const;
    // Puts a path first: a listed path moves to the front, a new one enters
    // there and the tenth drops out. Empty or over-long paths and paths
    // holding a line break (they could not be stored) are ignored.
    void Add(std::string_view path);
    // Rebuilds the submenu: one item per filled slot, tagged with its index.
    void BuildMenu(CRecentFilesMenu* parent, const CRecentFilesMenu::ClickHandler& onClick) const;

private:
    // Slots 0 ... 9 are the list, packed from 0; slot 10 takes the path
    // pushed out by Add and is cleared at once.
    std::array<std::string, kCount + 1> slots_;
};
