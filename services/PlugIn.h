#pragma once
// The catalogue of the template packages installed under "Plug-Ins/": each
// package is a folder with one ".plugin" descriptor and, in the numbered
// sub-folders 0, 1, ..., the ".amrl" template projects of each page format.
// Packages are data only: nothing of them is run.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct s_PlugInDef {
    int32_t id = 0;
    std::string folder;  // folder of the descriptor, with its trailing '/'
    std::string name;
    std::string text2, text3, text4, text5;
    int32_t count = 0;  // page formats, 0 ... 10
    std::array<float, 10> width{};
    std::array<float, 10> height{};
    std::array<int32_t, 10> unit{};  // 0 inches, 1 cm, 2 mm, 3 px
    std::array<int32_t, 10> dpi{};
    std::array<int32_t, 10> pixelWidth{};
    std::array<int32_t, 10> pixelHeight{};
    std::array<int32_t, 10> reserved1{};
    std::array<int32_t, 10> reserved2{};
    std::array<int32_t, 10> reserved3{};
    std::array<int32_t, 10> hasTemplates{};
    std::vector<std::string> templates;  // of the format last given to LoadResolution
};

class CPlugIn {
public:
    CPlugIn() = default;
    CPlugIn(const CPlugIn&) = delete;
    CPlugIn& operator=(const CPlugIn&) = delete;

    // Adds every valid descriptor under folder and appends its name to names.
    void Scan(const std::string& folder, std::vector<std::string>& names);
    // 1 when the file's first 1024 bytes are a package header, else 0.
    int CheckHeader(const std::string& path) const;
    // Fills def from a descriptor: 1 on success, else 0.
    int LoadPlugIn(const std::string& path, s_PlugInDef* def) const;
    // Stores one 256-byte page-format entry into slot index (0 ... 9) of def.
    static void StoreResolution(s_PlugInDef* def, int index, const uint8_t* entry);
    s_PlugInDef* FindByName(const std::string& name) const;
    s_PlugInDef* FindById(int32_t id) const;
    // Lists the ".amrl" templates of format index into def->templates; returns 0.
    int LoadResolution(s_PlugInDef* def, int index) const;
    // Appends every file under folder whose lower-cased extension equals ext.
    static void CollectFiles(const std::string& folder, std::vector<std::string>& list, const std::string& ext);

    const std::vector<std::unique_ptr<s_PlugInDef>>& Packages() const { return list_; }

private:
    std::vector<std::unique_ptr<s_PlugInDef>> list_;  // in scan order
};
