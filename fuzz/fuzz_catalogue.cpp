// Catalogue reader: the input is written as every catalogue file of a
// private program folder and loaded in English and one other language, by
// MireloArt's catalogue and by the poster program's, which also reads the
// input as its language setting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/Hooks.h"
#include "poster/Language.h"
#include "services/Language.h"

namespace {

class SilentBox : public platform::MessageBoxHook {
public:
    platform::MsgAnswer Show(std::string_view, std::string_view, platform::MsgButtons b) override {
        return platform::DefaultAnswer(b);
    }
};

const std::string& Home() {
    static const std::string home = [] {
        char templ[] = "/tmp/mirelo-fuzz-catalogue-XXXXXX";
        std::string root = mkdtemp(templ) ? templ : "/tmp";
        mkdir((root + "/cat").c_str(), 0755);
        setenv("MIRELO_HOME", root.c_str(), 1);
        static SilentBox box;
        platform::SetMessageBoxHook(&box);
        return root;
    }();
    return home;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& home = Home();
    Write(home + "/cat/main.cat", data, size);
    Write(home + "/cat/error.cat", data, size);
    Write(home + "/cat/poster.cat", data, size);
    static CLanguage lang;  // Load starts afresh every time
    for (uint8_t language : {uint8_t{0}, static_cast<uint8_t>(size % 5)}) {
        lang.Load(language);
        for (int id : {-1, 0, 1, 12, 900, 14999, 15000}) (void)lang.GetString(id);
        for (int32_t code : {0, 15, 39, 0x10001, 0x70000001, 0x7FFFFFFF}) (void)lang.GetError(code);
    }
    static poster::CLanguage posterTexts;  // its slots carry over between loads, as in the program
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (uint8_t language : {uint8_t{0}, poster::ParseLanguageSetting(text)}) {
        posterTexts.Load(language);
        for (int id : {-1, 0, 1, 21, 200, 14999, 15000}) (void)posterTexts.GetString(id);
    }
    return 0;
}
