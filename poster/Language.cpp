/*
 * Fills the poster program's text slots and error list from the catalogue files, and reads the
 * language number out of the settings text. A load scans a file line by line and keeps the lines
 * that start with the language's letter and have a colon at the expected place. Lookups then go by
 * id into slots allocated once in the constructor.
 */
#include "poster/Language.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/Hooks.h"
#include "platform/ProgramFolder.h"
#include "services/CatalogueLines.h"
#include "services/Language.h"
#include "services/StdioFile.h"

namespace poster {
namespace {

constexpr size_t kTextColon = 6;
constexpr size_t kErrorColon = 10;

// The letter of a language; 0 (which starts no line) outside 0 ... 4.
char LetterOf(uint8_t language) { return language < sizeof CLanguage::kLetters ? CLanguage::kLetters[language] : 0; }

bool Counts(const std::string& line, char letter, size_t colon) {
    // The size is tested before the colon is indexed. A text line has its colon at index 6, so its
    // text starts at 7.
    return letter != 0 && line.size() > colon && line[0] == letter && line[colon] == ':';
}

StdioFile OpenCatalogue(const std::string& path) {
    StdioFile f = OpenRegularStdioFile(path);
    if (!f) platform::ShowMessage(CLanguage::kOpenFailed, path);
    return f;
}

// The leading :: picks the global class; the bare name means this namespace's own.
std::string Unescaped(std::string_view text) { return ::CLanguage::UnescapeText(text).get(); }

}  // namespace

CLanguage::CLanguage() : texts_(kMaxTexts) {}

void CLanguage::Load(uint8_t language) {
    const char letter = LetterOf(language);
    StdioFile file = OpenCatalogue(platform::ProgramPath("cat/poster.cat").string());
    if (!file) return;
    CCatalogueLines lines(file.get());
    std::string line;
    while (lines.Next(line)) {
        if (!Counts(line, letter, kTextColon)) continue;
        const int32_t id = ::CLanguage::ReadMainKey(line);
        if (id >= kMaxTexts) {
            platform::ShowMessage(kTooMany, kTooManyCaption);
            continue;
        }
        texts_[static_cast<size_t>(id)] = Unescaped(std::string_view(line).substr(kTextColon + 1));
    }
    // The first file is closed before the second is opened. The language is recorded even when the
    // error catalogue does not open.
    file.reset();
    LoadErrors(language);
    language_ = language;
}

void CLanguage::LoadErrors(uint8_t language) {
    const char letter = LetterOf(language);
    StdioFile file = OpenCatalogue(platform::ProgramPath("cat/error.cat").string());
    if (!file) return;
    // Cleared only once the file is open, so a failed open keeps the former entries.
    errors_.clear();
    CCatalogueLines lines(file.get());
    std::string line;
    while (lines.Next(line)) {
        if (!Counts(line, letter, kErrorColon)) continue;
        if (errors_.size() >= static_cast<size_t>(kMaxErrors)) {
            platform::ShowMessage(kTooMany, kTooManyCaption);
            continue;
        }
        errors_.push_back({Unescaped(std::string_view(line).substr(kErrorColon + 1)), ::CLanguage::ReadErrorKey(line)});
    }
}

const std::string& CLanguage::GetString(int id) const {
    static const std::string empty;
    if (id < 0 || id >= kMaxTexts) return empty;
    return texts_[static_cast<size_t>(id)];
}

uint8_t ParseLanguageSetting(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string word = text.substr(at, end - at);
    // strtoll clamps where atol would overflow.
    const long long value = std::strtoll(word.c_str(), nullptr, 10);
    // "257" gives 1. "-1" gives 255, for which LetterOf returns 0.
    return static_cast<uint8_t>(static_cast<unsigned long long>(value) & 0xFF);
}

}  // namespace poster
