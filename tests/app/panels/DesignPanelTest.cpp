// The design side panel over the real engine: the page format at the panel's
// resolution (papers, dpi, bleed, orientation, units, keys), the sections, and
// the template packages with fixture descriptors and templates in the program
// folder: the format list, the thumbnails and a double click on a template.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameRightDesign.h"
#include "platform/TestDoubles.h"
#include "services/PlugInFormat.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/TemplateFixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
namespace pf = plugin_format;

// Presses and releases in the middle of the widget, so the whole click is handled before the call
// returns.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Steps through the box with the arrow keys, as a user would, because Qt does not emit activated()
// for setCurrentIndex. Taking the focus also makes an edit that had it run its exit handling. The
// index must be an existing row, since the loops end only on reaching it.
void Choose(QComboBox* box, int index) {
    box->setFocus();
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

// Replaces the text key by key, so the edit's own filtering applies. An empty text just clears the
// edit. The focus stays inside: what is applied on leaving, such as the width, still needs a Tab
// afterwards.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Tabs into the edit and out again without typing.
void TabThrough(QLineEdit* edit) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
}

std::string Text(QLineEdit* edit) { return edit->text().toStdString(); }

// Asks for visibility relative to the scroll box's content, so the pictures are counted even while
// the section around them is hidden.
int VisibleTemplates(const TframeRightDesign& p) {
    int n = 0;
    for (const QLabel* img : p.imgTemplate) n += img->isVisibleTo(p.scrollboxTemplate->widget());
    return n;
}

// Holds a shown, active window in the design view with fresh paper settings. It also has helpers
// that build template packages on disk and load them as the start-up does.
class DesignPanelTest : public AppTest {
protected:
    DesignPanelTest() : m(MakeMain()), p(*m->frameRightMainDesign) {
        // The design view works beside a drawing project.
        int w = 200, h = 100, dpi = 150, bleed = 0, pages = 1;
        uint8_t unit = 1;
        // The command takes its arguments as pointers, hence the named locals. Unit 1 is
        // centimetres, as the panel's defaults show.
        m->SendCommand(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        m->hasDocument = 1;
        m->show();
        m->activateWindow();
        // Focus changes reach the edits only in an active window, and many tests rely on them.
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m.get()));
        m->toolbutClick(5);
        p.InitPaperSettings();
    }

    // A package "name" with the formats; format i gets templates[i] template projects.
    void WritePackage(const std::string& name, int id, const std::vector<pf::Entry>& formats,
                      const std::vector<int>& templates) {
        // The layout is Plug-Ins/name/name.plugin for the descriptor and Plug-Ins/name/f/tNN.amrl
        // for the templates of format f.
        const fs::path root = folder / "Plug-Ins" / name;
        fs::create_directories(root);
        const auto bytes = pf::BuildDescriptor(id, static_cast<int8_t>(formats.size()), {name, "", "", "", ""}, formats);
        // The temporary stream closes at the end of the statement, so the descriptor is complete
        // before any scan.
        std::ofstream(root / (name + ".plugin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The list of counts may be shorter than the list of formats but not longer, as its index
        // is also used on formats.
        for (size_t f = 0; f < templates.size(); ++f)
            for (int t = 0; t < templates[f]; ++t) {
                TemplateSpec spec;
                spec.width = formats[f].pixelWidth;
                spec.height = formats[f].pixelHeight;
                spec.dpi = formats[f].dpi;
                spec.unit = formats[f].unit;
                // Each template gets its own red, 20 for the first and 21 for the next, so a
                // thumbnail can be traced to its file.
                spec.red = static_cast<uint8_t>(20 + t);
                char file[32];
                // Two digits keep the order of names equal to the order of numbers: t02 comes
                // before t10.
                std::snprintf(file, sizeof file, "t%02d.amrl", t);
                ASSERT_TRUE(WriteTemplate(root / std::to_string(f) / file, spec));
            }
    }
    // The start-up's package scan and menu, then the package item with that caption.
    void ScanAndChoose(const QString& caption) {
        m->FormShow();
        // The show handling may have set the main timer going. It is stopped so that no tick falls
        // into a test.
        m->timerMainTimer.stop();
        p.InitPaperSettings();
        // A caption that is not in the menu triggers nothing, so callers check afterwards that the
        // format list has appeared.
        for (QAction* a : m->mnuDPlugIn->actions())
            if (a->text() == caption) a->trigger();
    }
    // The command answers with a pointer to the number of pages, which is read at once.
    int Pages() { return *static_cast<int*>(m->SendCommand(0x120007, "commandDesignGetNumPages")); }
    // Lists design/ in no particular order. The iterator throws if the folder is missing, so tests
    // create it before they call this.
    std::vector<fs::path> DesignFiles() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder / "design")) files.push_back(e.path());
        return files;
    }

    // Must stay before p: members are initialised in this order, and p refers to a frame inside
    // the window.
    std::unique_ptr<TestMain> m;
    TframeRightDesign& p;
};

