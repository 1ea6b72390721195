/*
 * Writes and reads whole files in binary, so line endings and zero bytes come back as they were
 * put; a file that can't be opened reads as an empty string.
 */
#pragma once
// Small file helpers of the services tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace servicestest {

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // ofstream makes no folders, so missing parents must come first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace servicestest
