// The catalogues delivered with the program: every line is well formed and
// both languages hold every text the core, the engine and the windows ask for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "imaging/formats/FileFormatResult.h"
#include "platform/TestDoubles.h"
#include "services/CatalogueLines.h"
#include "services/Language.h"
#include "tests/services/Files.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// True when the bytes are well-formed UTF-8 (the windows show texts as UTF-8).
bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length of its character; 0 marks a byte that can't start one,
        // such as a stray continuation byte. Take the bytes C3 A8: C3 >> 5 is 6, so two bytes, and
        // A8 >> 6 is 2, as the loop below asks of the rest.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // C0 and C1 would spell plain ASCII in two bytes, which UTF-8 forbids. The size test comes
        // before the inner loop, which would otherwise read past a character cut off at the end of
        // the text.
        if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}

std::filesystem::path DataFile(const char* name) {
    // The environment variable wins over the path compiled in under the same name, so a built test
    // can be pointed at another source tree.
    const char* src = std::getenv("MIRELO_SOURCE_DIR");
    return std::filesystem::path(src ? src : MIRELO_SOURCE_DIR) / "data/cat" / name;
}

TEST(CatalogueData, EveryKeyedLineIsWellFormed) {
    struct File {
        const char* name;
        // Index of the colon, which is also the length of the letter and key before it: E00001:
        // has it at 6, Ex70000001: at 10.
        size_t colon;
    } files[] = {{"main.cat", 6}, {"error.cat", 10}};
    for (const auto& f : files) {
        std::ifstream in(DataFile(f.name), std::ios::binary);
        // Without the stop, a file that failed to open would yield no lines and the test would
        // pass.
        ASSERT_TRUE(in) << f.name;
        std::string line;
        int n = 0;
        std::map<std::string, int> firstLine;  // a second line of a key hides one text
        while (std::getline(in, line)) {
            ++n;
            if (line.empty() || line[0] == '#') continue;
            // The letter is part of the key, so E00001 and I00001 don't clash. A repeated key
            // leaves the map as it was, and at->second is still the number of the earlier line.
            const auto [at, fresh] = firstLine.emplace(line.substr(0, f.colon), n);
            EXPECT_TRUE(fresh) << f.name << ":" << n << " repeats line " << at->second;
            EXPECT_TRUE(line[0] == 'E' || line[0] == 'I') << f.name << ":" << n;
            // CLanguage keeps 254 bytes of a line and drops the rest, so a longer text would lose
            // its end.
            EXPECT_LE(line.size(), 254u) << f.name << ":" << n;
            // Guards the index in the next check, and refuses a line that ends before its colon.
            ASSERT_GT(line.size(), f.colon) << f.name << ":" << n;
            EXPECT_EQ(line[f.colon], ':') << f.name << ":" << n;
            // Opening in binary keeps a carriage return in the line, so CRLF endings show up here.
            EXPECT_EQ(line.find('\r'), std::string::npos) << f.name << ":" << n;
            EXPECT_TRUE(IsUtf8(line)) << f.name << ":" << n;
        }
    }
}

