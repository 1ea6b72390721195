#pragma once
// The windows' dialogs behind one interface: questions and OK boxes, file
// choosers, colour and text input. The program uses the Qt dialogs; tests
// install ScriptedDialogs so no modal dialog ever blocks them.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imaging/core/CoreTypes.h"
#include "platform/Hooks.h"

class QFont;
class QPrinter;
class QWidget;

// A file filter: caption and pattern list ("*.jpg;*.jpeg") per entry.
using FileFilter = std::vector<std::pair<std::string, std::string>>;

class CDialogs {
public:
    virtual ~CDialogs() = default;
    virtual platform::MsgAnswer Message(std::string_view text, std::string_view caption,
                                        platform::MsgButtons buttons) = 0;
    // A chosen path, or none when cancelled. *index is the 1-based filter entry
    // (in: the entry shown first, out: the one chosen).
    virtual std::optional<std::string> OpenFile(QWidget* owner, const std::string& folder, const FileFilter& filter,
                                                int* index) = 0;
    virtual std::optional<std::string> SaveFile(QWidget* owner, const std::string& folder,
                                                const std::string& defaultName, const FileFilter& filter,
                                                int* index) = 0;
    // A colour as 0x00BBGGRR, or none.
    virtual std::optional<uint32_t> Colour(QWidget* owner, uint32_t initial) = 0;
    virtual std::optional<std::string> Input(QWidget* owner, const std::string& caption, const std::string& prompt,
                                             const std::string& initial) = 0;
    // The index of the item chosen from a list (current shown first), or none when cancelled.
    virtual std::optional<int> Choice(QWidget* owner, const std::string& caption, const std::string& prompt,
                                      const std::vector<std::string>& items, int current) = 0;
    // The printer set-up (printer, paper, orientation) on `printer`; false when cancelled.
    virtual bool PrinterSetup(QWidget* owner, QPrinter& printer) = 0;
    // The print dialog offering pages from..to: the range chosen, or none when cancelled.
    virtual std::optional<std::pair<int, int>> PrintPages(QWidget* owner, QPrinter& printer, int from, int to) = 0;
    // The font chosen (initial shown first), or none when cancelled.
    virtual std::optional<FontSpec> Font(QWidget* owner, const FontSpec& initial) = 0;
};

// A font description as Qt shows it, and back; what Qt has no field for
// (pitch, charset, pixels per inch) comes from `base`.
QFont QFontOf(const FontSpec& font);
FontSpec FontSpecOf(const QFont& font, const FontSpec& base);

// The installed dialogs (the Qt ones unless a test installed others).
CDialogs& Dialogs();
void SetDialogs(CDialogs* dialogs);  // nullptr restores the Qt dialogs

// Scripted answers, recorded calls.
class ScriptedDialogs : public CDialogs {
public:
    struct FileCall {
        bool save = false;
        std::string folder, defaultName;
        FileFilter filter;
    };
    struct FileAnswer {
        std::optional<std::string> path;
        int index = 1;
    };
    struct MessageCall {
        std::string text, caption;
        platform::MsgButtons buttons;
    };
    std::deque<platform::MsgAnswer> answers;  // the default button once empty
    std::deque<FileAnswer> files;             // cancel once empty
    std::deque<std::optional<uint32_t>> colours;
    std::deque<std::optional<std::string>> inputs;
    std::deque<std::optional<int>> choices;  // cancel once empty
    std::vector<std::vector<std::string>> choiceCalls;  // the items of each list choice
    std::vector<MessageCall> messages;
    std::vector<FileCall> fileCalls;
    // Each set-up answer may change the printer as the user would; cancel once empty.
    std::deque<std::function<bool(QPrinter&)>> printerSetups;
    int printerSetupCalls = 0;
    std::deque<std::optional<std::pair<int, int>>> printPages;  // cancel once empty
    std::vector<std::pair<int, int>> printPagesCalls;           // the pages offered
    std::deque<std::optional<FontSpec>> fonts;                   // cancel once empty
    std::vector<FontSpec> fontCalls;                             // the font shown first

    ScriptedDialogs() { SetDialogs(this); }
    ~ScriptedDialogs() override { SetDialogs(nullptr); }

    platform::MsgAnswer Message(std::string_view text, std::string_view caption,
                                platform::MsgButtons buttons) override;
    std::optional<std::string> OpenFile(QWidget* owner, const std::string& folder, const FileFilter& filter,
                                        int* index) override;
    std::optional<std::string> SaveFile(QWidget* owner, const std::string& folder, const std::string& defaultName,
                                        const FileFilter& filter, int* index) override;
    std::optional<uint32_t> Colour(QWidget* owner, uint32_t initial) override;
    std::optional<std::string> Input(QWidget* owner, const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override;
    std::optional<int> Choice(QWidget* owner, const std::string& caption, const std::string& prompt,
                              const std::vector<std::string>& items, int current) override;
    bool PrinterSetup(QWidget* owner, QPrinter& printer) override;
    std::optional<std::pair<int, int>> PrintPages(QWidget* owner, QPrinter& printer, int from, int to) override;
    std::optional<FontSpec> Font(QWidget* owner, const FontSpec& initial) override;

private:
    std::optional<std::string> NextFile(int* index);
};

// The file chooser of the file commands: one dialog per call.
class CFileDialog {
public:
    static constexpr uint32_t kFlags = 0x881804;
    std::optional<std::string> OpenDialog(QWidget* owner, const std::string& folder, uint32_t flags,
                                          const FileFilter& filter, int* index = nullptr);
    std::optional<std::string> SaveDialog(QWidget* owner, const std::string& folder, const std::string& defaultName,
                                          uint32_t flags, const FileFilter& filter, int* index = nullptr);
};
