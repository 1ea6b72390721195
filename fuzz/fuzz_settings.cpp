// Settings reader: the input is the text of "cfg/settings.ini".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CSettings settings = CSettings::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)settings.Get("web", "home");
    (void)settings.Get("", "");
    return 0;
}
