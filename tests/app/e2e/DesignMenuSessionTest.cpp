// A design project as a user makes it: in the design view, File > New design
// project and three pages, saved as "book", rendered to a PDF, closed and
// loaded again.
#include <filesystem>

#include <QMenuBar>
#include <QToolButton>

#include "engine/MireloZUV.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/PrintedPdf.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using DesignMenuSession = Session;

int Pages() { return g_Engine->GetDesign().pages ? g_Engine->GetDesign().pages->Count() : 0; }

TEST_F(DesignMenuSession, MakesSavesRendersAndLoadsABook) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    OpenThroughMenu(WritePhotograph(folder.path(), 320, 240));
    ASSERT_EQ(g_Engine->HasDocument(), 1);

    auto* pages = Main().findChild<QToolButton*>("toolbutPagine");
    ASSERT_NE(pages, nullptr);
    pages->click();
    Settle();
    ASSERT_EQ(Main().menuBar(), Main().menuDesign);
    EXPECT_EQ(Main().GetTool(), 900);

    TriggerMenu("File", "New design project...");
    for (int i = 0; i < 3; ++i) TriggerMenu("Pages", "Add a page");
    ASSERT_EQ(Pages(), 3);
    EXPECT_EQ(g_Engine->GetDesign().pageWidth, 620);
    EXPECT_EQ(g_Engine->IsModified(), 0);  // the pages leave the photograph's project alone

    const fs::path book = folder / "out" / "book";
    fs::create_directories(book.parent_path());
    dialogs.files.push_back({book.string(), 1});
    TriggerMenu("File", "Save the design project...");
    ASSERT_TRUE(fs::exists(book.string() + ".dmrl"));

    dialogs.files.push_back({book.string(), 1});
    TriggerMenu("File", "Render the pages as PDF...");
    const fs::path pdf = book.string() + ".pdf";
    ASSERT_TRUE(fs::exists(pdf));
    if (testsupport::HasTool("pdfinfo")) EXPECT_EQ(testsupport::ReadPdfInfo(pdf).pages, 3);
    EXPECT_TRUE(dialogs.messages.empty());  // no question: the photograph was not changed

    // The design is still marked modified after a save: close asks, No closes it.
    dialogs.answers.push_back(platform::MsgAnswer::No);
    TriggerMenu("File", "Close the design project");
    EXPECT_EQ(Pages(), 0);
    EXPECT_TRUE(Main().designPath.empty());

    dialogs.files.push_back({book.string() + ".dmrl", 1});
    TriggerMenu("File", "Open a design project...");
    EXPECT_EQ(Pages(), 3);
    EXPECT_EQ(Main().GetTool(), 900);
    EXPECT_EQ(Main().designPath, book.string() + ".dmrl");
    EXPECT_EQ(Main().menuBar(), Main().menuDesign);

    // Back to drawing: the drawing menu bar returns.
    Main().findChild<QToolButton*>("toolbutDisegna")->click();
    Settle();
    EXPECT_NE(Main().menuBar(), Main().menuDesign);
}

}  // namespace
}  // namespace e2e
