#pragma once
// Small utilities of the imaging core used across the program.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Zero-filled block of n bytes raised to a multiple of 4. On failure shows the
// "OUT OF MEMORY" box and returns null.
void* AllocZeroed(size_t n);
// Releases a block from AllocZeroed; null is ignored.
void FreeMem(void* p);
// Percentage of physical memory in use (0 ... 100).
int GetMemoryLoad();
// a x b / c rounded half away from zero, as the system's MulDiv; -1 when c is 0
// (results beyond 32 bits are clamped).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
// Hexadecimal text to a 32-bit value: optional "0x", stops at the first non-digit.
int32_t ParseHex(std::string_view text);
// The imaging core's hour-glass switch: 1 shows the hour-glass, anything else restores.
void SetWaitCursor(int on);
// Deletes a file: 1 on success, 0 otherwise.
int RemoveFile(const char* path);
