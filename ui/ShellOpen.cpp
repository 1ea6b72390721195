/*
 * Passes a target, or a path resolved against the program folder, to xdg-open, reporting only
 * whether that process started.
 */
#include "ui/ShellOpen.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include "platform/ProgramFolder.h"

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    return QProcess::startDetached("xdg-open", QStringList{QFile::decodeName(target.c_str())});
}

bool ShellOpenDocument(std::string_view relative) { return ShellOpen(platform::ProgramPath(relative).string()); }
