// The tool options panel's paper, halftone, mask and layer sections against the
// recording main window: what each click sends, in order, and what it shows.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QToolButton>

#include "app/common/ClickLabel.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Codes() keeps this code, so the tests can check both that a repaint follows a change and that
// none is sent where none is expected.
constexpr int kRepaint = 12;  // commandViewPrj

// Building the window is left to Start() instead of a constructor, so a test can first copy the
// picture files it needs into the program folder. After that MakeDocument() opens a small project,
// and each step clears m->sent, operates a control and compares Codes() with the exact sequence
// expected.
class SurfaceSections : public AppTest {
protected:
    // The generated paper and tile files the tests read, copied into the program folder.
    void CopyProgramFile(const std::string& rel) {
        // copy_file does not create folders, so the target's parent is made first. Both calls
        // throw on failure, which fails the test at this point.
        fs::create_directories((folder / rel).parent_path());
        fs::copy_file(fs::path(MIRELO_PROGRAM_DIR) / rel, folder / rel, fs::copy_options::overwrite_existing);
    }

    // Has to run before MakeDocument() or any use of panel, which is null until then. Picture
    // files must already be in place, since the thumbnails are checked straight after it.
    void Start() {
        m = MakeMain();
        // A borrowed pointer into the window that m owns.
        panel = m->frameRightMain;
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
    }

    // Returns the new project's layers, which the tests use as the count to compare with later.
    // The sent list is emptied last, so a test starts with no commands from the set-up.
    std::vector<s_MireloLayer*> MakeDocument() {
        int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        // The engine was called directly, so the window's flag and size are filled in by hand.
        m->hasDocument = 1;
        m->width = w;
        m->height = h;
        std::vector<s_MireloLayer*> list;
        for (s_MireloLayer* l : *g_Engine->GetLayers()) list.push_back(l);
        m->sent.clear();
        return list;
    }

    // The sections' commands and the repaints sent since the sent list was cleared
    // (the reads of a repaint and of a tool switch left out).
    std::vector<int> Codes() {
        // A list of codes to keep, not to drop: a command missing from this set is invisible to
        // every exact comparison in this file, so a new section command must be added here before
        // it can be tested.
        static const std::set<int> kShown{0x30000, 0x30002, 0x30004, 0x35000, 0x35001, 0x35002, 0x35004,
                                          0x5001,  0x5002,  0x5003,  0x5004,  0x1507,  kRepaint};
        std::vector<int> codes;
        for (const SentCommand& c : m->sent)
            if (kShown.count(c.code)) codes.push_back(c.code);
        return codes;
    }
    const SentCommand& First(int code) const {
        // Stands in when the command was not sent: the test is marked as failed, yet the caller
        // can still read empty fields without a null pointer. It is static because a reference to
        // it leaves the function.
        static const SentCommand none{};
        const SentCommand* c = m->Find(code);
        EXPECT_NE(c, nullptr) << code;
        // The result refers to an entry of m->sent, so it must be read before the list is cleared
        // again.
        return c ? *c : none;
    }

    // Clicks 5 pixels in from the top left corner instead of the centre, so a widget must be
    // larger than that to be hit.
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

    std::unique_ptr<TestMain> m;
    TframeRight* panel = nullptr;
};

TEST_F(SurfaceSections, PaperPicturesSendTheirFilesAndNoneANullPath) {
    Start();
    MakeDocument();
    panel->SetToolMode(3);
    struct Case {
        TClickLabel* image;
        const char* file;  // null: a null path
    } cases[] = {{panel->imgPaper[0], "paper/c_001.j__"}, {panel->imgPaper[3], "paper/c_004.j__"},
                 {panel->imgPaper[4], "paper/t_001.j__"}, {panel->imgPaper[11], "paper/t_008.j__"},
                 {panel->imgPaperNone, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image->objectName().toStdString());
        // Starts from another tool, so the 0 expected below has to be the result of the click.
        m->SetTool(300);
        m->sent.clear();
        Click(c.image);
        ASSERT_EQ(Codes(), (std::vector<int>{0x30000, kRepaint}));
        const SentCommand& load = First(0x30000);
        if (c.file) {
            // The record holds 1 for a real path and 0 for a null one, which keeps a null path
            // apart from an empty text.
            EXPECT_EQ(load.ints, std::vector<int>{1});
            EXPECT_EQ(fs::path(load.text), folder / c.file);
        } else {
            EXPECT_EQ(load.ints, std::vector<int>{0});
        }
        EXPECT_EQ(m->GetTool(), 0);
        // The selection frame marks the chosen paper by moving to the picture's own position.
        EXPECT_EQ(panel->shapePaperSelect->pos(), c.image->pos());
    }
    EXPECT_EQ(panel->imgPaper[4]->objectName(), "imgPaper5");
    // A sender that is no paper picture sends a null path as well.
    m->sent.clear();
    panel->imgPaperClick(nullptr);
    ASSERT_EQ(Codes(), (std::vector<int>{0x30000, kRepaint}));
    EXPECT_EQ(First(0x30000).ints, std::vector<int>{0});
}

