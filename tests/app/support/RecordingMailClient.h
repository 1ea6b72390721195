#pragma once
// A recording xdg-email (or another program, such as xdg-open) first on PATH:
// each start writes its arguments, one a line, to a file of its own in calls/,
// and ends at once.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "tests/support/TempProgramFolder.h"

namespace apptest {

class RecordingMailClient {
public:
    // withClient false: PATH holds only an empty folder, so no such program is found.
    explicit RecordingMailClient(const std::filesystem::path& folder, bool withClient = true,
                                 const std::string& program = "xdg-email")
        : bin_(folder / (program + ".bin")), calls_(folder / (program + ".calls")) {
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(calls_);
        if (const char* p = std::getenv("PATH")) path_ = p;
        if (withClient) {
            const auto script = bin_ / program;
            std::ofstream(script) << "#!/bin/sh\n"
                                  << "out='" << calls_.string() << "'/$$\n"
                                  << "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
            setenv("PATH", (bin_.string() + ":" + path_).c_str(), 1);
        } else {
            setenv("PATH", bin_.c_str(), 1);
        }
    }
    ~RecordingMailClient() { setenv("PATH", path_.c_str(), 1); }
    RecordingMailClient(const RecordingMailClient&) = delete;
    RecordingMailClient& operator=(const RecordingMailClient&) = delete;

    // The argument vectors recorded so far, in no particular order.
    std::vector<std::vector<std::string>> Calls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& file : testsupport::ListFiles(calls_)) {
            if (file.extension() == ".part") continue;
            std::ifstream in(file);
            std::vector<std::string> args;
            for (std::string line; std::getline(in, line);) args.push_back(line);
            out.push_back(args);
        }
        return out;
    }
    // Waits, with the events running, until n calls are recorded (at most 20 s).
    std::vector<std::vector<std::string>> WaitForCalls(size_t n) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Calls().size() < n && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Calls();
    }
    void Forget() const {
        for (const auto& file : testsupport::ListFiles(calls_)) std::filesystem::remove(file);
    }

private:
    std::filesystem::path bin_, calls_;
    std::string path_;
};

}  // namespace apptest
