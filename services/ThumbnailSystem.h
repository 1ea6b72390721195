#pragma once
// Lists the image files of one folder, each with a thumbnail fitted into the
// cell size (never enlarged) and centred on the background colour. Listing is
// fast; thumbnails are made one at a time by MakeThumb, in the order the view
// asks, so the cells on screen can come first.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/core/CoreTypes.h"

class CThumbnailSystem {
public:
    static constexpr int kMaxFilters = 15;
    static constexpr int kMaxFilterLength = 1000;
    static constexpr int kMaxFilterChars = 8192;

    enum class ThumbState : int8_t { pending, made, failed };
    struct Item {
        std::string caption;  // the file name
        Bitmap32 image;       // thumbnail width x height once made
        ThumbState state = ThumbState::pending;
    };

    CThumbnailSystem() = default;

    // Stores the cell size and empties the thumbnails (the image list's own rule).
    void SetThumbSize(int width, int height);
    void SetBackground(uint8_t red, uint8_t green, uint8_t blue);
    // list: texts each ended by a NUL, the list ended by an empty text. Reading
    // stops at the empty text, after 8192 characters, at a text longer than
    // 1000 characters or when 15 filters are stored.
    void SetFilters(const char* list);
    void SetFilters(const std::vector<std::string>& texts);

    // Lists folder (with a trailing "/"): its files whose lower-cased name holds
    // any filter text anywhere (every file without filters), sorted by name;
    // folders, hidden files and non-regular files are skipped. A folder that
    // cannot be listed leaves the items as they were and returns false.
    bool ShowFolder(const std::string& folder);
    // Decodes a file of the current folder into a thumbnail of its own size
    // (fitted into the cell, never enlarged). False when it cannot be decoded.
    bool ExtractThumb(const std::string& name, Bitmap32& fitted) const;
    // The cell-sized bitmap: the background with the thumbnail drawn centred,
    // at ((cell width - width) / 2, (cell height - height) / 2); alpha is blended.
    Bitmap32 Centre(const Bitmap32& fitted) const;
    // Makes the thumbnail of one item; a failure marks it failed. Returns its state.
    ThumbState MakeThumb(size_t index);
    // The cell of a file of the folder (ExtractThumb, then Centre when smaller);
    // false when it cannot be decoded.
    bool MakeCell(const std::string& name, Bitmap32& cell) const;
    // The folder, cell size, background and filters without the items: a copy
    // that another thread can make cells with while this one's list changes.
    CThumbnailSystem Settings() const;
    // Keeps a cell made from a Settings copy: only while the item at index is
    // still pending and named name (else the list changed and nothing is kept).
    ThumbState StoreCell(size_t index, const std::string& name, bool made, Bitmap32 cell);

    // Cuts path back to its last "/", which goes too unless it is the root.
    static void TrimPath(std::string& path);

    const std::vector<Item>& Items() const { return items_; }
    void ClearItems() { items_.clear(); }
    const std::string& Folder() const { return folder_; }
    int ThumbWidth() const { return width_; }
    int ThumbHeight() const { return height_; }
    const std::vector<std::string>& Filters() const { return filters_; }
    uint32_t Background() const { return background_; }  // red in the low byte
    bool Matches(const std::string& name) const;

private:
    std::vector<std::string> filters_;
    int width_ = 128;
    int height_ = 128;
    uint32_t background_ = 0xFFFFFF;
    std::string folder_;  // with a trailing "/"
    std::vector<Item> items_;
};
