/*
 * Builds plug-in descriptors in memory, places them under a temporary Plug-Ins folder and checks
 * what CPlugIn makes of them. Scan walks the folder and fills the packages and the list of names;
 * FindByName and FindById search those packages, so they need a Scan first, and LoadResolution
 * then lists the templates of a package found. CheckHeader and LoadPlugIn take a path and can be
 * called alone. The box records the messages shown on failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/TestDoubles.h"
#include "services/PlugIn.h"
#include "services/PlugInFormat.h"
#include "tests/services/Files.h"
#include "tests/support/TempProgramFolder.h"

namespace fs = std::filesystem;
namespace pf = plugin_format;
using platform::fakes::RecordingMessageBox;
using platform::fakes::ScopedMessageBox;
using servicestest::WriteFile;

namespace {

// count is the number written into the file and entries are what follows it; the two may differ,
// to make a file that promises more than it holds.
std::vector<uint8_t> Descriptor(int32_t id, const std::string& name, int8_t count = 1,
                                std::vector<pf::Entry> entries = {pf::Entry{}}) {
    return pf::BuildDescriptor(id, count, {name, "t2", "t3", "t4", "t5"}, entries);
}

class PlugInTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder home;
    RecordingMessageBox box;
    ScopedMessageBox guard{&box};
    CPlugIn plugins;
    std::vector<std::string> names;

    // Ends in a slash because paths and package folders are compared as joined strings.
    std::string Root() const { return (home / "Plug-Ins").string() + "/"; }
    void Put(const std::string& rel, const std::vector<uint8_t>& bytes) { WriteFile(home / "Plug-Ins" / rel, bytes); }
};

TEST_F(PlugInTest, ScanFindsValidPackagesInNameOrder) {
    Put("b_pack/deep/er/two.plugin", Descriptor(2, "Two levels down"));
    Put("a_first.PLUGIN", Descriptor(1, "Capitals"));
    Put(".hidden.plugin", Descriptor(3, "Hidden"));
    auto wrongMark = Descriptor(4, "Wrong mark");
    wrongMark[pf::kMark[4].position] ^= 1;
    Put("c_wrong_mark.plugin", wrongMark);
    auto wrongKind = Descriptor(5, "Wrong kind");
    wrongKind[8] = 'D';
    Put("d_wrong_kind.plugin", wrongKind);
    Put("e_short.plugin", std::vector<uint8_t>(100, 0));
    Put("f_other.txt", Descriptor(6, "Other extension"));
    Put("z_last.plugin", Descriptor(7, "Last"));

    plugins.Scan(Root(), names);
    // The order follows the paths, not the names: a_first, b_pack, z_last. The extension matches
    // in capitals too, and hidden files are passed over.
    EXPECT_EQ(names, (std::vector<std::string>{"Capitals", "Two levels down", "Last"}));
    EXPECT_TRUE(box.calls.empty());
    ASSERT_EQ(plugins.Packages().size(), 3u);
    EXPECT_EQ(plugins.Packages()[1]->folder, Root() + "b_pack/deep/er/");
    EXPECT_EQ(plugins.Packages()[0]->folder, Root());
}

TEST_F(PlugInTest, ScanEndsOnLinkLoopsAndSkipsNonRegularFiles) {
    Put("pack/one.plugin", Descriptor(1, "One"));
    // Points back at the root, so a walk that followed it would meet one.plugin again and again
    // under pack/loop.
    fs::create_directory_symlink(home / "Plug-Ins", home / "Plug-Ins/pack/loop");
    fs::create_symlink(home / "nowhere.plugin", home / "Plug-Ins/dangling.plugin");
    // Opening a FIFO for reading waits for a writer, so the scan must pass over it by its kind;
    // the extension alone would let it in.
    ASSERT_EQ(mkfifo((home / "Plug-Ins/fifo.plugin").c_str(), 0644), 0);
    plugins.Scan(Root(), names);
    EXPECT_EQ(names, std::vector<std::string>{"One"});
}

TEST_F(PlugInTest, MissingFolderGivesAnEmptyCatalogue) {
    plugins.Scan((home / "no-such-folder/").string(), names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(plugins.FindById(0), nullptr);
    EXPECT_EQ(plugins.FindByName(""), nullptr);
}

// The scan as a user that cannot read a descriptor; as root, in a child
// process that gives its rights up first.
TEST_F(PlugInTest, UnreadableDescriptorShowsItsMessageAndIsSkipped) {
    Put("a.plugin", Descriptor(1, "Readable"));
    Put("b.plugin", Descriptor(2, "Unreadable"));
    Put("c.plugin", Descriptor(3, "Also readable"));
    const std::string locked = Root() + "b.plugin";
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // The child runs as another user and must be able to walk down to the files. The iterator
    // doesn't yield home itself, so its mode is set after the loop.
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        if (e.is_directory()) chmod(e.path().c_str(), 0755);
    chmod(home.path().c_str(), 0755);

    // Gives one bool instead of using EXPECT, as a failure noted in the child's copy of the test
    // would never reach the parent.
    auto run = [&]() -> bool {
        RecordingMessageBox childBox;
        ScopedMessageBox childGuard(&childBox);
        CPlugIn scan;
        std::vector<std::string> found;
        scan.Scan(Root(), found);
        return found == std::vector<std::string>{"Readable", "Also readable"} && childBox.calls.size() == 1 &&
               childBox.calls[0].text == "CLoadProject::Load" && childBox.calls[0].caption == locked;
    };
    // Permission bits don't stop root from reading, so root takes the way through the child.
    if (geteuid() != 0) {
        EXPECT_TRUE(run());
        return;
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && run();
        // Leaves without destructors or exit handlers, so the clean-up stays with the parent.
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(PlugInTest, OpenFailuresShowTheirMessages) {
    const std::string missing = Root() + "missing.plugin";
    s_PlugInDef def;
    EXPECT_EQ(plugins.CheckHeader(missing), 0);
    EXPECT_EQ(plugins.LoadPlugIn(missing, &def), 0);
    ASSERT_EQ(box.calls.size(), 2u);
    // The text tells which call failed; this one is also what a Scan shows for an unreadable file.
    EXPECT_EQ(box.calls[0].text, "CLoadProject::Load");
    EXPECT_EQ(box.calls[1].text, "CPlugIn::LoadPlugIn");
    EXPECT_EQ(box.calls[1].caption, missing);
}

TEST_F(PlugInTest, LoadPlugInReadsEveryField) {
    pf::Entry a{210.0f, 297.0f, 300, 2, 2480, 3508, 7, 8, 9, 1};
    pf::Entry b{8.5f, 11.0f, 150, 0, 1275, 1650, -1, -2, -3, 0};
    auto bytes = pf::BuildDescriptor(-42, 2, {std::string(300, 'N'), "second", "third", "fourth", "fifth"}, {a, b});
    Put("x/full.plugin", bytes);
    s_PlugInDef def;
    ASSERT_EQ(plugins.LoadPlugIn(Root() + "x/full.plugin", &def), 1);
    EXPECT_EQ(def.id, -42);
    EXPECT_EQ(def.count, 2);
    EXPECT_EQ(def.name, std::string(255, 'N'));
    EXPECT_EQ(def.text2, "second");
    EXPECT_EQ(def.text5, "fifth");
    EXPECT_EQ(def.folder, Root() + "x/");
    EXPECT_FLOAT_EQ(def.width[0], 210.0f);
    EXPECT_FLOAT_EQ(def.height[1], 11.0f);
    EXPECT_EQ(def.dpi[0], 300);
    EXPECT_EQ(def.unit[0], 2);
    EXPECT_EQ(def.pixelWidth[1], 1275);
    EXPECT_EQ(def.pixelHeight[0], 3508);
    EXPECT_EQ(def.reserved1[1], -1);
    EXPECT_EQ(def.reserved3[0], 9);
    EXPECT_EQ(def.hasTemplates[0], 1);
    EXPECT_EQ(def.hasTemplates[1], 0);

    // A text block filled to its end without a NUL keeps all its bytes.
    std::fill_n(bytes.begin() + pf::kBodyStart + 256, 16, 'Q');
    Put("x/full.plugin", bytes);
    ASSERT_EQ(plugins.LoadPlugIn(Root() + "x/full.plugin", &def), 1);
    // text2 starts 256 bytes into the body and is 16 long, so the Qs leave no room for a NUL.
    // Reading must stop at the end of the block, or text3 would run into it.
    EXPECT_EQ(def.text2, std::string(16, 'Q'));
    EXPECT_EQ(def.text3, "third");
}

TEST_F(PlugInTest, EntryCountIsClampedAndACutFileIsRefused) {
    std::vector<pf::Entry> ten(10);
    for (int i = 0; i < 10; ++i) ten[i].dpi = 100 + i;
    struct Case {
        // Negative counts become 0 and those above ten become ten: -5 loads with 0, 12 and 127
        // with 10. A 4 with three entries in the file is refused and count stays 0.
        int8_t stored;
        size_t entriesInFile;
        int loaded;
        int count;
    } cases[] = {{-5, 0, 1, 0}, {0, 0, 1, 0}, {3, 3, 1, 3}, {12, 10, 1, 10}, {127, 10, 1, 10}, {4, 3, 0, 0}};
    for (const auto& c : cases) {
        std::vector<pf::Entry> entries(ten.begin(), ten.begin() + c.entriesInFile);
        Put("n.plugin", pf::BuildDescriptor(1, c.stored, {"n", "", "", "", ""}, entries));
        s_PlugInDef def;
        EXPECT_EQ(plugins.LoadPlugIn(Root() + "n.plugin", &def), c.loaded) << int(c.stored);
        EXPECT_EQ(def.count, c.count) << int(c.stored);
        if (c.count > 0) {
            // The dpi values differ by entry, so this shows the last one in its own place: with
            // count 10, dpi[9] is 109.
            EXPECT_EQ(def.dpi[c.count - 1], 100 + c.count - 1);
        }
    }
    auto cut = Descriptor(1, "cut");
    // The cut falls after the header, so CheckHeader still takes the file while LoadPlugIn refuses
    // it: a passed header doesn't mean that the package loads.
    cut.resize(pf::kBodyStart + 300);
    Put("cut.plugin", cut);
    s_PlugInDef def;
    EXPECT_EQ(plugins.LoadPlugIn(Root() + "cut.plugin", &def), 0);
    EXPECT_EQ(plugins.CheckHeader(Root() + "cut.plugin"), 1);
}

TEST_F(PlugInTest, FindByNameAndIdTakeTheFirstScanned) {
    Put("a.plugin", Descriptor(10, "Same"));
    Put("b.plugin", Descriptor(20, "Same"));
    Put("c.plugin", Descriptor(10, "Other"));
    plugins.Scan(Root(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"Same", "Same", "Other"}));
    ASSERT_NE(plugins.FindByName("Same"), nullptr);
    // Packages with equal names or ids all stay in the list; a lookup stops at the first in path
    // order.
    EXPECT_EQ(plugins.FindByName("Same")->id, 10);
    EXPECT_EQ(plugins.FindByName("same"), nullptr);
    EXPECT_EQ(plugins.FindById(10)->name, "Same");
    EXPECT_EQ(plugins.FindById(20), plugins.Packages()[1].get());
    EXPECT_EQ(plugins.FindById(30), nullptr);
}

TEST_F(PlugInTest, LoadResolutionListsTheTemplatesOfAFormat) {
    pf::Entry with{};
    with.hasTemplates = 1;
    pf::Entry without{};
    // With the flag at 2 nothing is listed although folder 1 holds a template, so the flag decides
    // and not the folder.
    without.hasTemplates = 2;
    Put("pack/sub/p.plugin", pf::BuildDescriptor(1, 2, {"P", "", "", "", ""}, {with, without}));
    for (const char* f : {"0/b.amrl", "0/a.AMRL", "0/deeper/c.amrl", "0/readme.txt", "0/.hidden.amrl", "1/x.amrl"})
        WriteFile(home / "Plug-Ins/pack/sub" / f, "data");
    plugins.Scan(Root(), names);
    s_PlugInDef* def = plugins.FindById(1);
    ASSERT_NE(def, nullptr);

    // The result is 0 on success too, so the list is what tells. Entry 0 takes the folder named 0
    // beside the descriptor, walks down into it and sorts by path.
    EXPECT_EQ(plugins.LoadResolution(def, 0), 0);
    const std::string base = Root() + "pack/sub/0/";
    EXPECT_EQ(def->templates, (std::vector<std::string>{base + "a.AMRL", base + "b.amrl", base + "deeper/c.amrl"}));
    // Entry 1 has its flag at 2, 5 lies past the two entries, and -1 and 10 lie outside the ten a
    // package can have. The list filled for index 0 must be emptied as well.
    for (int index : {1, 5, -1, 10}) {
        EXPECT_EQ(plugins.LoadResolution(def, index), 0);
        EXPECT_TRUE(def->templates.empty()) << index;
    }
    EXPECT_EQ(plugins.LoadResolution(nullptr, 0), 0);
}

}  // namespace
