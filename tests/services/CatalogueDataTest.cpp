// The catalogues delivered with the program: every line is well formed and
// both languages hold every text the core and the engine ask for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/TestDoubles.h"
#include "services/Language.h"
#include "tests/services/Files.h"
#include "tests/support/TempProgramFolder.h"

namespace {

std::filesystem::path DataFile(const char* name) {
    const char* src = std::getenv("MIRELO_SOURCE_DIR");
    return std::filesystem::path(src ? src : MIRELO_SOURCE_DIR) / "data/cat" / name;
}

TEST(CatalogueData, EveryKeyedLineIsWellFormed) {
    struct File {
        const char* name;
        size_t colon;
    } files[] = {{"main.cat", 6}, {"error.cat", 10}};
    for (const auto& f : files) {
        std::ifstream in(DataFile(f.name), std::ios::binary);
        ASSERT_TRUE(in) << f.name;
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            if (line.empty() || line[0] == '#') continue;
            EXPECT_TRUE(line[0] == 'E' || line[0] == 'I') << f.name << ":" << n;
            EXPECT_LE(line.size(), 254u) << f.name << ":" << n;
            ASSERT_GT(line.size(), f.colon) << f.name << ":" << n;
            EXPECT_EQ(line[f.colon], ':') << f.name << ":" << n;
            EXPECT_EQ(line.find('\r'), std::string::npos) << f.name << ":" << n;
        }
    }
}

TEST(CatalogueData, BothLanguagesHoldTheCoreTexts) {
    testsupport::TempProgramFolder home;
    for (const char* name : {"main.cat", "error.cat"})
        std::filesystem::copy_file(DataFile(name), home / (std::string("cat/") + name));
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard(&box);
    const int32_t codes[] = {0,       39,      0x10001, 0x10002,    0x10003,    0x10004,   0x10005,
                             0x10006, 0x10007, 0x20000, 0x20000000, 0x70000000, 0x70000001};
    for (uint8_t language : {0, 1}) {
        CLanguage lang;
        lang.Load(language);
        EXPECT_TRUE(box.calls.empty());
        EXPECT_EQ(lang.GetLanguage(), language);
        for (int32_t code : codes) {
            std::string text = lang.GetError(code);
            EXPECT_NE(text, CLanguage::kErrorNotFound) << int(language) << " " << std::hex << code;
            EXPECT_FALSE(text.empty());
        }
        for (int id = 900; id <= 927; ++id) EXPECT_NE(std::string(lang.GetString(id)), CLanguage::kStringNotFound) << id;
    }
}

}  // namespace
