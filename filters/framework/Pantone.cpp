/*
 * Holds a fixed list of pastel colours and builds a lookup from a luminance to a place in the
 * luminance-sorted order. CPantone's constructor calls Fill, which adds the colours and then sorts
 * them, so a palette is ready once built. The sorted list holds pointers into the colour bytes,
 * not copies.
 */
#include "filters/framework/Pantone.h"

#include <algorithm>

namespace {

constexpr int kPastelCount = 126;

// As R, G, B; written in this order.
constexpr uint32_t kPastels[kPastelCount] = {
    0xF3EEAF, 0xFFB4BF, 0xF1B8D8, 0xCBA9DE, 0x79D2E7, 0xA2E7D6, 0xAAA196,
    0xF2EEDB, 0xF1EED4, 0xF4EAE6, 0xF2E9E7, 0xEFE9E9, 0xE8EDEA, 0xEAEDE6,
    0xEDECE8, 0xF1ECE7, 0xF2EFE6, 0xF3EDE6, 0xF0EEE8, 0xF0EDE7, 0xE9E3DB,
    0xEBE7DE, 0xE7E4DC, 0xE4DFD8, 0xE0DDD6, 0xD7D7D1, 0xE1DBD3, 0xDAD4CB,
    0xF4EED7, 0xEEEAD4, 0xE8E0CA, 0xF2EFCF, 0xF3F0C5, 0xE7E3BD, 0xDED8B7,
    0xF4E9DA, 0xF6E7D7, 0xEEE2D1, 0xF5E9D0, 0xEEE3CB, 0xE9E0CE, 0xE5DCCC,
    0xF5E6D4, 0xF6E4D1, 0xF5E4D6, 0xEFDFD1, 0xEADFD0, 0xEDDECC, 0xE5D7C4,
    0xF5E7E0, 0xF2E2DC, 0xF6DFDB, 0xEBD7CE, 0xE7D4C7, 0xE2D3C7, 0xE3CFC7,
    0xF3E7E4, 0xF1E6E4, 0xF0DFE7, 0xECDDDB, 0xF0D8D2, 0xECD4CE, 0xE5D0CA,
    0xF5E2E3, 0xF1DBDD, 0xF2DEE3, 0xEBD3D6, 0xE5CFD1, 0xECD8DC, 0xE7D3D8,
    0xECE1E8, 0xE9DEE5, 0xE2DDDC, 0xDCCFD8, 0xE1D7E8, 0xDDD2E3, 0xE1CFD2,
    0xD8E3E8, 0xE1E1E9, 0xD7D9E4, 0xCFD2E1, 0xCED0DB, 0xD3C8D9, 0xD0C4D1,
    0xD1DEE9, 0xC8D8E3, 0xC7D6DF, 0xCBE0E9, 0xC7DAE4, 0xC5D6DB, 0xC2CFD4,
    0xD3E8E9, 0xCCE3E8, 0xB9DEE2, 0xC3E1E8, 0xC1DCE4, 0xBAD4DA, 0xB5D7DB,
    0xD0EAE7, 0xCDE9E6, 0xC6E2E0, 0xC5E8E2, 0xBCDFD9, 0xC9DBD6, 0xB9D3D3,
    0xE0EAE9, 0xDDEEE5, 0xDDEBE3, 0xD7E4DB, 0xD0DED4, 0xBBD8D1, 0xC0D4CD,
    0xE5EEE5, 0xE6EFDE, 0xDDE7D4, 0xDBE2D0, 0xD5DAC8, 0xDBE2D6, 0xD2DCCF,
    0xEBEBCD, 0xECEEDD, 0xE8E9D4, 0xDEDDCB, 0xDFDFC4, 0xDFDFC2, 0xD8D9C5,
};

}  // namespace

// The byte storage gets its full size here and Add writes in place, so the pointers Sort takes are
// not invalidated by growth.
CPantoneFilters::CPantoneFilters(int n)
    : count(n), colours(static_cast<size_t>(3 * n)), sorted(static_cast<size_t>(n), nullptr) {}

void CPantoneFilters::Add(uint32_t rgb) {
    if (filled >= count) return;
    uint8_t* c = colours.data() + 3 * static_cast<size_t>(filled);
    // The low byte goes first: 0xF3EEAF is stored as AF, EE, F3.
    c[0] = static_cast<uint8_t>(rgb);
    c[1] = static_cast<uint8_t>(rgb >> 8);
    c[2] = static_cast<uint8_t>(rgb >> 16);
    ++filled;
}

int CPantoneFilters::Luminance(const uint8_t* bgr) {
    // For 0xF3EEAF: 72.66 + 139.71 + 19.95 = 232.3, giving 232. White gives 255, so the result
    // always fits the 256-entry table.
    const long double l = static_cast<long double>(0.299f) * bgr[2] + static_cast<long double>(0.587f) * bgr[1] +
                          static_cast<long double>(0.114f) * bgr[0];
    return static_cast<int>(l);
}

int CompareLuminance(const uint8_t* a, const uint8_t* b) {
    return CPantoneFilters::Luminance(a) - CPantoneFilters::Luminance(b);
}

CPantoneFiltersPastello::CPantoneFiltersPastello() : CPantoneFilters(kPastelCount) {}

void CPantoneFiltersPastello::Fill() {
    for (uint32_t rgb : kPastels) Add(rgb);
    Sort();
}

void CPantoneFiltersPastello::Sort() {
    for (int i = 0; i < count; ++i) sorted[static_cast<size_t>(i)] = colours.data() + 3 * static_cast<size_t>(i);
    // Stable, so colours of equal luminance keep the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const uint8_t* a, const uint8_t* b) { return CompareLuminance(a, b) < 0; });
    table.fill(0);
    // Keeps the first index of each luminance, with 0 doubling as the mark for unset. 0xCBA9DE and
    // 0x79D2E7 both have luminance 185 and sorted places 1 and 2, so entry 185 is 1.
    for (int i = 0; i < count; ++i) {
        int32_t& entry = table[static_cast<size_t>(Luminance(sorted[static_cast<size_t>(i)]))];
        if (entry == 0) entry = i;
    }
    // Gaps take the last non-zero entry before them.
    int32_t last = table[0];
    // Luminances below the darkest colour stay at 0, the first sorted colour; 186 and up repeat
    // the last index until the next filled entry.
    for (size_t l = 1; l < table.size(); ++l) {
        if (table[l] == 0)
            table[l] = last;
        else
            last = table[l];
    }
}

CPantone::CPantone() : palette_(std::make_unique<CPantoneFiltersPastello>()) { palette_->Fill(); }
