#pragma once
// A fixed palette of 126 pastel colours sorted by luminance, with a table from
// luminance to the sorted index. Every filter registry keeps one.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CPantoneFilters {
public:
    explicit CPantoneFilters(int count);
    virtual ~CPantoneFilters() = default;
    CPantoneFilters(const CPantoneFilters&) = delete;
    CPantoneFilters& operator=(const CPantoneFilters&) = delete;

    virtual void Sort() {}

    int Count() const { return count; }
    int Filled() const { return filled; }
    // Colour i of the sorted order as bytes B, G, R.
    const uint8_t* Sorted(int i) const { return sorted[static_cast<size_t>(i)]; }
    // Luminance 0 ... 255 to an index into the sorted order.
    int32_t TableAt(int luminance) const { return table[static_cast<size_t>(luminance & 255)]; }

    // 0.299 R + 0.587 G + 0.114 B with single-precision weights, truncated.
    static int Luminance(const uint8_t* bgr);

protected:
    // Appends a colour 0xRRGGBB (stored B, G, R); ignored once full.
    void Add(uint32_t rgb);

    int32_t count;
    int32_t filled = 0;
    std::vector<uint8_t> colours;
    std::vector<const uint8_t*> sorted;
    std::array<int32_t, 256> table{};
};

class CPantoneFiltersPastello : public CPantoneFilters {
public:
    CPantoneFiltersPastello();
    void Fill();
    void Sort() override;
};

// Luminance of a minus luminance of b.
int CompareLuminance(const uint8_t* a, const uint8_t* b);

class CPantone {
public:
    CPantone();
    const CPantoneFiltersPastello& Palette() const { return *palette_; }

private:
    std::unique_ptr<CPantoneFiltersPastello> palette_;
};
