/*
 * Runs CLanguage against small catalogues written into a temporary program folder. A test writes
 * main.cat and error.cat, calls Load with a language number, then looks texts up by id or code,
 * while a recording box stands in for the message boxes. The files must be in place before Load,
 * since a missing one adds a box to the record; that is why some tests write an empty catalogue.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TestDoubles.h"
#include "services/Language.h"
#include "tests/services/Files.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempProgramFolder.h"

using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;
using servicestest::WriteFile;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    // Holds the address of box, so it is declared after it and goes away before it.
    ScopedMessageBox guard{&box};
    CLanguage lang;

    void WriteMain(const std::string& text) { WriteFile(home / "cat/main.cat", text); }
    void WriteErrors(const std::string& text) { WriteFile(home / "cat/error.cat", text); }
};

TEST_F(LanguageTest, MainCatalogueLinesAndTexts) {
    // The key must have five digits with the colon at index 6, so E0003: and E000004: are not
    // taken. A repeated id keeps its later text.
    WriteMain(
        "# remark\n"
        "E00001:One\\nTwo\n"
        "E00002:first\n"
        "E00002:second\n"
        "I00003:italiano\n"
        "E0003:colon at five\n"
        "E000004:colon at seven\n"
        "E00005:ends with backslash\\\n"
        "E00006:crlf\r\n"
        "\n"
        "E00012:\n"
        "E14999:last\n"
        "E00007:no final line feed");
    WriteErrors("");
    lang.Load(0);
    EXPECT_TRUE(box.calls.empty());
    struct Case {
        int id;
        // A backslash and n in the file become line feed and carriage return, in that order; a
        // backslash at the end of a line gives the same. An empty text, id 12, differs from an
        // absent one.
        std::string text;
    } cases[] = {
        {1, "One\n\rTwo"},
        {2, "second"},
        {3, CLanguage::kStringNotFound},
        {4, CLanguage::kStringNotFound},
        {5, "ends with backslash\n\r"},
        {6, "crlf"},
        {12, ""},
        {14999, "last"},
        {7, "no final line feed"},
        {15000, CLanguage::kStringNotFound},
        {-1, CLanguage::kStringNotFound},
        {8, CLanguage::kStringNotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(lang.GetString(c.id), c.text) << c.id;
    EXPECT_EQ(lang.GetLanguage(), 0);
}

TEST_F(LanguageTest, ErrorKeysAndLookups) {
    WriteMain("");
    // A key with x is hexadecimal: x00000027 is 2 * 16 + 7 = 39. One starting with 0 is octal:
    // 000000017 is 8 + 7 = 15, and 000000009 stops before the 9 and gives 0. xFFFFFFFF is held to
    // 0x7FFFFFFF. Of two equal codes the first stays, the opposite of the main catalogue.
    WriteErrors(
        "Ex70000001:save?\n"
        "E000000017:octal seventeen\n"
        "Ex00000027:cancelled\n"
        "Ex00000027:later duplicate\n"
        "EXFFFFFFFF:clamped\n"
        "Ex0001000A:upper and lower\n"
        "Ix70000000:esci?\n"
        "E000000009:octal stops at nine\n");
    lang.Load(0);
    struct Case {
        int32_t code;
        std::string text;
    } cases[] = {
        {0x70000001, "save?"},
        {15, "octal seventeen"},
        {39, "cancelled"},
        {0x7FFFFFFF, "clamped"},
        {0x1000A, "upper and lower"},
        {0, "octal stops at nine"},
        {0x70000000, CLanguage::kErrorNotFound},
        {12345, CLanguage::kErrorNotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(lang.GetError(c.code), c.text) << std::hex << c.code;

    lang.Load(1);
    EXPECT_EQ(lang.GetError(0x70000000), std::string("esci?"));
    EXPECT_EQ(lang.GetError(0x70000001), std::string(CLanguage::kErrorNotFound));
    lang.Clear();
    EXPECT_EQ(lang.GetError(0x70000000), std::string(CLanguage::kErrorNotFound));
}

TEST_F(LanguageTest, MissingMainCatalogueKeepsTheOldLanguage) {
    WriteMain("I00001:uno\n");
    WriteErrors("Ix70000000:esci?\n");
    lang.Load(1);
    ASSERT_EQ(lang.GetLanguage(), 1);
    std::filesystem::remove(home / "cat/main.cat");

    // The old texts go even though the load fails, while the language number stays: GetLanguage is
    // no sign that texts are there.
    lang.Load(0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "Could not open File Catalog");
    EXPECT_EQ(box.calls[0].caption, (home / "cat/main.cat").string());
    EXPECT_EQ(box.calls[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(lang.GetLanguage(), 1);
    EXPECT_EQ(lang.GetString(1), std::string(CLanguage::kStringNotFound));
    EXPECT_EQ(lang.GetError(0x70000000), std::string(CLanguage::kErrorNotFound));
}

TEST_F(LanguageTest, MissingErrorCatalogueStillTakesTheLanguage) {
    WriteMain("I00001:uno\n");
    lang.Load(1);
    // Losing error.cat costs the error texts alone; the main texts and the new language stay.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].caption, (home / "cat/error.cat").string());
    EXPECT_EQ(lang.GetString(1), std::string("uno"));
    EXPECT_EQ(lang.GetError(0), std::string(CLanguage::kErrorNotFound));
    EXPECT_EQ(lang.GetLanguage(), 1);
}

TEST_F(LanguageTest, OverflowingIdsAndEntriesAreDroppedWithABoxEach) {
    WriteMain("E15000:too far\nE99999:far too far\nE00001:kept\n");
    std::string errors;
    for (int i = 0; i < CLanguage::kMaxErrors + 2; ++i) errors += "E000000000:e" + std::to_string(i) + "\n";
    errors += "Ex00000001:beyond\n";
    WriteErrors(errors);
    lang.Load(0);
    // Two ids lie past 14999, and the errors hold three entries more than kMaxErrors: the two
    // extra of the loop and code 1. That makes 2 + 3 = 5 boxes.
    ASSERT_EQ(box.calls.size(), 5u);
    for (const auto& c : box.calls) {
        EXPECT_EQ(c.text, "Errore Troppi Messaggi Caricati");
        EXPECT_EQ(c.caption, "ERRORE");
    }
    EXPECT_EQ(lang.GetString(1), std::string("kept"));
    EXPECT_EQ(lang.GetError(0), std::string("e0"));
    EXPECT_EQ(lang.GetError(1), std::string(CLanguage::kErrorNotFound));
}

TEST_F(LanguageTest, LongLinesAreCutAndReadingGoesOn) {
    const std::string longText(1000, 'a');
    // A line is kept to 254 bytes and its first 7 are letter, key and colon, which leaves 247 for
    // the text. The rest of the long line must be skipped for E00002 to be found. The third line
    // fills the limit exactly, and its carriage return must not cost it a letter.
    WriteMain("E00001:" + longText + "\nE00002:next\n" + "E00003:" + std::string(247, 'b') + "\r\n");
    WriteErrors("");
    lang.Load(0);
    EXPECT_EQ(lang.GetString(1), std::string(254 - 7, 'a'));
    EXPECT_EQ(lang.GetString(2), std::string("next"));
    EXPECT_EQ(lang.GetString(3), std::string(247, 'b'));
}

TEST_F(LanguageTest, ReloadReplacesEveryText) {
    WriteMain("E00001:one\nE00002:two\nI00001:uno\n");
    WriteErrors("Ex00000001:first\nIx00000001:primo\n");
    lang.Load(0);
    lang.Load(1);
    EXPECT_EQ(lang.GetString(1), std::string("uno"));
    EXPECT_EQ(lang.GetString(2), std::string(CLanguage::kStringNotFound));
    EXPECT_EQ(lang.GetError(1), std::string("primo"));
    lang.Load(7);  // no such language: nothing is opened
    EXPECT_EQ(lang.GetString(1), std::string(CLanguage::kStringNotFound));
    EXPECT_EQ(lang.GetLanguage(), 1);
    EXPECT_TRUE(box.calls.empty());
}

}  // namespace

// A FIFO or an endless device in place of a catalogue is a catalogue that cannot
// be opened: the load ends at once with the message of a missing one.
TEST_F(LanguageTest, ASpecialFileInPlaceOfACatalogueCannotBeOpened) {
    for (const auto kind : testsupport::kSpecialFiles) {
        for (const char* file : {"cat/main.cat", "cat/error.cat"}) {
            SCOPED_TRACE(std::string(testsupport::NameOf(kind)) + " as " + file);
            // Clears what the last pass left: opening a leftover FIFO for writing would wait for a
            // reader.
            for (const char* f : {"cat/main.cat", "cat/error.cat"}) std::filesystem::remove(home / f);
            WriteMain("I00001:uno\n");
            WriteErrors("Ix70000000:esci?\n");
            ASSERT_TRUE(testsupport::PutSpecialFile(home / file, kind));
            box.calls.clear();
            lang.Load(1);
            ASSERT_EQ(box.calls.size(), 1u);
            EXPECT_EQ(box.calls[0].text, "Could not open File Catalog");
            EXPECT_EQ(box.calls[0].caption, (home / file).string());
            // The regular error.cat has this code, so when main.cat is the special file, its
            // failure leaves the error texts empty too.
            EXPECT_EQ(lang.GetError(0x70000000), std::string(CLanguage::kErrorNotFound));
        }
    }
}
