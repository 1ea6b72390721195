/*
 * Joins a configured base address and a page; without a base, the page alone is not opened.
 */
#include "app/common/ShellOpen.h"

#include "services/Settings.h"

bool ShellOpenWeb(std::string_view key, std::string_view page) {
    const std::string address = ProgramSetting("web", key);
    if (address.empty()) return false;
    return ShellOpen(address + std::string(page));
}
