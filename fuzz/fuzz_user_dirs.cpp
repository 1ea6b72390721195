// The user-dirs reader of the file browser: the input is user-dirs.dirs, read
// for the places the folder tree starts from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/TreeViewThumb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR"})
        (void)CTreeViewThumb::UserDir(text, key, "/home/fuzz");
    return 0;
}