// ---- page format ------------------------------------------------------------------------------

TEST_F(DesignPanelTest, DefaultsAreA6At150DpiInCentimetres) {
    EXPECT_EQ(p.GetResolution(), 150);
    // 10.5 cm * 150 / 2.54 = 620.08, and 14.8 cm gives 874.02. Both are rounded to whole pixels.
    EXPECT_EQ(p.GetWidthPx(), 620);
    EXPECT_EQ(p.GetHeightPx(), 874);
    EXPECT_EQ(p.GetBleedPx(), 0);
    EXPECT_EQ(p.GetUnit(), 1);
    EXPECT_EQ(p.cbStandard->count(), 8);
    EXPECT_EQ(p.cbStandard->currentText(), "A6");
    EXPECT_EQ(p.cbResolution->currentText(), "150 dpi");
    EXPECT_EQ(Text(p.editWidth), "10.50");
    EXPECT_EQ(Text(p.editHeight), "14.80");
    EXPECT_EQ(p.GetOrientation(), 1);
}

TEST_F(DesignPanelTest, A4At300DpiWithBleedAndTheOrientations) {
    Choose(p.cbStandard, 1);
    Choose(p.cbResolution, 4);
    TypeInto(p.editAbbondanza, "0.3");
    // 0.3 cm at 300 dpi is 35.4 pixels, taken as 35. No Tab is sent before this check, so the
    // bleed takes effect while it is being typed.
    EXPECT_EQ(p.GetBleedPx(), 35);
    // The pixel size includes the bleed once: 21 cm is 2480 pixels, plus 35. The height is 3508 +
    // 35 = 3543.
    EXPECT_EQ(p.GetWidthPx(), 2515);
    EXPECT_EQ(p.GetHeightPx(), 3543);
    Click(p.imgOriz);
    EXPECT_EQ(p.GetOrientation(), 0);
    EXPECT_EQ(p.GetWidthPx(), 3543);
    EXPECT_EQ(p.GetHeightPx(), 2515);
    // The edit shows the paper's length without the bleed, while GetWidthPx includes it.
    EXPECT_EQ(Text(p.editWidth), "29.70");
    // The frame that marks the choice starts one pixel up and left of the picture it surrounds.
    EXPECT_EQ(p.shapeOrientation->pos(), p.imgOriz->pos() - QPoint(1, 1));
    Click(p.imgOriz);  // the same orientation again changes nothing
    EXPECT_EQ(p.GetWidthPx(), 3543);
    // A landscape page stays landscape on another paper.
    Choose(p.cbStandard, 2);
    EXPECT_GT(p.GetWidthPx(), p.GetHeightPx());
    Click(p.imgVert);
    EXPECT_EQ(p.GetOrientation(), 1);
    EXPECT_LT(p.GetWidthPx(), p.GetHeightPx());
}

