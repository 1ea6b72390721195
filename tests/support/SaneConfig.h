#pragma once
// A SANE configuration of a test's own: SANE_CONFIG_DIR points at a temporary
// folder whose dll.conf lists only the "test" backend (or nothing), so no other
// backend probes devices or the network; test.conf sets that backend's options.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

class SaneConfig {
public:
    // options: lines of test.conf ("mode Color", "three-pass true", ...).
    explicit SaneConfig(const std::vector<std::string>& options = {}, bool withTestBackend = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirelo-sane-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::ofstream(dir_ / "dll.conf") << (withTestBackend ? "test\n" : "");
        std::ofstream conf(dir_ / "test.conf");
        // The backend's own defaults first (left out, some take values no scan ends with).
        conf << "number_of_devices 2\nmode Gray\ndepth 8\nhand-scanner false\nthree-pass false\n"
                "three-pass-order RGB\nresolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\n"
                "resolution 50.0\ntest-picture \"Solid black\"\ninvert-endianess false\nread-limit false\n"
                "read-limit-size 1\nread-delay false\nread-delay-duration 1000\nread-status-code \"Default\"\n"
                "fuzzy-parameters false\nppl-loss 0\nnon-blocking false\nselect-fd false\n"
                "enable-test-options false\ngeometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
        for (const std::string& line : options) conf << line << "\n";
        if (const char* old = std::getenv("SANE_CONFIG_DIR")) {
            previous_ = old;
            hadPrevious_ = true;
        }
        setenv("SANE_CONFIG_DIR", dir_.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
        // The test backend's reader thread leaks its buffer when it is stopped
        // before it returns, and the backend is unloaded before the leak report
        // can name it: check for leaks now, and not again at exit (one test per
        // process, as CTest runs them).
        __lsan_do_leak_check();
#endif
    }
    ~SaneConfig() {
        if (hadPrevious_) setenv("SANE_CONFIG_DIR", previous_.c_str(), 1);
        else unsetenv("SANE_CONFIG_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SaneConfig(const SaneConfig&) = delete;
    SaneConfig& operator=(const SaneConfig&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace testsupport
