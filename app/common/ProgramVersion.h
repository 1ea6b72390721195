#pragma once
// The program's version as the windows, the update check and the saved settings show it.

// "1.44.138": major, two-digit minor, three-digit build.
const char* ProgramVersion();
