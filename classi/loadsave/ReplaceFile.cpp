/*
 * Lets a callback fill a temporary file, then renames it over the target if every step succeeded.
 */
#include "classi/loadsave/ReplaceFile.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Hooks.h"

int WriteReplacingFile(const std::string& path, const char* openFailureText, const std::function<bool(FILE*)>& write) {
    // The same folder keeps both names on one file system, which rename needs.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        platform::ShowMessage(openFailureText, path, platform::MsgButtons::Ok);
        return 0;
    }
    bool ok = false;
    try {
        ok = write(file);
    } catch (...) {
        ok = false;
    }
    // ok stands last so that flush, sync and close still run after a failed callback.
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) {
        ::chmod(temp.c_str(), 0644);
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok ? 1 : 0;
}
