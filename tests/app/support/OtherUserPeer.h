#pragma once
// Peers of another user for the hand-over tests (only root can make one): a
// runtime folder anybody reaches and a child process switched to "nobody".
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "tests/app/support/PosterTestReceiver.h"

namespace apptest {

constexpr uid_t kNobody = 65534;

// A folder anybody reaches, for the socket of a peer of another user.
class OpenRuntime {
public:
    OpenRuntime() {
        std::string templ = "/tmp/mirelo-peer-XXXXXX";
        if (mkdtemp(templ.data())) dir_ = templ;
        ::chmod(dir_.c_str(), 0777);
        runtime_ = std::make_unique<ScopedRuntimeDir>(dir_);
        ::chmod(dir_.c_str(), 0777);
    }
    ~OpenRuntime() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<ScopedRuntimeDir> runtime_;
};

inline bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

// Runs fn in a child switched to another user; its one byte of answer comes back.
template <typename Fn>
pid_t AsNobody(int* answerFd, Fn fn) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const char answer = fn(pipeFd[1]);
        (void)!::write(pipeFd[1], &answer, 1);
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    *answerFd = pipeFd[0];
    return pid;
}

}  // namespace apptest
