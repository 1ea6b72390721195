#include "ui/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempProgramFolder.h"

namespace {

constexpr const char* kIni =
    "; addresses and printers\n"
    "[web]\n"
    "home = https://example.invalid/\n"
    "pdf_dpi=1\n"
    "\n"
    "  [ Print ]\r\n"
    "# the file printer\n"
    "PDF_Paper =  Letter \r\n"
    "pdf_dpi=150\n"
    "poster_printer=\n"
    "[other]\n";

TEST(IniValue, ReadsTheKeyOfItsSectionOnly) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"print", "pdf_paper", "Letter"},      // names without case, blanks and CR dropped
        {"print", "pdf_dpi", "150"},           // not the key of the same name in [web]
        {"web", "pdf_dpi", "1"},
        {"web", "home", "https://example.invalid/"},
        {"print", "poster_printer", ""},       // present but empty
        {"print", "home", ""},                 // only in another section
        {"other", "pdf_dpi", ""},
        {"missing", "pdf_paper", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::IniValue(kIni, c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(Setting, ReadsTheProgramFoldersSettingsFile) {
    testsupport::TempProgramFolder folder;
    EXPECT_EQ(ui::Setting("print", "pdf_paper"), "");  // no file: every key empty
    std::ofstream(folder / "cfg/settings.ini") << kIni;
    EXPECT_EQ(ui::Setting("print", "pdf_paper"), "Letter");
}

}  // namespace
