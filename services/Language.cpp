/*
 * Loads the texts of one language from two catalogue files and hands them out by number. Load
 * empties both tables, stores each main text at the index of its id, then calls LoadErrors, which
 * packs error texts into consecutive slots with their codes beside them. GetString can therefore
 * index directly, while GetError has to search. Pointers to stored texts belong to the tables and
 * must not be kept across a load or Clear.
 */
#include "services/Language.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/Hooks.h"
#include "services/StdioFile.h"
#include "platform/ProgramFolder.h"
#include "services/CatalogueLines.h"

namespace {

constexpr size_t kMainColon = 6;
constexpr size_t kErrorColon = 10;

// A line belongs to the language when its letter comes first and the colon stands in the fixed
// column, as in "E00012:Open" for the main catalogue. The size test must come first because it
// guards both index reads.
bool Counts(const std::string& line, char letter, size_t colon) {
    return line.size() > colon && line[0] == letter && line[colon] == ':';
}

StdioFile OpenCatalogue(const std::string& path) {
    StdioFile f = OpenRegularStdioFile(path);
    if (!f) platform::ShowMessage(CLanguage::kOpenFailed, path);
    return f;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than either base, so the caller's comparison with the base ends the number here.
    return 99;
}

}  // namespace

CLanguage::CLanguage() : texts_(kMaxTexts), errors_(kMaxErrors) {}

CLanguage::~CLanguage() { Clear(); }

void CLanguage::Clear() {
    for (auto& t : texts_) t.text.reset();
    for (auto& e : errors_) e.text.reset();
}

int32_t CLanguage::ReadMainKey(std::string_view line) {
    // The letter reads as a leading 0; the digits stop at the first non-digit.
    int32_t v = 0;
    // At most five digits are read, so the result lies between 0 and 99999 and cannot overflow.
    // That is why Load checks only the upper bound.
    for (size_t i = 1; i < kMainColon && i < line.size(); ++i) {
        char c = line[i];
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

int32_t CLanguage::ReadErrorKey(std::string_view line) {
    std::string_view key = line.substr(0, std::min(line.size(), kErrorColon));
    size_t i = 1;
    // Without an x the digits are octal: "E000000017:" gives 15, while "Ex0000001F:" gives 31.
    int base = 8;
    if (key.size() > 1 && (key[1] == 'x' || key[1] == 'X')) {
        base = 16;
        i = 2;
    }
    int64_t v = 0;
    for (; i < key.size(); ++i) {
        int d = DigitValue(key[i]);
        if (d >= base) break;
        v = v * base + d;
        // Tested after every digit, so the 64-bit value cannot overflow; xFFFFFFFF ends as
        // 2147483647.
        if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int32_t>(v);
}

std::unique_ptr<char[]> CLanguage::UnescapeText(std::string_view text) {
    // A backslash at the very end still yields LF CR, so one byte more at most.
    auto out = std::make_unique<char[]>(text.size() + 2);
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            out[n++] = '\n';
            out[n++] = '\r';
            ++i;  // the following character is replaced
        } else {
            out[n++] = text[i];
        }
    }
    out[n] = '\0';
    return out;
}

void CLanguage::Load(uint8_t language, int /*unused*/) {
    Clear();
    if (language >= sizeof kLetters) return;
    const char letter = kLetters[language];
    const std::string path = platform::ProgramPath("cat/main.cat").string();
    StdioFile file = OpenCatalogue(path);
    // Without the main catalogue the error catalogue is not read either, and language_ keeps its
    // previous value.
    if (!file) return;
    CCatalogueLines lines(file.get());
    std::string line;
    while (lines.Next(line)) {
        if (!Counts(line, letter, kMainColon)) continue;
        int32_t id = ReadMainKey(line);
        if (id >= kMaxTexts) {
            platform::ShowMessage(kTooMany, kTooManyCaption);
            continue;
        }
        // A later line with the same id replaces the earlier text; among error entries the first
        // one wins instead.
        texts_[id].text = UnescapeText(std::string_view(line).substr(kMainColon + 1));
    }
    file.reset();
    LoadErrors(language);
    language_ = language;
}

void CLanguage::LoadErrors(uint8_t language) {
    if (language >= sizeof kLetters) return;
    const char letter = kLetters[language];
    const std::string path = platform::ProgramPath("cat/error.cat").string();
    StdioFile file = OpenCatalogue(path);
    if (!file) return;
    // Done only once the file is open, so a direct call that fails to open it keeps the old error
    // texts.
    for (auto& e : errors_) e.text.reset();
    CCatalogueLines lines(file.get());
    std::string line;
    int32_t count = 0;
    while (lines.Next(line)) {
        if (!Counts(line, letter, kErrorColon)) continue;
        if (count >= kMaxErrors) {
            platform::ShowMessage(kTooMany, kTooManyCaption);
            continue;
        }
        errors_[count].code = ReadErrorKey(line);
        errors_[count].text = UnescapeText(std::string_view(line).substr(kErrorColon + 1));
        ++count;
    }
    errorCount_ = count;
}

const char* CLanguage::GetString(int32_t id) const {
    if (id < 0 || id >= kMaxTexts || !texts_[id].text) return kStringNotFound;
    return texts_[id].text.get();
}

const char* CLanguage::GetError(int32_t code) const {
    for (int32_t i = 0; i < errorCount_; ++i) {
        if (errors_[i].code != code) continue;
        // Clear drops the texts but leaves the codes and the count, so a matching entry may have
        // no text.
        return errors_[i].text ? errors_[i].text.get() : kErrorNotFound;
    }
    return kErrorNotFound;
}