TEST_F(DesignPanelTest, ResolutionScalesThePixelsAndKeepsTheBleedLength) {
    Choose(p.cbResolution, 4);
    EXPECT_EQ(p.GetResolution(), 300);
    EXPECT_EQ(p.GetWidthPx(), 1240);
    EXPECT_EQ(p.GetHeightPx(), 1748);
    EXPECT_EQ(Text(p.editWidth), "10.50");
    // With a bleed the size shown and the bleed keep their lengths.
    TypeInto(p.editAbbondanza, "0.3");
    // Leaves the bleed edit before the resolution changes.
    p.editWidth->setFocus();
    Choose(p.cbResolution, 2);
    EXPECT_EQ(Text(p.editWidth), "10.50");
    EXPECT_EQ(Text(p.editAbbondanza), "0.30");
    // 0.3 cm at 150 dpi is 17.7 pixels, rounded to 18.
    EXPECT_EQ(p.GetBleedPx(), 18);
    EXPECT_EQ(p.GetWidthPx(), 620 + 18);
}

TEST_F(DesignPanelTest, TabbingThroughTheSizesKeepsThemWithABleed) {
    TypeInto(p.editAbbondanza, "0.3");
    const int width = p.GetWidthPx(), height = p.GetHeightPx();
    EXPECT_EQ(width, 620 + 18);
    // The edit shows 10.50 without the bleed, so leaving it has to add the 18 pixels again.
    // Otherwise each pass through the edits would change the size.
    TabThrough(p.editWidth);
    TabThrough(p.editHeight);
    EXPECT_EQ(p.GetWidthPx(), width);
    EXPECT_EQ(p.GetHeightPx(), height);
    TypeInto(p.editWidth, "20");
    QTest::keyClick(p.editWidth, Qt::Key_Tab);
    // 20 cm at 150 dpi is 1181 pixels, and the bleed comes on top.
    EXPECT_EQ(p.GetWidthPx(), 1181 + 18);
    EXPECT_EQ(Text(p.editWidth), "20.00");
}

TEST_F(DesignPanelTest, ChangingTheUnitRewritesTheEditsFromThePixels) {
    TypeInto(p.editAbbondanza, "0.3");
    p.editWidth->setFocus();
    const int width = p.GetWidthPx();
    // Units are 0 inches, 1 centimetres, 2 millimetres and 3 pixels. The rows share one panel, so
    // each change starts from the unit before, and the last must return to the first texts.
    // Millimetres have to read 105.00 and 3.00, although 620 and 18 whole pixels are nearer to
    // 104.99 and 3.05.
    struct Case {
        int unit;
        const char *width, *bleed;
    } cases[] = {{2, "105.00", "3.00"}, {3, "620", "18"}, {0, "4.13", "0.12"}, {1, "10.50", "0.30"}};
    for (const Case& c : cases) {
        Choose(p.cbUnit, c.unit);
        EXPECT_EQ(Text(p.editWidth), c.width) << c.unit;
        EXPECT_EQ(Text(p.editAbbondanza), c.bleed) << c.unit;
        EXPECT_EQ(p.GetWidthPx(), width) << c.unit;
        // The next exit reads the number in the new unit: the size stays.
        TabThrough(p.editWidth);
        // Inches are the tightest case: the shown 4.13 stands for 619.5 pixels and must still come
        // out as 620 before the bleed.
        EXPECT_EQ(p.GetWidthPx(), width) << c.unit;
    }
}

TEST_F(DesignPanelTest, EditsTakeDigitsAndAPointOnly) {
    // Letters are dropped and the comma is turned into a point, which leaves 12.5.
    TypeInto(p.editWidth, "1a2,5x");
    EXPECT_EQ(Text(p.editWidth), "12.5");
    QTest::keyClick(p.editWidth, Qt::Key_Tab);
    EXPECT_EQ(p.GetWidthPx(), 738);  // 12.5 cm at 150 dpi
    // An edit left empty counts as 0 and is rewritten as 0.00.
    TypeInto(p.editHeight, "");
    QTest::keyClick(p.editHeight, Qt::Key_Tab);
    EXPECT_EQ(p.GetHeightPx(), 0);
    EXPECT_EQ(Text(p.editHeight), "0.00");
}

