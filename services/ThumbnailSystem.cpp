/*
 * Lists the matching files of a folder and turns each into a bitmap of exactly the cell size:
 * decode, shrink to fit, then pad with the background. There are two routes to a finished item.
 * MakeThumb does everything in place, while a caller with a second thread takes a Settings copy,
 * runs MakeCell on it and hands the result back through StoreCell. Either way an item leaves the
 * pending state once, and only SetThumbSize or a new listing makes it pending again.
 */
#include "services/ThumbnailSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>

#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "imaging/formats/FileFormat.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // above 127 have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Stored images must match the cell size, so every item loses its image and waits to be made
// again. Sizes below 1 become 1, which keeps a cell at one pixel or more.
void CThumbnailSystem::SetThumbSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    for (Item& item : items_) {
        item.image = Bitmap32();
        item.state = ThumbState::pending;
    }
}

void CThumbnailSystem::SetBackground(uint8_t red, uint8_t green, uint8_t blue) {
    // Centre unpacks this blue first, the byte order of the pixels. Red 255, green 128, blue 0 is
    // stored as 0x0080FF and written to a pixel as 0, 128, 255.
    background_ = static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

void CThumbnailSystem::SetFilters(const char* list) {
    filters_.clear();
    if (!list) return;
    int pos = 0;
    while (static_cast<int>(filters_.size()) < kMaxFilters && pos < kMaxFilterChars) {
        // The text's length, never looking past the 8192 characters or one past the longest text.
        const int room = std::min(kMaxFilterChars - pos, kMaxFilterLength + 1);
        // The extra character in room is for the NUL: a text of exactly 1000 characters has its
        // NUL at offset 1000 and is accepted, one of 1001 is not. Filters stored before a refused
        // text stay in force.
        const void* end = std::memchr(list + pos, '\0', static_cast<size_t>(room));
        if (!end) return;  // too long, or running past the end of what is read
        const int len = static_cast<int>(static_cast<const char*>(end) - (list + pos));
        if (len == 0) return;
        filters_.push_back(Lower(std::string(list + pos, static_cast<size_t>(len))));
        pos += len + 1;
    }
}

void CThumbnailSystem::SetFilters(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& t : texts) {
        list += t;
        list += '\0';
    }
    // This NUL is the empty text that ends the list. For the same reason an empty string among the
    // texts ends the list at its place, and no texts at all means no filters.
    list += '\0';
    SetFilters(list.c_str());
}

bool CThumbnailSystem::Matches(const std::string& name) const {
    if (filters_.empty()) return true;
    const std::string lower = Lower(name);
    return std::any_of(filters_.begin(), filters_.end(),
                       [&](const std::string& f) { return lower.find(f) != std::string::npos; });
}

void CThumbnailSystem::TrimPath(std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    // "/a/b/" becomes "/a/b", but "/a/b" becomes "/a" and "/a" becomes "/". ShowFolder therefore
    // needs its trailing "/": without it the parent folder would be listed.
    path.resize(slash == 0 ? 1 : slash);
}

bool CThumbnailSystem::ShowFolder(const std::string& folder) {
    std::string dir = folder;
    TrimPath(dir);
    if (dir.empty()) return false;
    std::error_code ec;
    fs::directory_iterator it(dir, fs::directory_options::none, ec);
    if (ec) return false;
    std::vector<Item> listed;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind;
        // The test follows links, so a link to a regular file is listed too.
        if (!entry.is_regular_file(kind) || kind) continue;
        if (!Matches(name)) continue;
        listed.push_back(Item{name, Bitmap32(), ThumbState::pending});
    }
    std::sort(listed.begin(), listed.end(), [](const Item& a, const Item& b) { return a.caption < b.caption; });
    // The list is built aside and swapped in only here, so the early returns above leave both the
    // items and the folder name untouched.
    items_ = std::move(listed);
    folder_ = dir == "/" ? dir : dir + "/";
    return true;
}