TEST_F(SurfaceSections, PaperSlidersSendTheOpacityThenTheScale) {
    Start();
    MakeDocument();
    EXPECT_EQ(panel->tbPaperOpacity->Position(), 100);
    EXPECT_EQ(panel->tbPaperSize->Position(), 0.5);
    panel->tbPaperOpacity->SetDProperty(TMyTrackBarMac::idPosition, 40);
    panel->tbPaperSize->SetDProperty(TMyTrackBarMac::idPosition, 1.5);
    for (TMyTrackBarMac* slider : {panel->tbPaperOpacity, panel->tbPaperSize}) {
        // Cleared after both positions were set, so only the signal below is measured. Either
        // slider must send both values, opacity first.
        m->sent.clear();
        emit slider->changed();
        ASSERT_EQ(Codes(), (std::vector<int>{0x30004, 0x30002, kRepaint}));
        EXPECT_EQ(First(0x30004).ints, std::vector<int>{40});
        EXPECT_EQ(First(0x30002).reals.at(0), 1.5);
    }
    EXPECT_EQ(g_Engine->m_Project.paperOpacity, 40);
    EXPECT_EQ(g_Engine->m_Project.paperScale, 1.5);
    // The scale snaps to its quarter steps inside 0.25 ... 4.
    panel->tbPaperSize->SetDProperty(TMyTrackBarMac::idPosition, 9);
    // 9 is cut to the upper limit of 4. Below, 0.6 lies between the steps 0.5 and 0.75 and goes to
    // 0.5, the nearer one.
    EXPECT_EQ(panel->tbPaperSize->Position(), 4);
    panel->tbPaperSize->SetDProperty(TMyTrackBarMac::idPosition, 0.6);
    EXPECT_EQ(panel->tbPaperSize->Position(), 0.5);
}

TEST_F(SurfaceSections, ThumbnailsShowTheGeneratedFilesAndGreyWhereOneIsMissing) {
    // Only these two files are copied, and before Start(), so that the other pictures have to fall
    // back to grey.
    CopyProgramFile("paper/t_001.j__");
    CopyProgramFile("retini/ret_020.pnx");
    Start();
    // Gives the colour when all pixels are equal and no value as soon as one differs, so a plain
    // grey placeholder can be told from a picture.
    const auto uniform = [](const QLabel* l) {
        // In this format pixels read back with alpha 255, just as qRgb() builds them, so the
        // comparison does not depend on the pixmap's own format.
        const QImage img = l->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(img.size(), QSize(64, 64));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != img.pixel(0, 0)) return std::optional<QRgb>();
        return std::optional<QRgb>(img.pixel(0, 0));
    };
    EXPECT_EQ(uniform(panel->imgPaper[0]), qRgb(128, 128, 128)) << "c_001 is missing";
    EXPECT_EQ(uniform(panel->imgRetini[0]), qRgb(128, 128, 128)) << "ret_001 is missing";
    const std::optional<QRgb> paper = uniform(panel->imgPaper[4]);
    // A paper may be a single flat colour, so any result but the placeholder grey is accepted. The
    // tile below has to show at least two colours.
    EXPECT_TRUE(!paper || *paper != qRgb(128, 128, 128)) << "t_001 shows";
    EXPECT_FALSE(uniform(panel->imgRetini[19]).has_value()) << "ret_020 shows its screen";
}

