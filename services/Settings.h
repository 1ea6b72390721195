#pragma once
// The program's own settings, "cfg/settings.ini" in the program folder: an INI
// file of "[section]" lines and "key=value" lines, read and never written.
#include <map>
#include <string>
#include <string_view>

class CSettings {
public:
    // The settings of a text: keys and sections as written (names compared
    // exactly), values with the blanks around them removed. Lines starting
    // with ';' or '#', lines without '=' and keys before any section are skipped;
    // a key written twice keeps its last value.
    static CSettings Parse(std::string_view text);
    // Reads cfg/settings.ini of the program folder; a missing file has no settings.
    static CSettings Load();

    // The value of a key, empty when the section or key is not there.
    std::string Get(std::string_view section, std::string_view key) const;

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> values_;
};

// The value of one key of cfg/settings.ini, read afresh.
std::string ProgramSetting(std::string_view section, std::string_view key);
