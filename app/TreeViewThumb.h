/*
 * Stores a list of file extensions and a background colour, kept in red, green, blue order and
 * black at the start.
 */
#pragma once
// File browser: folder tree and thumbnail list.
#include <cstdint>
#include <string>
#include <vector>

class CTreeViewThumb {
public:
    void SetExtensions(std::vector<std::string> list) { extensions = std::move(list); }
    void SetBackground(uint8_t r, uint8_t g, uint8_t b) { background[0] = r, background[1] = g, background[2] = b; }
    std::vector<std::string> extensions;
    uint8_t background[3] = {0, 0, 0};
};
