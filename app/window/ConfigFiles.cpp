// cfg/art.cfg (language and version) and cfg/art.opt (the engine's options).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <QLocale>

#include "app/window/MainWindow.h"
#include "app/dialogs/Options.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "services/Language.h"

namespace {

// Ties a key in the file to one integer option. Exactly one of the two member pointers is set,
// depending on whether the value lies in the options themselves or in their load part.
struct OptionKey {
    const char* key;
    int s_MireloOptions::*field;
    int s_MireloOptions_Load::*loadField;
};

// The value records in file order.
const OptionKey kOptionKeys[] = {
    {"[GENERAL OPTIMIZE VANDREL]", &s_MireloOptions::optimize, nullptr},
    {"[GENERAL FORCE64]", &s_MireloOptions::force64, nullptr},
    {"[GENERAL DEBUGCONSOLE]", &s_MireloOptions::debugConsole, nullptr},
    {"[GENERAL DRIVER2D]", &s_MireloOptions::driver2D, nullptr},
    {"[GENERAL VIEWFAST]", &s_MireloOptions::viewFast, nullptr},
    {"[LOAD RAW BGR]", nullptr, &s_MireloOptions_Load::channelOrder},
    {"[LOAD RAW INTERPOLATE]", nullptr, &s_MireloOptions_Load::interpolate},
    {"[LOAD RAW PIXELCORRECTION]", nullptr, &s_MireloOptions_Load::pixelCorrection},
    {"[LOAD RAW WHITEBALANCE]", nullptr, &s_MireloOptions_Load::whiteBalance},
    {"[SAVE PROJECT COMPRESSION]", &s_MireloOptions::projectCompression, nullptr},
    {"[SAVE JPEG QUALITY]", &s_MireloOptions::jpegQuality, nullptr},
    {"[WINDOW WIZARD]", &s_MireloOptions::windowWizard, nullptr},
    {"[WINDOW FORUM]", &s_MireloOptions::windowForum, nullptr},
    {"[GUIDES VIEW]", &s_MireloOptions::guidesView, nullptr},
    {"[GUIDES SNAP]", &s_MireloOptions::guidesSnap, nullptr},
};

// Returns a reference so that loading can write and saving can read through the same table. An
// entry with both pointers null would be invalid here.
int& FieldOf(s_MireloOptions& o, const OptionKey& k) { return k.field ? o.*k.field : o.load.*k.loadField; }

// The number of a record: digits and '-' outside brackets, up to the first other character.
int RecordValue(const std::string& record) {
    // Keeps digits in the key out of the value: in "[GENERAL FORCE64] 0" the 64 is inside the
    // brackets and the result is 0. Without digits the result is also 0.
    int depth = 0;
    std::string digits;
    for (char c : record) {
        if (c == '[') ++depth;
        else if (c == ']') --depth;
        else if (depth <= 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '-')) digits += c;
        else if (depth <= 0 && !digits.empty()) break;
    }
    // strtol stops at a misplaced '-' the way the original conversion did; it saturates instead of wrapping.
    const long v = std::strtol(digits.c_str(), nullptr, 10);
    return static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

}  // namespace

// Returns 1 when there is no settings file and 0 when one was read. Without an engine the file is
// still evaluated, but no language is loaded.
int TfrmMain::LoadConfig() {
    CLanguage* lang = g_Engine ? g_Engine->GetLanguage() : nullptr;
    uint8_t language = 0;
    int result = 0;
    // Two words: the first few kilobytes hold them; no regular file reads as none.
    std::string text;
    std::FILE* file = platform::OpenRegularFile(platform::ProgramPath("cfg/art.cfg").string());
    const bool found = file != nullptr;
    if (file) {
        text.resize(4096);
        // Cuts the buffer to the bytes actually read, so no zero bytes are left behind the text.
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
    }
    std::istringstream in(text);
    if (!found) {
        language = QLocale::system().language() == QLocale::Italian ? 1 : 0;
        result = 1;
    } else {
        std::string word;
        if (!(in >> word)) word.clear();
        word = word.substr(0, 255);
        long value = 0;
        for (char c : word) {
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            // The mask keeps a long run of digits from overflowing and does not affect the low
            // byte used below: 257 ends up as language 1. A word without a leading digit gives 0.
            value = (value * 10 + (c - '0')) & 0xFFFF;
        }
        language = static_cast<uint8_t>(value & 0xFF);
        std::string version;
        if (!(in >> version)) version.clear();
        // A missing version word counts as a different version. A match leaves the flag as it was.
        if (version.substr(0, 255) != VersionString()) showWhatsNew = 1;
    }
    if (lang) lang->Load(language, 0);
    return result;
}

void TfrmMain::SaveConfig() {
    const CLanguage* lang = g_Engine ? g_Engine->GetLanguage() : nullptr;
    std::FILE* f = std::fopen(platform::ProgramPath("cfg/art.cfg").c_str(), "w");
    if (!f) return;
    // Language first and version second, separated by white space, is the order LoadConfig reads
    // them in.
    std::fprintf(f, "%d\n%s\n", lang ? lang->GetLanguage() : 0, VersionString());
    std::fclose(f);
}

// Writes straight into the options the engine hands out, so an option without a record keeps its
// value. The result is 1 even when no file was read.
int TfrmMain::LoadOptions() {
    auto* options = static_cast<s_MireloOptions*>(Send(0x900, "commandOptionsGet"));
    std::FILE* f = options ? platform::OpenRegularFile(platform::ProgramPath("cfg/art.opt").string()) : nullptr;
    if (f) {
        for (;;) {
            // Skips to the next bracket, which also passes over the zero byte that ended the
            // previous record.
            int c = std::fgetc(f);
            while (c != EOF && c != '[') c = std::fgetc(f);
            if (c == EOF) break;
            std::string record = "[";
            // Each '[' starts the record afresh.
            while ((c = std::fgetc(f)) != EOF && c != 0 && record.size() < 4096) {
                // After a stray "[abc" the next bracket drops what was collected, so the key
                // always stands at the start of the record.
                if (c == '[') record.clear();
                record += static_cast<char>(c);
            }
            if (record.rfind("[VERSION]", 0) == 0) continue;
            const OptionKey* found = nullptr;
            for (const OptionKey& k : kOptionKeys)
                if (record.compare(0, std::strlen(k.key), k.key) == 0) found = &k;
            // An unknown key ends the reading, and "[END]" stops the loop in just this way.
            // Records after an unknown key are not applied.
            if (!found) break;
            FieldOf(*options, *found) = RecordValue(record);
            // Tested only after the value is stored, so a last record without its closing zero
            // byte still counts.
            if (c == EOF) break;
        }
        std::fclose(f);
    }
    // Runs without a file too, so the dialog takes over the options as they stand.
    if (frmOptions) frmOptions->ReadOptions();
    return 1;
}

void TfrmMain::SaveOptions() {
    auto* options = static_cast<s_MireloOptions*>(Send(0x900, "commandOptionsGet"));
    if (!options) return;
    // Binary mode, because the records are separated by zero bytes and must be written unchanged.
    std::FILE* f = std::fopen(platform::ProgramPath("cfg/art.opt").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "[VERSION] %s", VersionString());
    std::fputc(0, f);
    for (const OptionKey& k : kOptionKeys) {
        // Gives for example "[SAVE JPEG QUALITY] 90 " for a value of 90, followed by the zero byte
        // at which LoadOptions ends the record.
        std::fprintf(f, "%s %d ", k.key, FieldOf(*options, k));
        std::fputc(0, f);
    }
    std::fputs("[END]", f);
    std::fputc(0, f);
    std::fclose(f);
}
