/*
 * Pins down how INI text becomes settings, first from a string given to CSettings::Parse and then
 * from cfg/settings.ini in a temporary program folder, read through ProgramSetting and
 * CSettings::Load. A missing section or key gives an empty string, the same answer as a key that
 * has an empty value.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "services/Settings.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempProgramFolder.h"

TEST(Settings, ParsesSectionsKeysAndValues) {
    // Just the first '=' splits a line, so forum gives "a=b", and a repeated key keeps its last
    // value. The unclosed "[broken" ends the print section without opening another, so
    // poster_printer is found under neither name.
    const CSettings s = CSettings::Parse(
        "; comment\r\n"
        "orphan=before any section\n"
        "[web]\r\n"
        "home = https://maker.example/ \r\n"
        "# another comment\n"
        "partner1=\n"
        "no equals sign\n"
        "=no key\n"
        "forum=a=b\n"
        "id=first\n"
        "id=last\n"
        "[ print ]\n"
        "pdf_dpi=300\n"
        "[broken\n"
        "poster_printer=lost\n");
    struct Case {
        const char *section, *key, *value;
    } cases[] = {{"web", "home", "https://maker.example/"},
                 {"web", "partner1", ""},
                 {"web", "forum", "a=b"},
                 {"web", "id", "last"},
                 {"web", "orphan", ""},
                 {"", "orphan", ""},
                 {"web", "", ""},
                 {"print", "pdf_dpi", "300"},
                 {"print", "poster_printer", ""},
                 {"broken", "poster_printer", ""},
                 {"Web", "home", ""},
                 {"nowhere", "home", ""}};
    for (const auto& c : cases) EXPECT_EQ(s.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(Settings, ReadsTheProgramFoldersFileAndNothingWithoutOne) {
    testsupport::TempProgramFolder folder;
    // Asking before the file exists and again afterwards shows that the first, empty answer is not
    // kept.
    EXPECT_EQ(ProgramSetting("web", "home"), "");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the next line reads it.
    std::ofstream(folder / "cfg/settings.ini") << "[web]\nhome=https://maker.example\n";
    EXPECT_EQ(ProgramSetting("web", "home"), "https://maker.example");
    EXPECT_EQ(CSettings::Load().Get("web", "partner2"), "");
}

// A FIFO or an endless device in place of the file reads as no settings, at once.
TEST(Settings, ASpecialFileInItsPlaceReadsAsNone) {
    testsupport::TempProgramFolder folder;
    for (const auto kind : testsupport::kSpecialFiles) {
        SCOPED_TRACE(testsupport::NameOf(kind));
        // Opening a FIFO for reading normally blocks until a writer comes, and an endless device
        // never reaches its end, so a plain read would hang here.
        ASSERT_TRUE(testsupport::PutSpecialFile(folder / "cfg/settings.ini", kind));
        EXPECT_EQ(ProgramSetting("web", "home"), "");
    }
}
