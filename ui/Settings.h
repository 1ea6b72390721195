#pragma once
// "cfg/settings.ini": the program's own INI file of addresses and printer
// choices. It is only read, never written; a missing file or key reads empty.
#include <string>
#include <string_view>

namespace ui {

// The value of `key` in `[section]` of INI text (names compared without case,
// blanks around names and values dropped, ';' and '#' lines are comments).
std::string IniValue(std::string_view text, std::string_view section, std::string_view key);

// The value from the program folder's "cfg/settings.ini".
std::string Setting(std::string_view section, std::string_view key);

}  // namespace ui