bool CThumbnailSystem::ExtractThumb(const std::string& name, Bitmap32& fitted) const {
    // Names are appended to the folder path as they are; refusing "/" keeps the file inside the
    // current folder.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    CFileFormat formats;
    CSurfaceData* raw = nullptr;
    // The thumbnail flag carries the cell's longer edge, so a reader may decode smaller.
    const FileFormatResult rc = formats.Load(&raw, folder_ + name, nullptr, nullptr, std::max(width_, height_));
    // Ownership is taken before the result code is looked at, so a surface handed out by a failed
    // load is freed as well.
    std::unique_ptr<CSurfaceData> image(raw);
    // The row copies below assume four bytes a pixel, so any other depth counts as a failure.
    if (rc != fmt::kOk || !image || image->depth != 4 || image->width < 1 || image->height < 1) return false;
    const int w = image->width, h = image->height;
    int tw = w, th = h;
    if (w > width_ || h > height_) {
        // Fit inside the cell: the tighter of the two ratios wins.
        if (static_cast<int64_t>(w) * height_ >= static_cast<int64_t>(h) * width_) {
            // The ratios are compared by cross-multiplying in 64 bits, free of rounding. With a
            // 128 x 128 cell, a 4000 x 3000 image gives 512000 >= 384000, so the width is the
            // limit: 128 wide and 3000 * 128 / 4000 = 96 high.
            tw = width_;
            // A very flat image would round to no rows: 5000 x 10 gives 10 * 128 / 5000 = 0,
            // raised to 1.
            th = std::max(1, static_cast<int>(static_cast<int64_t>(h) * width_ / w));
        } else {
            th = height_;
            tw = std::max(1, static_cast<int>(static_cast<int64_t>(w) * height_ / h));
        }
    }
    std::unique_ptr<CSurfaceData> small;
    const CSurfaceData* from = image.get();
    if (tw != w || th != h) {
        try {
            CSurfaceData* src = image.get();
            small.reset(CSurfaceResize(0).Resize(CSurfaceResize::kBilinear, &src, tw, th));
        } catch (...) {
            return false;
        }
        if (!small) return false;
        from = small.get();
    }
    fitted.Resize(tw, th);
    // Rows are copied one by one because the surface and the bitmap may pad their rows
    // differently.
    for (int y = 0; y < th; ++y)
        std::memcpy(&fitted.pixels[static_cast<size_t>(y) * fitted.stride], from->RowPtr(y),
                    static_cast<size_t>(tw) * 4);
    return true;
}

Bitmap32 CThumbnailSystem::Centre(const Bitmap32& fitted) const {
    Bitmap32 cell(width_, height_);
    const uint8_t bg[3] = {static_cast<uint8_t>((background_ >> 16) & 0xFF),
                           static_cast<uint8_t>((background_ >> 8) & 0xFF), static_cast<uint8_t>(background_ & 0xFF)};
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = &cell.pixels[static_cast<size_t>(y) * cell.stride];
        for (int x = 0; x < width_; ++x) {
            row[4 * x] = bg[0];
            row[4 * x + 1] = bg[1];
            row[4 * x + 2] = bg[2];
            row[4 * x + 3] = 255;
        }
    }
    // A 128 x 96 thumbnail in a 128 x 128 cell starts at left 0, top 16. A bitmap larger than the
    // cell gives negative offsets, and the range checks in the loops then clip it.
    const int left = (width_ - fitted.width) / 2, top = (height_ - fitted.height) / 2;
    for (int y = 0; y < fitted.height; ++y) {
        const int cy = top + y;
        if (cy < 0 || cy >= height_) continue;
        const uint8_t* src = &fitted.pixels[static_cast<size_t>(y) * fitted.stride];
        uint8_t* dst = &cell.pixels[static_cast<size_t>(cy) * cell.stride];
        for (int x = 0; x < fitted.width; ++x) {
            const int cx = left + x;
            if (cx < 0 || cx >= width_) continue;
            // Adding 127 before dividing by 255 rounds to the nearest value: black at alpha 128
            // over white gives (0 + 255 * 127 + 127) / 255 = 127. The cell's own alpha stays 255.
            const int a = src[4 * x + 3];
            for (int c = 0; c < 3; ++c)
                dst[4 * cx + c] = static_cast<uint8_t>((src[4 * x + c] * a + dst[4 * cx + c] * (255 - a) + 127) / 255);
        }
    }
    return cell;
}

bool CThumbnailSystem::MakeCell(const std::string& name, Bitmap32& cell) const {
    Bitmap32 fitted;
    if (!ExtractThumb(name, fitted)) return false;
    cell = fitted.width == width_ && fitted.height == height_ ? std::move(fitted) : Centre(fitted);
    return true;
}

CThumbnailSystem::ThumbState CThumbnailSystem::MakeThumb(size_t index) {
    if (index >= items_.size()) return ThumbState::failed;
    Item& item = items_[index];
    // A settled item is not decoded again, so a file that failed is not retried each time the view
    // asks for it.
    if (item.state != ThumbState::pending) return item.state;
    item.state = MakeCell(item.caption, item.image) ? ThumbState::made : ThumbState::failed;
    return item.state;
}

// The items stay behind, so cells must be made from the copy by name with MakeCell; MakeThumb
// would find no item there.
CThumbnailSystem CThumbnailSystem::Settings() const {
    CThumbnailSystem copy;
    copy.filters_ = filters_;
    copy.width_ = width_;
    copy.height_ = height_;
    copy.background_ = background_;
    copy.folder_ = folder_;
    return copy;
}

CThumbnailSystem::ThumbState CThumbnailSystem::StoreCell(size_t index, const std::string& name, bool made,
                                                         Bitmap32 cell) {
    // The index alone is not enough: after a new listing it may belong to another file.
    if (index >= items_.size() || items_[index].caption != name) return ThumbState::failed;
    Item& item = items_[index];
    if (item.state != ThumbState::pending) return item.state;
    if (made && cell.width == width_ && cell.height == height_) {
        item.image = std::move(cell);
        item.state = ThumbState::made;
    } else {
        item.state = ThumbState::failed;
    }
    return item.state;
}
