/*
 * Turns INI text into a map of sections, each a map of keys to values, and answers lookups from
 * it. Parse fills the maps in one pass, Load feeds it the settings file, and ProgramSetting loads
 * and parses that file again on each call, so an edit to the file shows at the next lookup.
 */
#include "services/Settings.h"

#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

CSettings CSettings::Parse(std::string_view text) {
    CSettings settings;
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The line is cut off before any check below, so each "continue" still makes progress; a
        // last line without a newline leaves the text empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without "]" closes the current section, so the keys under it are dropped
            // instead of landing in the section before.
            inSection = close != std::string_view::npos;
            if (inSection) section = std::string(Trim(line.substr(1, close - 1)));
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        // Only the first "=" splits the line: "a = b=c" stores "b=c" under "a".
        settings.values_[section][std::string(key)] = std::string(Trim(line.substr(eq + 1)));
    }
    return settings;
}

CSettings CSettings::Load() {
    // A few keys of text: anything larger, or no regular file, reads as no settings.
    constexpr size_t kMaxBytes = size_t{1} << 20;
    std::string text;
    if (!platform::ReadRegularFile(platform::ProgramPath("cfg/settings.ini").string(), kMaxBytes, text)) return {};
    return Parse(text);
}

std::string CSettings::Get(std::string_view section, std::string_view key) const {
    const auto s = values_.find(section);
    if (s == values_.end()) return {};
    const auto k = s->second.find(key);
    return k == s->second.end() ? std::string() : k->second;
}

std::string ProgramSetting(std::string_view section, std::string_view key) { return CSettings::Load().Get(section, key); }
