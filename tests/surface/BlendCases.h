#pragma once
// Hand-worked blend targets shared by the transform and compositor tests.
// For each mode: the target of the source/destination pairs kPairs, the result
// of pair 0 at weight 127 (opacity 50) and the target of source 255 over 77
// (what the modes that blend alpha make of the alpha channel).
#include <array>
#include <cstdint>

namespace blendcases {

struct Pair {
    uint8_t s, d;
};
constexpr std::array<Pair, 3> kPairs = {{{200, 100}, {60, 90}, {130, 240}}};

struct Case {
    int mode;
    std::array<int, 3> target;  // for kPairs
    int halfWeight;             // pair 0 at weight 127
    int alphaTarget;            // f(255, 77)
};

constexpr Case kCases[28] = {
    { 0, {200,  60, 130}, 149, 255},
    { 1, {150,  75, 185}, 124, 166},
    { 2, { 78,  21, 121},  90,  76},
    { 3, {222, 130, 248}, 160, 255},
    { 4, {100,  60, 130}, 100,  77},
    { 5, {200,  90, 240}, 149, 255},
    { 6, {100,  30, 110}, 100, 178},
    { 7, {155, 225, 145}, 127,  77},
    { 8, {144, 108, 127}, 121, 179},
    { 9, {189,  42, 241}, 144, 255},
    {10, {156,  42, 241}, 127, 153},
    {11, {190,  46, 185}, 144, 254},
    {12, {255,  93, 255}, 177, 255},
    {13, {115,   0, 122}, 107, 255},
    {14, {156,  46, 241}, 127, 166},
    {15, {185,  59, 189}, 142, 255},
    {16, {255,  21, 255}, 177, 255},
    {17, {181,  41, 255}, 140, 255},
    {18, {225,   0, 190}, 162, 255},
    {19, {135,   0, 254}, 117, 131},
    {20, {255, 150, 255}, 177, 255},
    {21, { 44,   0, 114},  73,  76},
    {22, {157,  52, 193}, 128, 155},
    {23, {144,   0, 255}, 121, 153},
    {24, { 64,  24, 128},  83,  77},
    {25, {236, 126, 242}, 167, 255},
    {26, { 55, 195, 125},  78,   0},
    {27, {172, 102, 114}, 135, 178},
};

}  // namespace blendcases