TEST(CatalogueData, BothLanguagesHoldTheCoreTexts) {
    testsupport::TempProgramFolder home;
    // The reader looks for cat/ under the program folder, which home stands in for. copy_file
    // makes no folders, so home must already hold cat/.
    for (const char* name : {"main.cat", "error.cat"})
        std::filesystem::copy_file(DataFile(name), home / (std::string("cat/") + name));
    platform::fakes::RecordingMessageBox box;
    platform::fakes::ScopedMessageBox guard(&box);
    // Every status a window can show: 0 (no document, the project and design
    // readers and writers), the format statuses, memory, 39 (a cancelled
    // filter brush), and the questions.
    const int32_t codes[] = {0,
                             39,
                             fmt::kDisabled,
                             fmt::kOpenFailed,
                             fmt::kReadFailed,
                             fmt::kWriteFailed,
                             0x10005,
                             fmt::kUnsupported,
                             fmt::kDecodeFailed,
                             fmt::kNoMemory,
                             0x20000000,
                             0x70000000,
                             0x70000001};
    for (uint8_t language : {0, 1}) {
        CLanguage lang;
        lang.Load(language);
        // An empty record means that both catalogues opened and that no entry was dropped for lack
        // of room, as those failures show a box.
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

// The length of each keyed line of a catalogue, by letter and key.
std::map<std::pair<char, std::string>, size_t> LineLengths(const char* name, size_t colon) {
    // A later line with the same key overwrites the earlier length, just as the later text wins in
    // the main catalogue. Lines that are too short or have no colon at the given place are left
    // out; a remark that happens to fit is filed under '#', which no lookup asks for.
    std::map<std::pair<char, std::string>, size_t> lengths;
    std::ifstream in(DataFile(name), std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (line.size() > colon && line[colon] == ':') lengths[{line[0], line.substr(1, colon - 1)}] = line.size();
    return lengths;
}

// The text ids of the main window, its frames and its dialogs, by window.
const struct IdRange {
    // Goes into the failure message alone; several ranges may share a name.
    const char* window;
    // Both ends belong to the range, so a single id has first equal to last. Ids in the gaps
    // between ranges are not asked for, and a new text of a window needs its id added here to be
    // checked.
    int first, last;
} kMainIds[] = {
    {"menus", 1, 9},          {"menus", 40, 41},        {"menus", 50, 56},        {"menus", 60, 67},
    {"menus", 70, 73},        {"menus", 80, 81},        {"menus", 85, 86},        {"menus", 90, 90},
    {"menus", 95, 98},        {"menus", 100, 101},      {"menus", 110, 110},      {"menus", 130, 131},
    {"menus", 150, 155},      {"menus", 200, 212},      {"filter menu", 231, 238}, {"filter menu", 251, 256},
    {"filter menu", 270, 274}, {"filter menu", 280, 282}, {"filter menu", 285, 289}, {"filter menu", 295, 299},
    {"filter menu", 305, 306}, {"filter menu", 315, 321}, {"menus", 450, 450},      {"menus", 490, 493},
    {"help menu", 500, 508},  {"help menu", 525, 525},  {"help menu", 530, 531},  {"help menu", 540, 543},
    {"help menu", 550, 550},  {"help menu", 560, 560},  {"update items", 890, 892}, {"filter options", 900, 927},
    {"share", 1103, 1103},    {"share", 1110, 1110},    {"share", 1115, 1118},    {"poster", 1150, 1150},
    {"wizard", 2001, 2001},   {"wizard", 2003, 2007},   {"new project", 2100, 2109}, {"new project", 2120, 2121},
    {"new project", 2130, 2133}, {"new project", 2150, 2152}, {"top strip", 2999, 3017}, {"top strip", 3030, 3035},
    {"top strip", 3050, 3051}, {"view buttons", 3100, 3105}, {"options", 3500, 3505}, {"options", 3510, 3511},
    {"options", 3550, 3553},  {"options", 3560, 3562},  {"options", 3570, 3574},  {"options", 3580, 3586},
    {"options", 3590, 3592},  {"options", 3600, 3605},  {"filter palette", 4300, 4303}, {"splash", 4500, 4500},
    {"update", 4501, 4502},   {"update", 4520, 4521},   {"update", 4550, 4551},   {"update", 4561, 4561},
    {"print preview", 4600, 4605}, {"tool panel", 5000, 5007}, {"tool panel", 5050, 5079}, {"modify", 5300, 5305},
    {"modify", 5310, 5316},   {"modify", 5320, 5320},   {"guides", 5360, 5364},   {"guides", 5370, 5375},
    {"page split", 5400, 5404}, {"sheet utilities", 5450, 5451}, {"sheet utilities", 5460, 5467},
    {"sheet utilities", 5470, 5470}, {"sheet utilities", 5480, 5485}, {"drawing", 5500, 5509},
    {"drawing", 5520, 5528},  {"drawing", 5540, 5543},  {"drawing", 5550, 5551},  {"drawing", 5560, 5561},
    {"paper", 5600, 5602},    {"halftone", 5650, 5651}, {"filters", 5700, 5700},  {"balloons", 5750, 5754},
    {"balloons", 5760, 5761}, {"balloons", 5770, 5771}, {"text", 5800, 5802},     {"text", 5810, 5810},
    {"text", 5815, 5815},     {"text", 5820, 5820},     {"layer", 5850, 5852},    {"masks", 5900, 5907},
    {"masks", 5910, 5910},    {"photo", 5950, 5955},    {"photo", 5960, 5963},    {"photo", 5970, 5971},
    {"gradient", 6500, 6500}, {"gradient", 6511, 6513}, {"gradient", 6520, 6524}, {"gradient", 6530, 6532},
    {"shapes", 6600, 6600},   {"shapes", 6610, 6613},   {"debug console", 8800, 8804}, {"debug console", 8810, 8810},
    {"layers panel", 8900, 8900}, {"layers panel", 8950, 8955}, {"blend modes", 9000, 9028},
    {"layer tabs", 9100, 9102}, {"layer tabs", 9104, 9107}, {"layer tabs", 9109, 9110}, {"layer tabs", 9199, 9199},
    {"help box", 10600, 10606}, {"transform pop-up", 10650, 10655}, {"transform pop-up", 10660, 10663},
    {"transform pop-up", 10670, 10670}, {"design menu", 11000, 11005}, {"design menu", 11031, 11035},
    {"design menu", 11040, 11041}, {"design menu", 11050, 11050}, {"design menu", 11300, 11303},
    {"design menu", 11310, 11310}, {"design menu", 11350, 11350}, {"design menu", 11400, 11403},
    {"design panel", 12000, 12002}, {"design panel", 12100, 12107}, {"design panel", 12500, 12506},
    {"design panel", 12600, 12604}, {"planner", 13000, 13011}, {"planner", 13030, 13033}, {"planner", 13050, 13056}, {"planner colours", 13100, 13128},
    {"planner menu", 13500, 13500}, {"planner menu", 13551, 13552}, {"planner menu", 13580, 13580},
    {"alarms", 13700, 13706}, {"planner login", 13850, 13852}, {"planner login", 13890, 13892},
    {"planner messages", 13900, 13904}, {"messages", 13200, 13205},
};

// Each id of the windows has a text in both languages, kept whole by the reader.
TEST(CatalogueData, BothLanguagesHoldEveryTextOfTheWindows) {
    testsupport::TempProgramFolder home;
    for (const char* name : {"main.cat", "error.cat"})
        std::filesystem::copy_file(DataFile(name), home / (std::string("cat/") + name));
    // A lookup can't tell a cut text from a whole one, as both are found and not empty. The raw
    // line lengths, with letter, key and colon counted in, show the difference.
    const auto lengths = LineLengths("main.cat", 6);
    for (uint8_t language : {0, 1}) {
        CLanguage lang;
        lang.Load(language);
        const char letter = CLanguage::kLetters[language];
        for (const IdRange& range : kMainIds) {
            for (int id = range.first; id <= range.last; ++id) {
                const std::string text = lang.GetString(id);
                EXPECT_NE(text, CLanguage::kStringNotFound) << letter << id << " (" << range.window << ")";
                EXPECT_FALSE(text.empty()) << letter << id;
                char key[8];
                // Zero padding rebuilds the key as the file writes it: id 56 becomes 00056. The
                // highest id here has five digits, so with the closing NUL six of the eight bytes
                // are used.
                std::snprintf(key, sizeof key, "%05d", id);
                const auto line = lengths.find({letter, key});
                // An id without a line has already failed above, so it is passed over here instead
                // of failing twice.
                if (line != lengths.end()) EXPECT_LE(line->second, CCatalogueLines::kMaxLine) << letter << id;
            }
        }
    }
}

}  // namespace