TEST_F(SurfaceSections, TileTwentyOnARasterLayerAddsAHalftoneLayerThePanelShows) {
    CopyProgramFile("retini/ret_020.pnx");
    Start();
    const std::vector<s_MireloLayer*> before = MakeDocument();
    panel->SetToolMode(3);
    EXPECT_TRUE(panel->shapeRetinoSelect->isHidden());
    m->SetTool(300);
    m->sent.clear();
    Click(panel->imgRetini[19]);
    // Load, make, repaint: the make step needs the tile that the first command hands over.
    EXPECT_EQ(Codes(), (std::vector<int>{0x35000, 0x35001, kRepaint}));
    EXPECT_EQ(fs::path(First(0x35000).text), folder / "retini/ret_020.pnx");
    EXPECT_EQ(m->GetTool(), 0);
    EXPECT_FALSE(panel->shapeRetinoSelect->isHidden());
    EXPECT_EQ(panel->shapeRetinoSelect->pos(), panel->imgRetini[19]->pos());

    ASSERT_EQ(g_Engine->GetLayerCount(), static_cast<int>(before.size()) + 1);
    s_MireloLayer* screen = g_Engine->GetCurrentLayer();
    ASSERT_EQ(screen->kind, kLayerRetino);
    ASSERT_NE(screen->halftone, nullptr);
    // The tile file was copied at the start of the test. Without it the path alone could be sent,
    // but no pattern could be read.
    EXPECT_NE(screen->halftone->pattern, nullptr) << "the tile was read";
    bool listed = false;
    // Looks for the new layer's pointer in a row that is really on screen. isVisible() is true
    // only if the parents show too, which is why the window has to be shown.
    for (const auto& row : m->frameLeftMain->rows) listed = listed || (row.layer == screen && row.imgDocument->isVisible());
    EXPECT_TRUE(listed) << "the refreshed layers panel lists the new layer";

    // The scale: size, make, repaint; the layer keeps it.
    panel->tbRetiniSize->SetDProperty(TMyTrackBarMac::idPosition, 1.5);
    m->sent.clear();
    emit panel->tbRetiniSize->changed();
    EXPECT_EQ(Codes(), (std::vector<int>{0x35002, 0x35001, kRepaint}));
    EXPECT_DOUBLE_EQ(First(0x35002).reals.at(0), 1.5);
    EXPECT_DOUBLE_EQ(screen->halftone->ratio, 1.5);
    // The current layer is now the halftone itself, so a new scale remakes it in place, and the
    // screen pointer stays usable for the check above.
    EXPECT_EQ(g_Engine->GetLayerCount(), static_cast<int>(before.size()) + 1) << "the same layer again";
}

TEST_F(SurfaceSections, TagsOutsideTheTilesSendANullTileOnly) {
    Start();
    MakeDocument();
    // Plain objects with nothing but a Tag are enough as senders, since the handler picks the tile
    // by that property. 31 is the last tile and 32 the first number past it.
    QObject outside;
    outside.setProperty("Tag", 32);
    QObject last;
    last.setProperty("Tag", 31);
    // The cast gives both entries the same type, which the braced list needs.
    for (QObject* sender : {&outside, static_cast<QObject*>(nullptr)}) {
        m->sent.clear();
        panel->imgRetiniClick(sender);
        // The null tile goes out alone: with nothing to make, neither the make step nor a repaint
        // follows.
        ASSERT_EQ(Codes(), std::vector<int>{0x35000});
        EXPECT_EQ(First(0x35000).ints, std::vector<int>{0});
    }
    m->sent.clear();
    panel->imgRetiniClick(&last);
    EXPECT_EQ(Codes(), (std::vector<int>{0x35000, 0x35001, kRepaint}));
    // No tile file was copied in this test, so the path is built from the Tag without the file
    // having to be there.
    EXPECT_EQ(fs::path(First(0x35000).text), folder / "retini/ret_031.pnx");
}

TEST_F(SurfaceSections, TheColourGoesThroughTheDialogAndCancelChangesNothing) {
    Start();
    MakeDocument();
    EXPECT_EQ(panel->shapeRetiniColor->palette().color(QPalette::Window), QColor(Qt::black));
    dialogs.colours.push_back(std::nullopt);
    Click(panel->shapeRetiniColor);
    // Checks the whole record, not the filtered Codes(), so a cancelled dialog may not send any
    // command at all.
    EXPECT_TRUE(m->sent.empty());
    EXPECT_EQ(panel->shapeRetiniColor->palette().color(QPalette::Window), QColor(Qt::black));

    dialogs.colours.push_back(0x00336699u);  // red 0x99, green 0x66, blue 0x33
    Click(panel->shapeRetiniColor);
    ASSERT_EQ(Codes(), (std::vector<int>{0x35004, 0x35001, kRepaint}));
    EXPECT_EQ(First(0x35004).ints, (std::vector<int>{0x33, 0x66, 0x99, 255}));  // blue, green, red, alpha
    EXPECT_EQ(panel->shapeRetiniColor->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));
}