// ---- sections --------------------------------------------------------------------------------

TEST_F(DesignPanelTest, SectionsStackBelowTheHeader) {
    EXPECT_EQ(p.width(), 321);
    EXPECT_FALSE(p.cbPlugIn->isVisible());
    EXPECT_FALSE(p.cbPlugInRes->isVisible());
    EXPECT_FALSE(p.toolbutDesignMastro->isVisible());
    // The project, mastro and pages sections share the place at 168. The planning section starts
    // higher, at 56, and is much taller.
    struct Case {
        int section;
        QLabel* title;
        QGroupBox* body;
        int top, height;
    } cases[] = {{0, p.stProject, p.gbProject, 168, 289},
                 {1, p.stMastro, p.gbMastro, 168, 65},
                 {2, p.stPages, p.gbPages, 168, 65},
                 {3, p.stPlanning, p.gbPlanning, 56, 570}};
    for (const Case& c : cases) {
        p.ShowSection(c.section);
        EXPECT_TRUE(c.title->isVisible()) << c.section;
        EXPECT_EQ(c.title->geometry(), QRect(2, c.top, 316, 23)) << c.section;
        // The body starts 15 pixels below the top of its 23 pixel title, so the two overlap by 8.
        EXPECT_EQ(c.body->geometry(), QRect(2, c.top + 15, 316, c.height)) << c.section;
        for (const Case& other : cases)
            if (other.section != c.section) EXPECT_FALSE(other.body->isVisible()) << c.section;
    }
    EXPECT_EQ(p.gbPlanning->objectName(), "gbPlanning");
    Click(p.toolbutDesignPage);
    EXPECT_TRUE(p.gbPages->isVisible());
    Click(p.toolbutDesignProject);
    EXPECT_TRUE(p.gbProject->isVisible());
    EXPECT_FALSE(p.gbPages->isVisible());
}

TEST_F(DesignPanelTest, ViewSwitchShowsTheProjectOrThePlannerSection) {
    // Starts from another section than the project one, so that coming back to view 5 has to
    // choose the project section anew.
    Click(p.toolbutDesignPage);
    ASSERT_TRUE(p.gbPages->isVisible());
    m->toolbutClick(4);
    EXPECT_TRUE(p.gbPlanning->isVisible());
    EXPECT_FALSE(p.toolbarDesign->isVisible());
    EXPECT_EQ(p.stPlanning->y(), 56);
    m->toolbutClick(5);
    EXPECT_TRUE(p.gbProject->isVisible());
    EXPECT_FALSE(p.gbPlanning->isVisible());
    EXPECT_TRUE(p.toolbarDesign->isVisible());
    EXPECT_TRUE(p.toolbutDesignProject->isChecked());
}

TEST_F(DesignPanelTest, CommentLineShowsTheHintUnderTheMouse) {
    p.toolbutPagesAdd->setToolTip("Add a page");
    p.ShowSection(2);
    QTest::mouseMove(p.toolbutPagesAdd);
    EXPECT_EQ(p.lblComment->text(), "Add a page");
    // A spot in the box away from the button: the hint must go when the mouse moves on.
    QTest::mouseMove(p.gbPages, QPoint(300, 60));
    EXPECT_EQ(p.lblComment->text(), "");
}

// ---- template packages -----------------------------------------------------------------------

