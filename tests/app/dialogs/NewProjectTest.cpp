// The new project dialog over the real engine: the paper sizes in each unit,
// pages and orientation, the bleed and the edits, the keys, the conversions,
// and the template tabs with fixture projects in the program folder. The
// dialog is driven as a user drives it, from inside its modal loop.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <set>

#include "app/common/ClickLabel.h"
#include "app/dialogs/Nuovo.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"
#include "tests/app/support/CaptionWalk.h"
#include "tests/app/support/ModalScript.h"
#include "tests/app/support/TemplateFixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Press, release, the double click's press, release: the events a window gets.
void DoubleClick(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// Steps the combo box to the entry with the arrow keys, as a user does.
void Choose(QComboBox* box, int index) {
    box->setFocus();
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
}

void TypeInto(QLineEdit* edit, const QString& text) {
    Click(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

std::string Text(QLineEdit* edit) { return edit->text().toStdString(); }

// Counts the pixels of the page drawing with the colour.
int CountPixels(const TfrmNuovo& d, QRgb colour) {
    const QImage picture = d.imgPaper->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) n += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

class NewProjectTest : public AppTest {
protected:
    NewProjectTest() : m(MakeMain()), previous_(frmNuovo) {
        m->hasDocument = 1;  // the drawing view asks for no new project again
    }
    ~NewProjectTest() override {
        frmNuovo = previous_;
        m.reset();
    }

    // The dialog, made on first use (it reads the template folders when it is made).
    TfrmNuovo& Dialog() {
        if (!dialog_) {
            dialog_ = new TfrmNuovo(m.get());
            frmNuovo = dialog_;
            m->mnuLinguaIngleseClick();
        }
        return *dialog_;
    }

    // Shows the dialog (through File > New when `menu`) and runs the script once it
    // is up; a dialog the script leaves open is cancelled. The dialog's answer.
    int Run(const std::function<void(TfrmNuovo&)>& script, bool menu = false) {
        TfrmNuovo& d = Dialog();
        int answer = -1;
        WhileModal(
            d,
            [&] {
                if (!menu) return void(answer = d.ShowModal());
                m->mnuNewClick(nullptr);
                answer = d.result();
            },
            [&] { script(d); });
        return answer;
    }

    void WriteCards(const std::string& sub, int count, TemplateSpec spec = {}) {
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(WriteTemplate(folder / ("templates/" + sub + "/card" + std::to_string(i) + ".amrl"), spec));
    }

    std::unique_ptr<TestMain> m;

private:
    TfrmNuovo* previous_;
    TfrmNuovo* dialog_ = nullptr;  // the main window's child
};

TEST_F(NewProjectTest, StartsAtA6AndShowsTheSizesInEachUnit) {
    Run([](TfrmNuovo& d) {
        EXPECT_EQ(d.size(), QSize(695, 465));
        EXPECT_EQ(d.cbStandard->currentText(), "A6");
        EXPECT_EQ(d.GetResolution(), 150);
        EXPECT_EQ(d.GetWidthPx(), 620);
        EXPECT_EQ(d.GetHeightPx(), 874);
        EXPECT_EQ(d.GetUnit(), 1);
        EXPECT_EQ(Text(d.editWidth), "10.50");
        EXPECT_EQ(Text(d.editHeight), "14.80");
        EXPECT_EQ(Text(d.editAbbondanza), "0.00");

        Choose(d.cbStandard, 1);
        EXPECT_EQ(d.GetWidthPx(), 1240);
        EXPECT_EQ(d.GetHeightPx(), 1754);
        struct Case {
            int unit;
            const char *width, *height;
        };
        for (const Case c : {Case{3, "1240", "1754"}, Case{0, "8.27", "11.69"}, Case{2, "209.97", "297.01"},
                             Case{1, "21.00", "29.70"}}) {
            Choose(d.cbUnit, c.unit);
            EXPECT_EQ(Text(d.editWidth), c.width) << c.unit;
            EXPECT_EQ(Text(d.editHeight), c.height) << c.unit;
            EXPECT_EQ(d.GetUnit(), c.unit);
        }
        // Showing the sizes in other units moved no pixel.
        EXPECT_EQ(d.GetWidthPx(), 1240);
        EXPECT_EQ(d.GetHeightPx(), 1754);
        Click(d.lblCancel);
    });
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().result(), mrCancel);
}

TEST_F(NewProjectTest, PagesAndOrientationTurnTheSheetAndResetOnShow) {
    Run([](TfrmNuovo& d) {
        Choose(d.cbStandard, 1);
        const int blackSingle = CountPixels(d, qRgb(0, 0, 0));
        Click(d.imgDouble);
        EXPECT_EQ(d.GetPages(), 2);
        EXPECT_EQ(d.GetWidthPx(), 2480);
        EXPECT_EQ(d.GetHeightPx(), 1754);
        EXPECT_EQ(d.shapePages->pos(), d.imgDouble->pos() - QPoint(1, 1));
        // The double page shows the line between its pages.
        const QImage picture = d.imgPaper->pixmap().toImage();
        EXPECT_EQ(picture.pixel(TfrmNuovo::kPaperWidth / 2, TfrmNuovo::kPaperHeight / 2) & 0xFFFFFF, 0u);
        EXPECT_GT(CountPixels(d, qRgb(0, 0, 0)), blackSingle);
        Click(d.imgDouble);  // the chosen picture again changes nothing
        EXPECT_EQ(d.GetWidthPx(), 2480);
        Click(d.imgOriz);
        EXPECT_EQ(d.GetOrientation(), 0);
        EXPECT_EQ(d.GetWidthPx(), 3508);
        EXPECT_EQ(d.GetHeightPx(), 1240);
        EXPECT_EQ(d.shapeOrientation->pos(), d.imgOriz->pos() - QPoint(1, 1));
        d.pageNuovo->setCurrentIndex(2);
        Click(d.lblOk);
    });
    // Shown again: one page, portrait, on the first tab; the paper stays.
    Run([](TfrmNuovo& d) {
        EXPECT_EQ(d.GetPages(), 1);
        EXPECT_EQ(d.GetOrientation(), 1);
        EXPECT_EQ(d.GetWidthPx(), 1240);
        EXPECT_EQ(d.GetHeightPx(), 1754);
        EXPECT_EQ(d.pageNuovo->currentIndex(), 0);
        EXPECT_EQ(d.cbStandard->currentText(), "A4");
        EXPECT_EQ(d.shapePages->pos(), d.imgSingle->pos() - QPoint(1, 1));
    });
}

TEST_F(NewProjectTest, OkHandsTheGettersToTheEngineAndTheSettingsStay) {
    Run(
        [](TfrmNuovo& d) {
            Choose(d.cbResolution, 4);
            Choose(d.cbStandard, 5);
            Click(d.imgDouble);
            Click(d.imgOriz);
            Click(d.butOk);
        },
        true);
    TfrmNuovo& d = Dialog();
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(d.GetWidthPx(), 5906);
    EXPECT_EQ(d.GetHeightPx(), 2079);
    EXPECT_EQ(d.GetResolution(), 300);
    EXPECT_EQ(d.GetBleedPx(), 0);
    EXPECT_EQ(d.GetPages(), 2);
    EXPECT_EQ(d.GetUnit(), 1);
    EXPECT_EQ(g_Engine->GetPrjWidth(), 5906);
    EXPECT_EQ(g_Engine->GetPrjHeight(), 2079);
    EXPECT_EQ(g_Engine->GetProject().dpi, 300);
    EXPECT_EQ(g_Engine->GetProject().pages, 2);

    // Cancelled from the menu: the engine keeps its document.
    Run(
        [](TfrmNuovo& d) {
            EXPECT_EQ(d.cbResolution->currentText(), "300 dpi");
            EXPECT_EQ(d.cbStandard->currentText(), "B5");
            EXPECT_EQ(d.GetWidthPx(), 2079);
            EXPECT_EQ(d.GetHeightPx(), 2953);
            Click(d.butCancel);
        },
        true);
    EXPECT_EQ(g_Engine->GetPrjWidth(), 5906);
}

TEST_F(NewProjectTest, TheBleedCountsInTheWholeSizeAndLeavingAnEditKeepsIt) {
    Run([](TfrmNuovo& d) {
        EXPECT_EQ(CountPixels(d, qRgb(0, 0, 255)), 0);
        TypeInto(d.editAbbondanza, "0.3");
        EXPECT_EQ(d.GetBleedPx(), 18);
        EXPECT_EQ(d.GetWidthPx(), 620 + 18);
        EXPECT_EQ(d.GetHeightPx(), 874 + 18);
        EXPECT_EQ(Text(d.editAbbondanza), "0.3");  // the text being typed is left alone
        EXPECT_GT(CountPixels(d, qRgb(0, 0, 255)), 0);

        // Tabbing through both edits reads nothing back, also where the text
        // would not give the size again (892 pixels show as 5.95 inches, 893).
        for (int unit : {1, 0}) {
            Choose(d.cbUnit, unit);
            Click(d.editWidth);
            QTest::keyClick(d.editWidth, Qt::Key_Tab);
            QTest::keyClick(d.editHeight, Qt::Key_Tab);
            EXPECT_EQ(d.GetWidthPx(), 638);
            EXPECT_EQ(d.GetHeightPx(), 892);
        }
        EXPECT_EQ(Text(d.editHeight), "5.95");
        Choose(d.cbUnit, 1);
        // A typed width is the whole width, bleed included.
        TypeInto(d.editWidth, "20");
        QTest::keyClick(d.editWidth, Qt::Key_Tab);
        EXPECT_EQ(d.GetWidthPx(), 1181);
        EXPECT_EQ(Text(d.editWidth), "20.00");

        // A new resolution reads the sizes and the bleed again.
        Choose(d.cbResolution, 4);
        EXPECT_EQ(d.GetResolution(), 300);
        EXPECT_EQ(d.GetBleedPx(), 35);
        EXPECT_EQ(d.GetWidthPx(), 2362);
        EXPECT_EQ(d.GetHeightPx(), 1783);  // "15.10" cm

        // OK while an edit still holds a typed size takes it.
        TypeInto(d.editHeight, "10");
        Click(d.lblOk);
        EXPECT_EQ(d.GetHeightPx(), 1181);
    });
    EXPECT_EQ(Dialog().result(), mrOk);
}

TEST_F(NewProjectTest, TheEditsTakeDigitsAndPointsOnly) {
    Run([](TfrmNuovo& d) {
        TypeInto(d.editWidth, "1a-2,5 e");
        EXPECT_EQ(Text(d.editWidth), "12.5");
        QTest::keyClick(d.editWidth, Qt::Key_Backspace);
        EXPECT_EQ(Text(d.editWidth), "12.");
        QTest::keyClick(d.editWidth, Qt::Key_Tab);
        EXPECT_EQ(d.GetWidthPx(), 709);  // 12 cm
        // A pasted comma is not turned: "0,3" reads 0.
        TypeInto(d.editAbbondanza, "1");
        EXPECT_EQ(d.GetBleedPx(), 59);
        QApplication::clipboard()->setText("0,3");
        ASSERT_EQ(QApplication::clipboard()->text(), "0,3");
        d.editAbbondanza->selectAll();
        QTest::keyClick(d.editAbbondanza, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(d.editAbbondanza), "0,3");
        EXPECT_EQ(d.GetBleedPx(), 0);
        EXPECT_EQ(d.GetWidthPx(), 709);
    });
    struct Case {
        const char* text;
        double value;
    };
    for (const Case c : {Case{"12.5", 12.5}, Case{"12.5cm", 12.5}, Case{"", 0}, Case{"abc", 0}, Case{".5", 0.5},
                         Case{".", 0}, Case{"1.2.3", 1.2}, Case{"0,3", 0}, Case{"-5", 0}, Case{"7,9", 7}})
        EXPECT_DOUBLE_EQ(TfrmNuovo::ReadNumber(c.text), c.value) << c.text;
}

TEST_F(NewProjectTest, SizesConvertThroughWholePixels) {
    struct Case {
        double value;
        int from, to, dpi;
        double expected;
    };
    const Case cases[] = {
        {0.3, 1, 3, 150, 18},              // the bleed example
        {21, 1, 2, 150, 1240 / 150.0 * 25.4},  // 21 cm is 1240 pixels, 209.97 mm
        {1, 0, 3, 72, 72},
        {100.4, 3, 3, 150, 100},           // pixels round to whole ones
        {100.5, 3, 3, 150, 101},
        {874, 3, 1, 150, 874 / 150.0 * 2.54},
        {874, 3, 0, 0, 0},                 // no resolution: nothing but pixels
        {5, 1, 3, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TfrmNuovo::ConvertUnitAt(c.value, c.from, c.to, c.dpi), c.expected)
            << c.value << " " << c.from << "->" << c.to << " at " << c.dpi;
    // dpi 0 is the dialog's resolution.
    TfrmNuovo& d = Dialog();
    EXPECT_DOUBLE_EQ(d.ConvertUnit(1, 0, 3), 150);
    EXPECT_DOUBLE_EQ(d.ConvertUnit(1, 0, 3, 300), 300);
    EXPECT_EQ(TfrmNuovo::FormatUnitValue(1240.9, 3), "1240");
    EXPECT_EQ(TfrmNuovo::FormatUnitValue(8.266, 0), "8.27");
    EXPECT_EQ(TfrmNuovo::FormatUnitValue(21, 1), "21.00");
    EXPECT_EQ(TfrmNuovo::FormatUnitValue(1e30, 3), "2147483647");
}

TEST_F(NewProjectTest, ZeroOrHugeTypedSizesDrawAndStayWhole) {
    Run([](TfrmNuovo& d) {
        Choose(d.cbUnit, 3);
        TypeInto(d.editWidth, "0");
        TypeInto(d.editHeight, "0");
        QTest::keyClick(d.editHeight, Qt::Key_Tab);
        EXPECT_EQ(d.GetWidthPx(), 0);
        EXPECT_EQ(d.GetHeightPx(), 0);
        EXPECT_EQ(CountPixels(d, qRgb(255, 255, 255)), TfrmNuovo::kPaperWidth * TfrmNuovo::kPaperHeight);
        TypeInto(d.editWidth, "99999999999999999999999");
        QTest::keyClick(d.editWidth, Qt::Key_Tab);
        Click(d.imgDouble);
        EXPECT_GT(d.GetWidthPx(), 0);  // held to a size an int doubles
        EXPECT_EQ(d.GetWidthPx() % 2, 0);
    });
}

TEST_F(NewProjectTest, BusinessCardsScrollByRowsOfFour) {
    struct Case {
        int cards;
        bool bar;
        int maximum;
    };
    for (const Case c : {Case{3, false, 0}, Case{5, false, 0}, Case{9, true, 1}}) {
        SCOPED_TRACE(c.cards);
        fs::remove_all(folder / "templates/bc");
        WriteCards("bc", c.cards);
        // The folder is read when the dialog is made.
        auto d = std::make_unique<TfrmNuovo>(m.get());
        ASSERT_EQ(d->BusinessCardNames().size(), static_cast<size_t>(c.cards));
        ASSERT_EQ(d->BusinessCardRows(), 2);
        EXPECT_EQ(!d->scrollbarBC->isHidden(), c.bar);
        EXPECT_EQ(d->scrollbarBC->minimum(), 0);
        EXPECT_EQ(d->scrollbarBC->maximum(), c.maximum);
        auto shownNames = [&d] {
            std::vector<std::string> names;
            for (int k = 0; k < TfrmNuovo::kCells; ++k) {
                const bool shown = !d->imgBusinessCard[k]->isHidden();
                EXPECT_EQ(!d->lblBusinessCard[k]->isHidden(), shown);
                if (shown) names.push_back(d->lblBusinessCard[k]->text().toStdString());
            }
            return names;
        };
        const auto& all = d->BusinessCardNames();
        EXPECT_EQ(shownNames(), std::vector<std::string>(all.begin(), all.begin() + std::min(c.cards, 8)));
        if (c.bar) {
            d->scrollbarBC->setValue(1);
            EXPECT_EQ(shownNames(), std::vector<std::string>(all.begin() + 4, all.end()));
            EXPECT_EQ(d->imgBusinessCard[0]->property("Tag").toInt(), 4);
            // The scroll refills from the list read at the start: a card added since is not shown.
            WriteCards("bc", 12);
            d->scrollbarBC->setValue(0);
            d->scrollbarBC->setValue(1);
            EXPECT_EQ(shownNames().size(), 5u);
        }
    }
}

TEST_F(NewProjectTest, CellsShowTheNamePreviewAndAlbumSize) {
    TemplateSpec a4;
    a4.width = 2480;
    a4.height = 3508;
    a4.dpi = 300;
    a4.thumbWidth = 40;
    a4.thumbHeight = 64;
    struct Case {
        const char* file;
        int unit;
        const char* size;
    };
    const Case cases[] = {{"a_cm.amrl", 1, "  21.00 x  29.70 cm"},
                          {"b_inch.amrl", 0, "   8.27 x  11.69 inch"},
                          {"c_mm.amrl", 2, " 209.97 x 297.01 mm"},
                          {"d_px.amrl", 3, " 2480.00 x 3508.00 pixel"},
                          {"e_unit7.amrl", 7, "  21.00 x  29.70 cm"}};
    for (const Case& c : cases) {
        a4.unit = c.unit;
        ASSERT_TRUE(WriteTemplate(folder / "templates/pa" / c.file, a4));
    }
    // Not templates: another extension, a hidden file, a sub-folder, a broken project.
    WriteFile("templates/pa/notes.txt", "x");
    ASSERT_TRUE(WriteTemplate(folder / "templates/pa/.hidden.amrl", a4));
    ASSERT_TRUE(WriteTemplate(folder / "templates/pa/inner/f.amrl", a4));
    WriteFile("templates/pa/g_broken.amrl", "not a project");
    WriteCards("bc", 1);

    TfrmNuovo& d = Dialog();
    ASSERT_EQ(d.PhotoAlbumNames(), (std::vector<std::string>{"a_cm", "b_inch", "c_mm", "d_px", "e_unit7"}));
    EXPECT_EQ(d.PhotoAlbumRows(), 2);
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(d.lblPhotoAlbumDesc[k]->text().toStdString(), cases[k].size) << cases[k].file;
        EXPECT_EQ(d.lblPhotoAlbum[k]->text().toStdString(), d.PhotoAlbumNames()[k]);
    }
    EXPECT_FALSE(d.imgPhotoAlbum[4]->isHidden());
    EXPECT_TRUE(d.imgPhotoAlbum[5]->isHidden());
    EXPECT_TRUE(d.lblPhotoAlbumDesc[5]->isHidden());
    EXPECT_TRUE(d.scrollbarPA->isHidden());
    // The preview: the thumbnail's longer side made 128, its colour kept.
    const QImage preview = d.imgPhotoAlbum[0]->pixmap().toImage();
    EXPECT_EQ(preview.size(), QSize(80, 128));
    EXPECT_EQ(preview.pixel(40, 64) & 0xFFFFFF, qRgb(200, 120, 40) & 0xFFFFFF);
    EXPECT_EQ(d.imgBusinessCard[0]->pixmap().size(), QSize(128, 80));
    // Four columns, evenly spaced, the second row under the first.
    EXPECT_EQ(d.imgPhotoAlbum[1]->x() - d.imgPhotoAlbum[0]->x(), d.imgPhotoAlbum[2]->x() - d.imgPhotoAlbum[1]->x());
    EXPECT_EQ(d.imgPhotoAlbum[4]->x(), d.imgPhotoAlbum[0]->x());
    EXPECT_GE(d.imgPhotoAlbum[4]->y(), d.lblPhotoAlbumDesc[0]->geometry().bottom());
    EXPECT_LE(d.lblPhotoAlbumDesc[4]->geometry().bottom(), d.gbPhotoAlbum->height());
    EXPECT_LE(d.imgPhotoAlbum[3]->geometry().right(), d.scrollbarPA->x());
}

TEST_F(NewProjectTest, AClickOpensTheTemplateAndAGoneOneNothing) {
    WriteCards("bc", 2);
    TemplateSpec album;
    album.unit = 1;
    ASSERT_TRUE(WriteTemplate(folder / "templates/pa/album.amrl", album));
    TfrmNuovo& d = Dialog();
    ASSERT_EQ(d.BusinessCardNames().size(), 2u);
    const std::string second = (folder / "templates/bc/card2.amrl").string();

    Run(
        [](TfrmNuovo& dlg) {
            QTabBar* tabs = dlg.pageNuovo->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            ASSERT_EQ(dlg.pageNuovo->currentWidget(), dlg.tabTempleteBigliettiVisita);
            DoubleClick(dlg.imgBusinessCard[1]);
        },
        true);
    EXPECT_EQ(d.result(), mrYes);
    std::vector<std::string> opened;
    for (const SentCommand& c : m->sent)
        if (c.code == 0x4) opened.push_back(c.text);
    EXPECT_EQ(opened, std::vector<std::string>{second});  // once, for the double click
    EXPECT_EQ(g_Engine->GetPrjWidth(), 1063);
    // The template starts a project of no name: a save never writes over it.
    EXPECT_TRUE(m->documentPath.empty());

    // A photo album opens from its size label too.
    Run([](TfrmNuovo& dlg) { Click(dlg.lblPhotoAlbumDesc[0]); });
    EXPECT_EQ(d.result(), mrYes);
    EXPECT_TRUE(m->documentPath.empty());

    // The file is gone: nothing opens and the dialog stays up.
    fs::remove(folder / "templates/bc/card1.amrl");
    m->sent.clear();
    bool stayed = false;
    Run([&stayed](TfrmNuovo& dlg) {
        Click(dlg.lblBusinessCard[0]);
        stayed = dlg.isVisible();
        Click(dlg.butCancel);
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(m->WasSent(0x4));
    EXPECT_EQ(d.result(), mrCancel);
}

TEST_F(NewProjectTest, EveryComponentGetsItsCatalogueText) {
    TfrmNuovo& d = Dialog();
    const CaptionWalk walk = WalkCaptions(*m, "frmNuovo");
    EXPECT_TRUE(walk.missing.empty()) << walk.missing.front();
    EXPECT_TRUE(walk.notFound.empty());
    EXPECT_GT(walk.read, 15);
    EXPECT_EQ(d.windowTitle(), "New project");
    EXPECT_EQ(d.lblOk->text(), "OK");
    EXPECT_EQ(d.pageNuovo->tabText(2), "Business cards");
    EXPECT_EQ(d.imgDouble->toolTip(), "Double page");
}

}  // namespace
}  // namespace apptest
