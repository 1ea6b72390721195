#pragma once
// The target paths of the design menu's choosers.
#include <array>
#include <string>

// The design file: ".dmrl" appended unless the file name ends in it (any case).
std::string DesignSavePath(const std::string& chosen);
// The PDF file: ".pdf" appended unless the file name ends in it (any case).
std::string DesignPdfPath(const std::string& chosen);
// Folder (with its final '/'), name and extension of the rendered images; a file
// name without an extension takes the one of the chosen filter (1 to 7).
std::array<std::string, 3> DesignImageParts(const std::string& chosen, int filter);