TEST_F(DesignPanelTest, PackageFormatsAndTheirThumbnails) {
    // An entry gives width, height, dpi and unit, then the size in pixels. The two sizes agree:
    // 210 mm at 300 dpi is 2480 pixels, 3.5 inches at 96 dpi is 336, and 10 cm at 150 dpi is 591.
    pf::Entry a4{210.0f, 297.0f, 300, 2, 2480, 3508, 0, 0, 0, 1};
    pf::Entry card{3.5f, 2.0f, 96, 0, 336, 192, 0, 0, 0, 0};
    pf::Entry many{10.0f, 10.0f, 150, 1, 591, 591, 0, 0, 0, 1};
    WritePackage("Book", 7, {a4, card, many}, {3, 0, 40});
    ScanAndChoose("Book");
    ASSERT_TRUE(p.cbPlugInRes->isVisibleTo(&p));
    ASSERT_EQ(p.cbPlugInRes->count(), 3);
    // Each length is padded to six characters with two decimals. That is why 3.50 stands behind
    // two more blanks than 210.00.
    EXPECT_EQ(p.cbPlugInRes->itemText(0), " 210.00 x 297.00 mm 300 dpi ");
    EXPECT_EQ(p.cbPlugInRes->itemText(1), "   3.50 x   2.00 inches 96 dpi ");
    // TemplatesShown answers yes or no: it is 1 although three pictures are visible.
    EXPECT_EQ(p.TemplatesShown(), 1);
    EXPECT_EQ(VisibleTemplates(p), 3);
    // The thumbnail is the template's own colour (red 20) on the box's background.
    const QImage thumb = p.imgTemplate[0]->pixmap().toImage();
    EXPECT_EQ(thumb.size(), QSize(64, 64));
    EXPECT_EQ(qRed(thumb.pixel(32, 32)), 20);

    Click(p.toolbutDesignPage);
    // With templates to show, the box stretches to 32 pixels above the panel's bottom instead of
    // keeping its 65 pixels.
    EXPECT_EQ(p.gbPages->height(), p.height() - p.gbPages->y() - 32);
    EXPECT_GT(p.scrollboxTemplate->height(), 64);

    Choose(p.cbPlugInRes, 1);  // a format without templates
    EXPECT_EQ(p.TemplatesShown(), 0);
    EXPECT_EQ(VisibleTemplates(p), 0);
    Choose(p.cbPlugInRes, 2);  // forty templates: the grid's 32
    EXPECT_EQ(VisibleTemplates(p), 32);

    // The planner's section lies where the formats list does: the list waits for
    // the design sections, and nothing lies over the job editor.
    p.ShowSection(3);
    EXPECT_FALSE(p.cbPlugInRes->isVisibleTo(&p));
    for (QWidget* w : p.gbPlanning->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&p)) continue;
        // The planner's widgets sit at different depths, so their places are converted to panel
        // coordinates before being compared with the two lists.
        const QRect inPanel(w->mapTo(&p, QPoint(0, 0)), w->size());
        for (QWidget* header : {static_cast<QWidget*>(p.cbPlugIn), static_cast<QWidget*>(p.cbPlugInRes)})
            if (header->isVisibleTo(&p))
                EXPECT_FALSE(header->geometry().intersects(inPanel))
                    << header->objectName().toStdString() << " over " << w->objectName().toStdString();
    }
    p.ShowSection(2);
    EXPECT_TRUE(p.cbPlugInRes->isVisibleTo(&p));
}

TEST_F(DesignPanelTest, FormatWithoutTemplatesKeepsThePagesBoxShut) {
    WritePackage("Cards", 3, {pf::Entry{8.5f, 5.5f, 300, 1, 1004, 650, 0, 0, 0, 0}}, {0});
    ScanAndChoose("Cards");
    Click(p.toolbutDesignPage);
    EXPECT_EQ(VisibleTemplates(p), 0);
    // 65 is the height the section has without any package.
    EXPECT_EQ(p.gbPages->height(), 65);
}

