#pragma once
// The main window on the offscreen platform in a fresh program folder, with
// scripted dialogs and engine answers scripted per command code.
#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/Dialogs.h"
#include "app/window/MainWindow.h"
#include "tests/support/TempProgramFolder.h"

namespace apptest {

struct SentCommand {
    int code;
    std::string name;
    std::string text;  // the first argument when the command takes a path
    std::vector<int> ints;  // the int arguments 2 and 3, where sent; a filter command's id; panel commands: see Send
    std::vector<double> reals;  // floating arguments, where recorded
};

class TestMain : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    std::vector<SentCommand> sent;
    std::map<int, int> answers;  // code -> status cell; absent codes go to the engine
    std::map<int, void*> replies;  // code -> the pointer answered (null: none), ahead of answers
    // Runs inside every command, as messages pumped while the engine works.
    std::function<void(int code)> whileRunning;
    bool busy = false;
    int modified = 0;
    int hasDocument = 0;
    int width = 0, height = 0;

    bool WasSent(int code) const {
        for (const auto& c : sent)
            if (c.code == code) return true;
        return false;
    }
    const SentCommand* Find(int code) const {
        for (const auto& c : sent)
            if (c.code == code) return &c;
        return nullptr;
    }

protected:
    void* Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) override;
    // Nine-argument commands: every argument recorded as an int.
    void* SendNine(int code, const char* name, const std::array<void*, 9>& args) override;
    int EngineModified() const override { return modified; }
    int EngineHasDocument() const override { return hasDocument; }
    int WorkWidth() const override { return width; }
    int WorkHeight() const override { return height; }

private:
    int cell_ = 0;
    int busyCell_ = 0;
};

// A program folder with the catalogues.
class AppTest : public ::testing::Test {
protected:
    AppTest();
    std::unique_ptr<TestMain> MakeMain();
    std::string ReadFile(const std::string& rel) const;
    void WriteFile(const std::string& rel, const std::string& bytes) const;

    testsupport::TempProgramFolder folder;
    ScriptedDialogs dialogs;
};

}  // namespace apptest
