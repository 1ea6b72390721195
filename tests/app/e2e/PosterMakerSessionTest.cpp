#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "app/PosterSender.h"
#include "engine/MireloZUV.h"
#include "poster/MainWindow.h"
#include "surface/Surface.h"
#include "tests/app/PosterTestReceiver.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using PosterMakerSession = Session;

// MireloArt and the poster program on one program folder: the photograph goes
// over Tools > Poster Maker and is shown on two numbered sheets.
TEST_F(PosterMakerSession, ThePhotographArrivesOnTwoSheets) {
    apptest::ScopedRuntimeDir runtime(folder / "run");
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    // The poster program starts as its main starts it.
    auto posterMaker = std::make_unique<poster::TfrmMain>();
    ASSERT_FALSE(posterMaker->Terminated());
    posterMaker->show();
    posterMaker->setGeometry(40, 40, 870, 640);
    Settle();
    ASSERT_TRUE(posterMaker->Receiving());
    EXPECT_TRUE(posterMaker->windowTitle().startsWith("Mirelo Poster Maker  v.1.50.00"));

    OpenThroughMenu(WritePhotograph(folder.path(), 1600, 1200));
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    TriggerMenu("Tools", "Poster Maker...");
    ASSERT_TRUE(apptest::WaitUntil([&] { return !Main().posterSender->Busy(); }));
    ASSERT_NE(posterMaker->Surface(), nullptr);
    EXPECT_FALSE(Main().posterSender->ProgramStarted());
    EXPECT_TRUE(dialogs.messages.empty());
    Settle();

    EXPECT_EQ(posterMaker->posterBitmap.size(), QSize(1600, 1200));
    EXPECT_TRUE(posterMaker->toolbut2x1->isChecked());
    EXPECT_EQ(posterMaker->layout.columns * posterMaker->layout.rows, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(posterMaker->sheetShapes[static_cast<size_t>(k)]->isVisible());
        EXPECT_TRUE(posterMaker->sheetLabels[static_cast<size_t>(k)]->isVisible());
        EXPECT_EQ(posterMaker->sheetLabels[static_cast<size_t>(k)]->text(), QString::number(k + 1));
    }
    EXPECT_FALSE(posterMaker->sheetShapes[2]->isVisible());
    EXPECT_TRUE(posterMaker->imgPoster->isVisible());
    // The sheet and poster sizes in millimetres, from the printer's records.
    const poster::s_PrinterPage& page = posterMaker->pages[static_cast<size_t>(posterMaker->orientation)];
    const poster::Size2 mm = poster::PosterMillimetres(posterMaker->posterSize, page);
    EXPECT_EQ(posterMaker->lvOption->item(1)->text().toStdString(),
              "Poster ( " + std::to_string(mm.width) + " mm : " + std::to_string(mm.height) + " mm )");
    EXPECT_EQ(posterMaker->lvOption->item(0)->text().toStdString(),
              "Sheet ( " + std::to_string(page.paperWidth) + " mm: " + std::to_string(page.paperHeight) + " mm )");
    // The preview shows the photograph inside the poster area.
    const QImage shown = posterMaker->grab().toImage();
    const QPoint centre = posterMaker->imgPoster->mapTo(posterMaker.get(), posterMaker->imgPoster->rect().center());
    EXPECT_NE(shown.pixelColor(centre), QColor(0xC0, 0xC0, 0xC0));
    SaveScreenshot(shown, "poster_maker.png");
    posterMaker.reset();
}

}  // namespace
}  // namespace e2e
