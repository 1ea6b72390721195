#pragma once
// The registry's slots as data: which class serves which ids, and which of the
// registry's other objects each class receives.
#include <array>
#include <cstdint>

inline constexpr int kFilterSlotCount = 167;
inline constexpr int kMaxInnerFilters = 5;

struct FilterSlot {
    int firstId;
    int lastId;
    bool otherSurfaces;  // also served on surfaces that are not 4-byte
    const char* className;
    std::array<const char*, kMaxInnerFilters> inner;  // unused entries are null
    int operation;
};

extern const std::array<FilterSlot, kFilterSlotCount> kFilterTable;
