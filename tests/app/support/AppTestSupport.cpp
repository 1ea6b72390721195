/*
 * Lets window tests run the real main window without a display, standing between it and the
 * engine. A global environment creates the Qt application before the tests start, and the fixture
 * copies the catalogues from the source tree into a temporary program folder. Each command passing
 * through Send or SendNine is first added to the sent list, then shown to the whileRunning
 * callback, and only then answered. Send prefers scripted answers and falls back to the base
 * class, while SendNine goes straight to the base.
 */
#include "tests/app/support/AppTestSupport.h"

#include <fstream>
#include <sstream>

#include <QApplication>

namespace apptest {
namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform plugin while QApplication is constructed, so the variable has to
        // be set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are
    // members and not locals of SetUp.
    int argc_ = 1;
    char name_[9] = "test_app";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// Arguments arrive as untyped pointers, so the code alone decides how wide each one is read. Codes
// with no rule below are still recorded, with empty text and numbers.
void* TestMain::Send(int code, const char* name, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6) {
    SentCommand c{code, name ? name : "", {}, {}, {}};
    if (code == 0x2 || code == 0x4 || code == 0x5 || code == 0x6 || code == 0x7 || code == 0x8 || code == 0x9 ||
        code == 0x1001 || code == 0x1002)
        c.text = a1 ? static_cast<const char*>(a1) : "";
    // Design commands: the path, or the three parts of a render's target joined by '|'.
    if (code == 0x120003 || code == 0x120004 || code == 0x120005 || code == 0x12000D || code == 0x120207)
        c.text = a1 ? static_cast<const char*>(a1) : "";
    if (code == 0x12000C && a1 && a2 && a3)
        c.text = std::string(static_cast<const char*>(a1)) + "|" + static_cast<const char*>(a2) + "|" +
                 static_cast<const char*>(a3);
    if (code == 0x120001 && a1 && a2 && a3 && a4 && a5 && a6)
        c.ints = {*static_cast<int*>(a1), *static_cast<int*>(a2), *static_cast<int*>(a3), *static_cast<int*>(a4),
                  *static_cast<int*>(a5), *static_cast<uint8_t*>(a6)};
    if (code == 0x9 && a2 && a3) c.ints = {*static_cast<int*>(a2), *static_cast<int*>(a3)};
    if (code == 0x1002 || code == 0x1005) {
        if (code == 0x1005) c.ints = {*static_cast<int*>(a1), *static_cast<int*>(a2)};
        else c.ints = {*static_cast<int*>(a2), *static_cast<int*>(a3)};
    }
    // Filter commands: the filter id they were sent with.
    if ((code == 0xe || code == 0xf || code == 0x10 || code == 0x20003) && a1) c.ints = {*static_cast<int16_t*>(a1)};
    // Opacity, blend code, and the brush index with its four colour bytes (blue first).
    if ((code == 0x100B || code == 0x200) && a1) c.ints = {*static_cast<int*>(a1)};
    if (code == 0x100D && a1) c.ints = {*static_cast<uint8_t*>(a1)};
    // The brush alpha: brush and byte; the halftone preview: its width and height.
    if (code == 0x60005 && a1 && a2) c.ints = {*static_cast<int*>(a1), *static_cast<uint8_t*>(a2)};
    if (code == 0x35006 && a2 && a3) c.ints = {*static_cast<int*>(a2), *static_cast<int*>(a3)};
    if (code == 0x60004 && a1 && a2) {
        const auto* b = static_cast<const uint8_t*>(a2);
        c.ints = {*static_cast<int*>(a1), b[0], b[1], b[2], b[3]};
    }
    // Canvas tool commands: their int arguments in order; the clone marker's pair as two.
    static const std::map<int, int> kIntArgs{{0x60000, 5}, {0x60002, 1}, {0x70001, 1}, {0x70002, 4}, {0x70003, 4},
                                             {0x70005, 4}, {0x80003, 4}, {0x80005, 4}, {0x90002, 6},
                                             {0x5005, 4},  {0x5006, 4},  {0x120203, 2},
                                             {0x120204, 1}, {0x120205, 1}};
    // Reading stops at the first null, so 0x70002, listed with 4, records two ints when a3 is
    // null.
    if (auto it = kIntArgs.find(code); it != kIntArgs.end()) {
        void* args[] = {a1, a2, a3, a4, a5, a6};
        for (int i = 0; i < it->second && args[i]; ++i) c.ints.push_back(*static_cast<int*>(args[i]));
    }
    if (code == 0x60001 && a1 && a2 && a3 && a4) {
        const auto* pair = static_cast<const int*>(a2);
        c.ints = {*static_cast<int*>(a1), pair[0], pair[1], *static_cast<int*>(a3), *static_cast<int*>(a4)};
    }
    // Geometry commands: sizes and bytes as ints, a rotation's angle in reals.
    if (code == 0x1503 || code == 0x50003) {
        if (a1 && a2 && a3) c.ints = {*static_cast<int*>(a1), *static_cast<int*>(a2), *static_cast<uint8_t*>(a3)};
    } else if (code == 0x1505 || code == 0x50005) {
        if (a1 && a2 && a3) c.ints = {*static_cast<uint8_t*>(a1), *static_cast<int*>(a2), *static_cast<int*>(a3)};
    } else if ((code == 0x1506 || code == 0x50008) && a1 && a2) {
        c.ints = {*static_cast<uint8_t*>(a1)};
        // The float widens to double, so 0.1f does not compare equal to 0.1 in a test, while 90.0f
        // equals 90.0.
        c.reals = {*static_cast<float*>(a2)};
    } else if ((code == 0x1502 || code == 0x50002) && a1) {
        const auto* r = static_cast<const s_Rect6*>(a1);
        c.ints = {r->left, r->top, r->right, r->bottom, r->width, r->height};
    }
    // Paper and tile loads: the path, and 1 when there is one (0: a null path).
    if (code == 0x30000 || code == 0x35000) {
        c.text = a1 ? static_cast<const char*>(a1) : "";
        // The text is empty for both a null and an empty path; this flag tells them apart.
        c.ints = {a1 ? 1 : 0};
    }
    if ((code == 0x30004 || code == 0x5004) && a1) c.ints = {*static_cast<int*>(a1)};
    if ((code == 0x30002 || code == 0x35002) && a1) c.reals = {*static_cast<double*>(a1)};
    if (code == 0x35004 && a1) {
        const auto* b = static_cast<const uint8_t*>(a1);
        c.ints = {b[0], b[1], b[2], b[3]};
    }
    // Recorded before the callback, so whileRunning finds this command already in the list and
    // anything it sends in turn lands after it.
    sent.push_back(c);
    if (whileRunning) whileRunning(code);
    // Answered ahead of replies and answers, so entries there cannot change it; its own cell keeps
    // a busy query from overwriting a status answer still being read.
    if (code == 0x1000000) {
        busyCell_ = busy ? 1 : 0;
        return &busyCell_;
    }
    if (auto it = replies.find(code); it != replies.end()) return it->second;
    if (auto it = answers.find(code); it != answers.end()) {
        // Here -1 stands for a null answer; other values, 0 included, come back through cell_,
        // which the next scripted status overwrites.
        if (it->second == -1) return nullptr;
        cell_ = it->second;
        return &cell_;
    }
    return TfrmMain::Send(code, name, a1, a2, a3, a4, a5, a6);
}

void* TestMain::SendNine(int code, const char* name, const std::array<void*, 9>& args) {
    SentCommand c{code, name ? name : "", {}, {}};
    // A null is recorded as 0, so the list has nine entries and a null looks the same as a pointer
    // to zero.
    for (void* a : args) c.ints.push_back(a ? *static_cast<int*>(a) : 0);
    sent.push_back(c);
    if (whileRunning) whileRunning(code);
    return TfrmMain::SendNine(code, name, args);
}

// copy_file creates no directories, so the temporary folder must already hold cat by now; a failed
// copy throws.
AppTest::AppTest() {
    const std::filesystem::path source = std::filesystem::path(MIRELO_SOURCE_DIR) / "data";
    for (const char* cat : {"cat/main.cat", "cat/error.cat"})
        std::filesystem::copy_file(source / cat, folder / cat, std::filesystem::copy_options::overwrite_existing);
}

std::unique_ptr<TestMain> AppTest::MakeMain() {
    auto m = std::make_unique<TestMain>();
    m->FormCreate();
    m->resize(1000, 700);
    return m;
}

// A file that cannot be opened gives an empty string, the same as an empty one.
std::string AppTest::ReadFile(const std::string& rel) const {
    std::ifstream in(folder / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void AppTest::WriteFile(const std::string& rel, const std::string& bytes) const {
    std::ofstream out(folder / rel, std::ios::binary);
    out << bytes;
}

}  // namespace apptest
