#pragma once
// The poster program's catalogue: "cat/poster.cat" read into fixed slots by
// id, then the error entries of "cat/error.cat" in file order. A slot keeps
// its text until a later load writes the same id, so a language that lacks an
// id shows what the previous language had there.
#include <cstdint>
#include <string>
#include <vector>

namespace poster {

class CLanguage {
public:
    static constexpr int kMaxTexts = 15000;
    static constexpr int kMaxErrors = 15000;
    static constexpr const char* kOpenFailed = "Could not open File Catalog";
    static constexpr const char* kTooMany = "Errore Troppi Messaggi Caricati";
    static constexpr const char* kTooManyCaption = "ERRORE";
    // Letters of the languages 0 ... 4.
    static constexpr char kLetters[5] = {'E', 'I', 'T', 'F', 'S'};

    struct Error {
        std::string text;
        int32_t code = 0;
    };

    CLanguage();

    // Reads the texts of a language, then its error entries, and records the
    // language. A language outside 0 ... 4 matches no line. A file that does
    // not open shows kOpenFailed captioned with its path and changes nothing.
    void Load(uint8_t language);
    void LoadErrors(uint8_t language);
    // The text of an id; empty for an id never loaded or outside 0 ... 14999.
    const std::string& GetString(int id) const;
    uint8_t GetLanguage() const { return language_; }
    const std::vector<Error>& Errors() const { return errors_; }

private:
    std::vector<std::string> texts_;
    uint8_t language_ = 0;
    std::vector<Error> errors_;
};

// The language number of "cfg/derodida.cfg" text: its first word as atol reads
// it (0 without one, a number beyond the range clamped), low byte kept.
uint8_t ParseLanguageSetting(const std::string& text);

}  // namespace poster
