#include <string>

#include <gtest/gtest.h>

#include "platform/TestDoubles.h"
#include "poster/Language.h"
#include "tests/poster/PosterTestSupport.h"
#include "tests/support/SpecialFiles.h"

namespace postertest {
namespace {

using poster::CLanguage;

class PosterCatalogue : public PosterTest {};

TEST_F(PosterCatalogue, ReadsTheLinesOfItsLanguageIntoTheirSlots) {
    WriteFile("cat/poster.cat",
              "# comment\n"
              "E00200:Failed\n"
              "I00200:Fallito\n"
              "E00100:Two\\nlines\n"    // the backslash and the letter after it make a line break
              "E0100:short id\n"        // no colon at index 6
              "X00300:other letter\n"
              "E00180:" + std::string(300, 'x') + "\n");
    CLanguage texts;
    texts.Load(1);
    EXPECT_EQ(texts.GetString(200), "Fallito");
    EXPECT_EQ(texts.GetLanguage(), 1);
    texts.Load(0);
    EXPECT_EQ(texts.GetString(200), "Failed");
    // The two characters become a line feed followed by a carriage return, in that order.
    EXPECT_EQ(texts.GetString(100), "Two\n\rlines");
    EXPECT_EQ(texts.GetString(300), "");
    // The cut counts the whole line, so the seven characters of "E00180:" leave 247 of the 300.
    EXPECT_EQ(texts.GetString(180), std::string(254 - 7, 'x'));  // lines are cut at 254
    // Ids outside 0 to 14999 give an empty text, not an error.
    EXPECT_EQ(texts.GetString(-1), "");
    EXPECT_EQ(texts.GetString(15000), "");
    EXPECT_TRUE(messages.calls.empty()) << Texts();
}

TEST_F(PosterCatalogue, ALanguageThatLacksAnIdKeepsThePreviousText) {
    WriteFile("cat/poster.cat", "I00021:Italiano\nI00020:Inglese\nE00020:English\n");
    CLanguage texts;
    texts.Load(1);
    // The file has no E line for 21, so this load replaces slot 20 and leaves 21 in Italian.
    texts.Load(0);
    EXPECT_EQ(texts.GetString(20), "English");
    EXPECT_EQ(texts.GetString(21), "Italiano");
}

TEST_F(PosterCatalogue, AnIdOver14999IsRefusedWithItsMessage) {
    // The refused line comes first, so finding 14999 afterwards shows that reading goes on past
    // it.
    WriteFile("cat/poster.cat", "E15000:too far\nE14999:last\n");
    CLanguage texts;
    texts.Load(0);
    EXPECT_EQ(texts.GetString(14999), "last");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text, "Errore Troppi Messaggi Caricati");
    EXPECT_EQ(messages.calls[0].caption, "ERRORE");
}

TEST_F(PosterCatalogue, AMissingFileIsNamedAndChangesNothing) {
    WriteFile("cat/poster.cat", "I00200:Fallito\n");
    CLanguage texts;
    texts.Load(1);
    fs::remove(folder / "cat/poster.cat");
    texts.Load(0);
    EXPECT_EQ(texts.GetString(200), "Fallito");
    // The language number changes only once the poster catalogue could be opened, so it still
    // matches the texts in use.
    EXPECT_EQ(texts.GetLanguage(), 1);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text, "Could not open File Catalog");
    EXPECT_EQ(messages.calls[0].caption, (folder / "cat/poster.cat").string());

    // Without the error catalogue the texts just read stay in use.
    messages.calls.clear();
    WriteFile("cat/poster.cat", "E00200:Failed\n");
    fs::remove(folder / "cat/error.cat");
    texts.Load(0);
    EXPECT_EQ(texts.GetString(200), "Failed");
    // Here the poster catalogue was read, so the new language stands although the error catalogue
    // failed.
    EXPECT_EQ(texts.GetLanguage(), 0);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].caption, (folder / "cat/error.cat").string());
}

// A FIFO or an endless device in place of a catalogue is one that cannot be opened.
TEST_F(PosterCatalogue, ASpecialFileInPlaceOfACatalogueCannotBeOpened) {
    for (const auto kind : testsupport::kSpecialFiles) {
        for (const char* file : {"cat/poster.cat", "cat/error.cat"}) {
            SCOPED_TRACE(std::string(testsupport::NameOf(kind)) + " as " + file);
            // Both names are removed first, because opening a FIFO left from the previous round
            // for writing would block.
            for (const char* f : {"cat/poster.cat", "cat/error.cat"}) fs::remove(folder / f);
            WriteFile("cat/poster.cat", "I00200:Fallito\n");
            WriteFile("cat/error.cat", "");
            ASSERT_TRUE(testsupport::PutSpecialFile(folder / file, kind));
            messages.calls.clear();
            CLanguage texts;
            texts.Load(1);
            ASSERT_EQ(messages.calls.size(), 1u);
            EXPECT_EQ(messages.calls[0].text, "Could not open File Catalog");
            EXPECT_EQ(messages.calls[0].caption, (folder / file).string());
        }
    }
}

TEST_F(PosterCatalogue, ErrorEntriesOfTheLanguageInFileOrder) {
    WriteFile("cat/error.cat", "Ex00000010:sixteen\nIx00000010:sedici\nE000000017:fifteen\n");
    CLanguage texts;
    texts.Load(0);
    ASSERT_EQ(texts.Errors().size(), 2u);
    EXPECT_EQ(texts.Errors()[0].code, 16);
    EXPECT_EQ(texts.Errors()[0].text, "sixteen");
    EXPECT_EQ(texts.Errors()[1].code, 15);  // octal after the leading 0
}

TEST_F(PosterCatalogue, ALanguageOutsideTheLettersMatchesNoLine) {
    CLanguage texts;
    texts.Load(7);
    // The number is stored even though no letter belongs to it.
    EXPECT_EQ(texts.GetLanguage(), 7);
    EXPECT_EQ(texts.GetString(200), "");
    EXPECT_TRUE(texts.Errors().empty());
}

TEST(LanguageSetting, TheFirstWordAsAtolReadsItLowByteKept) {
    // Reading stops at the first character that is not a digit, and one byte is kept: 257 is
    // 0x101, giving 1, and -255 ends in the byte 0x01. The overlong number gives 255, the low byte
    // of the largest long.
    struct Case {
        const char* text;
        int language;
    } cases[] = {{"1", 1}, {"2", 2}, {"257", 1}, {"", 0}, {"  1\n", 1}, {"abc", 0}, {"3x 1", 3},
                 {"-255", 1}, {"99999999999999999999999", 255}};
    for (const Case& c : cases) EXPECT_EQ(poster::ParseLanguageSetting(c.text), c.language) << c.text;
}

}  // namespace
}  // namespace postertest
