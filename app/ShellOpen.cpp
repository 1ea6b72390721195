/*
 * Hands files and web addresses to the desktop through xdg-open; both wrappers build a full target
 * and pass it to ShellOpen.
 */
#include "app/ShellOpen.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include "platform/ProgramFolder.h"
#include "services/Settings.h"

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    // The target is a single argument, so spaces need no quoting. True means only that xdg-open
    // started.
    return QProcess::startDetached("xdg-open", QStringList{QFile::decodeName(target.c_str())});
}

bool ShellOpenDocument(std::string_view relative) { return ShellOpen(platform::ProgramPath(relative).string()); }

bool ShellOpenWeb(std::string_view key, std::string_view page) {
    const std::string address = ProgramSetting("web", key);
    if (address.empty()) return false;
    return ShellOpen(address + std::string(page));
}