// The section shows the open project's paper when it is shown and when a project
// is opened: the texture framed, its opacity and its scale; either slider then
// sends the other's stored value, not a stale one.
TEST_F(SurfaceSections, ThePaperSectionReadsTheProjectsPaper) {
    // The paper numbers run from 1 to kPaperImages inclusive.
    for (int i = 1; i <= TframeRight::kPaperImages; ++i) CopyProgramFile(TframeRight::PaperFile(i));
    Start();
    MakeDocument();
    const std::string saved = (folder / "paper.amrl").string();
    // These scales are quarter steps that a double holds exactly, so they can be compared with
    // EXPECT_EQ after the save and reload. The last row equals the starting values, but still
    // needs a real update because the sliders are moved first.
    struct Case {
        int tag;  // 0: no paper
        int opacity;
        double scale;
    } cases[] = {{5, 40, 2.0}, {2, 75, 0.25}, {0, 100, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Kept in a variable because the command receives a pointer into this text, which must
        // live until the call returns.
        const std::string path = c.tag ? (folder / TframeRight::PaperFile(c.tag)).string() : std::string();
        m->SendCommand(0x30000, "commandLoadPaper", c.tag ? const_cast<char*>(path.c_str()) : nullptr);
        int opacity = c.opacity;
        double scale = c.scale;
        m->SendCommand(0x30004, "commandSetOpacityPaper", &opacity);
        m->SendCommand(0x30002, "commandSetSizePaper", &scale);
        const auto* status = static_cast<const int*>(m->SendCommand(0x5, "commandSavePrj", const_cast<char*>(saved.c_str())));
        ASSERT_TRUE(status && *status == 1);
        // The section shows something else; then the project is opened again.
        panel->SetToolMode(1);
        // Picks a picture other than the saved one. Tag 2 is index 1, so that case uses index 10,
        // and the others use index 1.
        panel->imgPaperClick(panel->imgPaper[c.tag == 2 ? 10 : 1]);
        panel->tbPaperOpacity->SetDProperty(TMyTrackBarMac::idPosition, 10);
        panel->tbPaperSize->SetDProperty(TMyTrackBarMac::idPosition, 3);
        ASSERT_EQ(m->LoadProjectFile(saved.c_str(), 0), 1);
        // The first pass checks the panel right after the project was opened, the second after the
        // section was shown again.
        for (int shown = 0; shown < 2; ++shown) {
            QWidget* framed = c.tag ? static_cast<QWidget*>(panel->imgPaper[static_cast<size_t>(c.tag - 1)])
                                    : panel->imgPaperNone;
            // Asks about visibility within gbPaper only, since on the first pass the panel may
            // still be in mode 1 with the section itself out of sight.
            EXPECT_TRUE(panel->shapePaperSelect->isVisibleTo(panel->gbPaper));
            EXPECT_EQ(panel->shapePaperSelect->pos(), framed->pos());
            EXPECT_EQ(panel->tbPaperOpacity->Position(), c.opacity);
            EXPECT_EQ(panel->tbPaperSize->Position(), c.scale);
            // Shown again after the sliders were moved behind the project's back.
            panel->tbPaperOpacity->SetDProperty(TMyTrackBarMac::idPosition, 10);
            panel->SetToolMode(3);
        }
        m->sent.clear();
        emit panel->tbPaperSize->changed();
        // The opacity slider was last pushed to 10 at the end of the second pass, so a 10 here
        // would mean that a stale value was sent along with the scale.
        EXPECT_EQ(First(0x30004).ints, std::vector<int>{c.opacity});
    }
}

TEST_F(SurfaceSections, MaskButtonsSendTheirCrossedCommandsAndTheToolButtonsSetTheTools) {
    Start();
    MakeDocument();
    EXPECT_EQ(panel->tbAlphaTollerance->Position(), 10);
    EXPECT_EQ(panel->tbAlphaTollerance->Max(), 255);
    struct Case {
        QToolButton* button;
        int code;
        std::vector<int> ints;
    } cases[] = {{panel->toolbutMask_All, 0x5001, {}},
                 {panel->toolbutMask_Delete, 0x5002, {}},
                 {panel->toolbutMask_Invert, 0x5003, {}},
                 {panel->toolbutMask_Blur, 0x5004, {10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        m->sent.clear();
        Click(c.button);
        ASSERT_EQ(Codes(), (std::vector<int>{c.code, kRepaint}));
        EXPECT_EQ(First(c.code).ints, c.ints);
    }
    panel->tbAlphaTollerance->SetDProperty(TMyTrackBarMac::idPosition, 37);
    m->sent.clear();
    Click(panel->toolbutMask_Blur);
    // The slider is read at the moment of the click, so the new position of 37 arrives without any
    // command having been sent for the slider itself.
    EXPECT_EQ(First(0x5004).ints, std::vector<int>{37});

    struct Tool {
        QToolButton* button;
        // The Sub and Add buttons of a pair set the same tool, so the number does not tell them
        // apart. That is why the checked button is tested as well.
        int tool;
    } tools[] = {{panel->toolbutMask_WandSub, 300}, {panel->toolbutMask_ColorAdd, 301},
                 {panel->toolbutMask_WandAdd, 300}, {panel->toolbutMask_ColorSub, 301}};
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.button->objectName().toStdString());
        m->SetTool(0);
        // Press and release are sent separately to prove that the tool changes on the press and
        // does not wait for the full click.
        QTest::mousePress(t.button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(m->GetTool(), t.tool) << "set on the press";
        QTest::mouseRelease(t.button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(t.button->isChecked());
        Click(t.button);
        EXPECT_TRUE(t.button->isChecked()) << "a click does not lift the button that is down";
        for (QToolButton* other : {panel->toolbutMask_WandSub, panel->toolbutMask_WandAdd, panel->toolbutMask_ColorSub,
                                   panel->toolbutMask_ColorAdd})
            if (other != t.button) {
                EXPECT_FALSE(other->isChecked()) << "one mask tool button down at a time";
            }
    }
}

// The first two mask buttons say what they do: the one that makes every pixel
// show says so, the one that hides the whole layer says it masks it.
TEST_F(SurfaceSections, TheMaskHintsSayWhatTheirButtonsDo) {
    Start();
    MakeDocument();
    struct Case {
        QToolButton* button;
        int alpha;  // of every pixel afterwards
        const char *english, *italian;
    } cases[] = {
        {panel->toolbutMask_Delete, 255, "Clear the mask: the whole layer shows",
         "Cancella la maschera: il livello si vede tutto"},
        {panel->toolbutMask_All, 0, "Mask the whole layer", "Maschera tutto il livello"},
    };
    // The row that expects 255 comes first, so the row for the other button starts from a fully
    // visible layer and has to bring every sampled alpha down to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Needed on each pass, because the previous one ended with the Italian texts.
        m->mnuLinguaIngleseClick();
        Click(c.button);
        const CSurfaceData* pixels = g_Engine->GetCurrentLayer()->surface->GetData();
        // Samples every seventh row and column, which keeps the check short. A pixel takes four
        // bytes with alpha as the last, hence 4 * x + 3.
        for (int y = 0; y < pixels->GetHeight(); y += 7)
            for (int x = 0; x < pixels->GetWidth(); x += 7) ASSERT_EQ(pixels->RowPtr(y)[4 * x + 3], c.alpha);
        EXPECT_EQ(c.button->toolTip().toStdString(), c.english);
        m->mnuLinguaItalianoClick();
        EXPECT_EQ(c.button->toolTip().toStdString(), c.italian);
    }
}

TEST_F(SurfaceSections, LayerButtonsRunTheMenuCommandsAndFixSendsWithoutARepaint) {
    Start();
    const std::vector<s_MireloLayer*> before = MakeDocument();
    Click(panel->toolbutLayerNuovo);
    EXPECT_EQ(g_Engine->GetLayerCount(), static_cast<int>(before.size()) + 1);

    m->sent.clear();
    Click(panel->toolbutLayerInsert);  // the file dialog is cancelled
    // Counting the dialog proves that the button did ask for a file, so the unchanged number of
    // layers below is the effect of the cancel and not of a dead button.
    EXPECT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_EQ(g_Engine->GetLayerCount(), static_cast<int>(before.size()) + 1);

    m->sent.clear();
    Click(panel->toolbutLayerFissa);
    // An exact match: Codes() would also list kRepaint, so this shows that no repaint was sent.
    EXPECT_EQ(Codes(), std::vector<int>{0x1507});
}

TEST_F(SurfaceSections, WithoutADocumentTheEngineRefusesAndNothingBreaks) {
    Start();
    panel->SetToolMode(3);
    Click(panel->imgPaper[4]);
    Click(panel->imgRetini[0]);
    Click(panel->toolbutMask_Invert);
    Click(panel->toolbutLayerFissa);
    // The panel does not hold the commands back when no project is open. They reach the engine,
    // which turns them down, and the counts below show that nothing was created.
    EXPECT_TRUE(m->WasSent(0x30000));
    EXPECT_TRUE(m->WasSent(0x35000));
    EXPECT_TRUE(m->WasSent(0x5003));
    EXPECT_TRUE(m->WasSent(0x1507));
    EXPECT_EQ(g_Engine->HasDocument(), 0);
    EXPECT_EQ(g_Engine->GetLayerCount(), 0);
}

}  // namespace
}  // namespace apptest
