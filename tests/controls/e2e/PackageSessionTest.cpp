// A session with the shared library packUiBars on its own, as a host program
// would place its two package-only controls: the colour box and the
// colour-cell grid in one window, driven with the mouse and the keyboard. On
// an X display (MIRELO_E2E_DISPLAY=1, set by the Xvfb run) the window goes to
// that display; otherwise offscreen. MireloArt, which builds in only the
// slider and the picker, must not carry either class.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "controls/Mycolorbox.h"
#include "controls/Mycolorlayer.h"
#include "tests/support/OutsideTools.h"

namespace {

bool OnDisplay() {
    const char* flag = std::getenv("MIRELO_E2E_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    return flag && std::string(flag) == "1" && display && *display;
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", OnDisplay() ? "xcb" : "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[18] = "packUiBarsSession";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The host window: the box on the left, the grid on the right.
class PackageSession : public ::testing::Test {
protected:
    void SetUp() override {
        window.setWindowTitle(QStringLiteral("packUiBars session"));
        box = new TMyColorBox(&window);
        grid = new TMyColorLayer(&window);
        box->move(10, 10);
        grid->move(270, 10);
        window.resize(610, 270);
        grid->Combo()->addItems({QStringLiteral("Sky"), QStringLiteral("Grass"), QStringLiteral("Skin")});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        window.grab();  // painted once: the handles are where the colour puts them
    }

    // The label column of a row as the window shows it.
    QImage LabelArea(int row) {
        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shot.copy(grid->RowRect(row).translated(grid->pos()).adjusted(1, 1, 0, 0));
    }
    static int DarkPixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100;
        return n;
    }

    QWidget window;
    TMyColorBox* box = nullptr;
    TMyColorLayer* grid = nullptr;
};

TEST_F(PackageSession, BothControlsAreShown) {
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(box->size(), QSize(238, 238));
    EXPECT_EQ(grid->size(), QSize(320, 240));
    const QImage shot = window.grab().toImage();
    // The hexagon's blue corner and a yellow stroke of the grid are on screen.
    const TMyColorBox::Geometry g(box->width());
    EXPECT_GT(qBlue(shot.pixel(box->pos() + QPoint(g.X0 + 1, 4))), 200);
    const QRect cell = grid->CellRect(3, 3).translated(grid->pos() + QPoint(grid->Gap(), 0));
    int yellow = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) yellow += shot.pixel(x, y) == 0xFFFFFF00u;
    EXPECT_GT(yellow, 20);
}

TEST_F(PackageSession, DraggingTheRedHandleToTheCentreReportsRedZero) {
    QSignalSpy changed(box, &TMyColorBox::colorChanged);
    const TMyColorBox::Geometry g(box->width());
    const QPoint handle = box->HandlePosition(TMyColorBox::kHandleR);
    ASSERT_NE(handle, QPoint(g.X0, g.h + 1)) << "the start colour has red";
    QTest::mousePress(box, Qt::LeftButton, {}, handle);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(box, handle + (QPoint(g.X0, g.h + 1) - handle) * step / 4);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(g.X0, g.h + 1));
    ASSERT_GE(changed.count(), 2);
    const TColor reported = changed.last().at(0).value<TColor>();
    EXPECT_EQ(reported & 0xFF, 0u);
    EXPECT_EQ(reported & 0xFFFF00, 0x8D0000u) << "green and blue stay";
    // The handle is drawn at the centre now.
    QApplication::processEvents();
    window.grab();
    EXPECT_EQ(box->HandlePosition(TMyColorBox::kHandleR), QPoint(g.X0, g.h + 1));
}

TEST_F(PackageSession, ARowsDropDownSetsItsLabel) {
    const int row = 2;
    const int before = DarkPixels(LabelArea(row));
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->RowRect(row).center());
    QAbstractItemView* list = grid->Combo()->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    // The user's click on the second item, once the list has settled.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QPoint item = list->visualRect(grid->Combo()->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(grid->Cell(0, row).text, QStringLiteral("Grass"));
    // Moving over the grid puts the drop-down away and the row shows the item.
    // (On a display the pointer really moves, and the event comes when the server sends it.)
    QTest::mouseMove(grid, grid->CellRect(5, 6).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid->Combo()->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(before, 0);
    EXPECT_GT(DarkPixels(LabelArea(row)), 10);
    EXPECT_EQ(DarkPixels(LabelArea(row + 1)), 0);
}

// Whether the text holds the name as a whole identifier (TMyColorBoxEdited does not name TMyColorBox).
bool NamesClass(const std::string& text, const std::string& name) {
    auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !identifier(text[at - 1])) && (end == text.size() || !identifier(text[end]))) return true;
    }
    return false;
}

TEST(MireloArtSymbols, NeitherPackageOnlyClassIsBuiltIn) {
#ifndef MIRELO_ART_EXE
    GTEST_SKIP() << "MireloArt is not built";
#else
    if (!testsupport::HasTool("nm")) GTEST_SKIP() << "nm is missing";
    int status = 0;
    const std::string symbols = testsupport::RunCommand("nm -C '" MIRELO_ART_EXE "'", &status);
    ASSERT_EQ(status, 0);
    // The slider and the picker are there, so the symbols were read.
    EXPECT_NE(symbols.find("TMyTrackBarMac::"), std::string::npos);
    EXPECT_NE(symbols.find("TMyColorBoxEdited::"), std::string::npos);
    EXPECT_FALSE(NamesClass(symbols, "TMyColorBox"));
    EXPECT_FALSE(NamesClass(symbols, "TMyColorLayer"));
#endif
}

}  // namespace
