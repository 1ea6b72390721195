#pragma once
// The language catalogues: the main catalogue (texts by id 0 ... 14999) and
// the error catalogue (texts by 32-bit code) of one language, read from
// "cat/main.cat" and "cat/error.cat" in the program folder.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CLanguage {
public:
    static constexpr int kMaxTexts = 15000;
    static constexpr int kMaxErrors = 15000;
    static constexpr const char* kStringNotFound = "< ERROR > LANGUAGE ID NOT FOUND!";
    static constexpr const char* kErrorNotFound = "< ERROR > GET ERROR ID NOT FOUND!";
    static constexpr const char* kOpenFailed = "Could not open File Catalog";
    static constexpr const char* kTooMany = "Errore Troppi Messaggi Caricati";
    static constexpr const char* kTooManyCaption = "ERRORE";
    // Letters of the languages 0 ... 4.
    static constexpr char kLetters[5] = {'E', 'I', 'T', 'F', 'S'};

    // One owned NUL-terminated text; null when the slot is empty.
    struct string {
        std::unique_ptr<char[]> text;
    };
    struct s_LinguaError {
        std::unique_ptr<char[]> text;
        int32_t code = 0;
    };

    CLanguage();
    ~CLanguage();
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // Loads both catalogues of a language (0 ... 4). The second argument is
    // not used. An index outside 0 ... 4 only clears the catalogues.
    void Load(uint8_t language, int unused = 0);
    void LoadErrors(uint8_t language);
    // Text of a main id; kStringNotFound when empty or outside 0 ... 14999.
    const char* GetString(int32_t id) const;
    // Text of the first error entry with that code; kErrorNotFound otherwise.
    const char* GetError(int32_t code) const;
    uint8_t GetLanguage() const { return language_; }
    void Clear();

    // Key readers of the line format, given the whole line.
    // Main: positions 1 ... 5 in decimal. Error: positions 1 ... 9, octal,
    // or hexadecimal after an "x"; clamped to 0x7FFFFFFF.
    static int32_t ReadMainKey(std::string_view line);
    static int32_t ReadErrorKey(std::string_view line);
    // A stored text: each backslash made LF and the character after it CR.
    static std::unique_ptr<char[]> UnescapeText(std::string_view text);

private:
    std::vector<string> texts_;
    uint8_t language_ = 0;
    std::vector<s_LinguaError> errors_;
    int32_t errorCount_ = 0;
};
