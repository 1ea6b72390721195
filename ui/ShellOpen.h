#pragma once
// Opens documents with the desktop's handler: xdg-open, started detached with
// the target as its one argument (no shell). How it ends is not read; a target
// that is not there is whatever xdg-open makes of it.
#include <string>
#include <string_view>

// Starts xdg-open on the target; false for an empty target or when xdg-open
// cannot be started.
bool ShellOpen(const std::string& target);

// A document of the program folder ("docs/reference_manual_ita.pdf").
bool ShellOpenDocument(std::string_view relative);
