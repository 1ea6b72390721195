#pragma once
// What the test process holds, from /proc/self/status: a field such as
// "VmHWM" (the peak) or "VmSize" in kilobytes, and a fresh start for the peak.
#include <fstream>
#include <string>

namespace testsupport {

// The sanitizers' allocator keeps freed blocks and shadow pages of its own: what
// the process holds then says little about what the program asked for.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedAllocator = true;
#else
inline constexpr bool kSanitizedAllocator = false;
#endif
#else
inline constexpr bool kSanitizedAllocator = false;
#endif

inline long StatusKilobytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// From here the peak ("VmHWM") counts again from what the process holds now.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace testsupport
