#pragma once
// Opens documents and web pages with the desktop's handler (ui/ShellOpen.h).
#include <string_view>

#include "ui/ShellOpen.h"

// The web address of a [web] key of cfg/settings.ini followed by `page`; an
// empty address opens nothing.
bool ShellOpenWeb(std::string_view key, std::string_view page = {});
