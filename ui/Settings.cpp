/*
 * Looks up single values in INI text. Setting reads the whole file again on every call, so an edit
 * counts from the next lookup, and passes the text to IniValue, which walks it line by line and
 * stops at the first match.
 */
#include "ui/Settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/ProgramFolder.h"

namespace ui {
namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The cast matters: std::tolower is undefined for negative char values, which UTF-8 bytes
        // can be.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::string IniValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A heading without ']' ends the current section and opens none.
            inSection = close != std::string_view::npos && SameName(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        const size_t eq = line.find('=');
        // Only the first '=' splits, so "a = b=c" gives "b=c". A ';' after a value stays part of
        // it.
        if (inSection && eq != std::string_view::npos && SameName(Trim(line.substr(0, eq)), key))
            return std::string(Trim(line.substr(eq + 1)));
    }
    return {};
}

std::string Setting(std::string_view section, std::string_view key) {
    std::ifstream in(platform::ProgramPath("cfg/settings.ini"), std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return IniValue(text.str(), section, key);
}

}  // namespace ui