TEST_F(DesignPanelTest, UnknownPackageHidesTheFormatList) {
    WritePackage("Book", 7, {pf::Entry{210.0f, 297.0f, 300, 2, 2480, 3508, 0, 0, 0, 1}}, {2});
    ScanAndChoose("Book");
    ASSERT_TRUE(p.cbPlugInRes->isVisibleTo(&p));
    // The entry has no package behind it. Selecting it by code does not count as a user's choice,
    // so the click handler is called by hand.
    p.cbPlugIn->addItem("Gone");
    p.cbPlugIn->setCurrentIndex(p.cbPlugIn->count() - 1);
    p.cbPlugInClick();
    EXPECT_FALSE(p.cbPlugInRes->isVisibleTo(&p));
    EXPECT_EQ(p.TemplatesShown(), 0);
    EXPECT_EQ(p.gbPages->height(), 65);
    // The menu marks follow the combo.
    for (QAction* a : m->mnuDPlugIn->actions()) EXPECT_FALSE(a->isChecked());
}

TEST_F(DesignPanelTest, DoubleClickWithoutADesignMakesOneOfTheFormatAndImportsThePage) {
    // A landscape format, 21 cm wide and 14.8 cm high, so swapped sides in the new design would
    // show up at once.
    WritePackage("Book", 7, {pf::Entry{21.0f, 14.8f, 150, 1, 1240, 874, 0, 0, 0, 1}}, {2});
    ScanAndChoose("Book");
    fs::create_directories(folder / "design");
    // The second template is clicked, so the copy can be compared with t01.amrl and not simply
    // with the first file.
    QTest::mouseDClick(p.imgTemplate[1], Qt::LeftButton);
    const SentCommand* made = m->Find(0x120001);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->ints.size(), 6u);  // width, height, dpi, bleed, pages, unit
    EXPECT_EQ(made->ints[0], 1240);
    EXPECT_EQ(made->ints[1], 874);
    EXPECT_EQ(made->ints[2], 150);
    EXPECT_EQ(made->ints[3], 0);
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(Text(p.editWidth), "21.00");
    EXPECT_EQ(Text(p.editAbbondanza), "0.00");
    EXPECT_EQ(p.cbResolution->currentText(), "150 dpi");
    EXPECT_EQ(p.GetWidthPx(), 1240);
    // The copy is a new file of its own, and nothing else is left in design/.
    const auto files = DesignFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".amrl");
    // rfind with start 0 can match only at the beginning, so this tests that the name starts with
    // amrl.
    EXPECT_EQ(files[0].filename().string().rfind("amrl", 0), 0u);
    EXPECT_EQ(fs::file_size(files[0]), fs::file_size(folder / "Plug-Ins/Book/0/t01.amrl"));

    // With the design started a second click only adds the page.
    const size_t made1 = m->sent.size();
    QTest::mouseDClick(p.imgTemplate[0], Qt::LeftButton);
    // Looks only at commands sent after the mark: the first click's 0x120001 is still in the list.
    for (size_t i = made1; i < m->sent.size(); ++i) EXPECT_NE(m->sent[i].code, 0x120001);
    EXPECT_EQ(Pages(), 2);
    EXPECT_EQ(DesignFiles().size(), 2u);
}

TEST_F(DesignPanelTest, MissingTemplateIsReportedOnImportAndLeavesNoFile) {
    WritePackage("Book", 7, {pf::Entry{21.0f, 14.8f, 150, 1, 1240, 874, 0, 0, 0, 1}}, {1});
    ScanAndChoose("Book");
    ASSERT_EQ(VisibleTemplates(p), 1);
    // Removed after its thumbnail is on show, so there is still a picture to click with no file
    // behind it.
    fs::remove(folder / "Plug-Ins/Book/0/t00.amrl");
    fs::create_directories(folder / "design");
    platform::fakes::RecordingMessageBox box;
    // The recording box stands in until the guard goes out of scope, and no real dialog stops the
    // test.
    platform::fakes::ScopedMessageBox guard{&box};
    p.imgTemplateDblClick(p.imgTemplate[0]);
    // The import is still sent for the missing file, and the failure comes back from the engine.
    const SentCommand* import = m->Find(0x120207);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(box.calls.size(), 1u);  // the engine's report of the unreadable page
    EXPECT_TRUE(DesignFiles().empty());  // no empty copy is left behind
}

}  // namespace
}  // namespace apptest
