#include <memory>
#include <set>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/window/MainTwain.h"
#include "app/dialogs/ScanSettings.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "tests/app/e2e/Session.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SaneConfig.h"

namespace e2e {
namespace {

// SANE's test backend with its colour pattern, in place before the program
// starts; it scans grey at 50 dpi unless told otherwise.
struct ColourPatternScanner {
    testsupport::SaneConfig sane{{"mode Gray", "depth 8", "test-picture \"Color pattern\""}};
};

class ScannerSession : public ColourPatternScanner, public Session {};

QString Plain(QString text) { return text.remove('&'); }

// File > Scanner > Acquire an image: the scanner's settings come up; colour at
// 100 dpi chosen there, the scan opens as the document, named in the caption.
TEST_F(ScannerSession, TheScanItemOpensTheScanAsTheDocument) {
    FinishStartUp();
    Main().mnuLinguaIngleseClick();
    QMenu* scanner = nullptr;
    for (QAction* top : Main().menuBar()->actions())
        if (Plain(top->text()) == "File" && top->menu())
            for (QAction* item : top->menu()->actions())
                if (Plain(item->text()) == "Scanner") scanner = item->menu();
    ASSERT_NE(scanner, nullptr);
    QAction* acquire = nullptr;
    for (QAction* item : scanner->actions())
        if (Plain(item->text()) == "Acquire an image...") acquire = item;
    ASSERT_NE(acquire, nullptr);
    // The dialog, driven by keys and clicks once it is up.
    bool driven = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TfrmScanSettings*>(QApplication::activeModalWidget());
        if (driven || !dialog || !dialog->isVisible()) return;
        driven = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto* mode = qobject_cast<QComboBox*>(dialog->OptionWidget("mode"));
        auto* resolution = qobject_cast<QDoubleSpinBox*>(dialog->OptionWidget("resolution"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!mode || !resolution || !buttons) {
            ADD_FAILURE() << "the mode, the resolution and the buttons";
            dialog->reject();
            return;
        }
        EXPECT_EQ(mode->currentText(), "Gray");
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);  // Gray -> Color
        EXPECT_EQ(mode->currentText(), "Color");
        resolution->setFocus();
        resolution->selectAll();
        QTest::keyClicks(resolution, "100");
        QTest::keyClick(resolution, Qt::Key_Tab);
        EXPECT_EQ(resolution->value(), 100);
        SaveScreenshot(dialog->grab().toImage(), "scanner-settings");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        if (dialog->isVisible()) dialog->reject();
    });
    watch.start();
    acquire->trigger();
    EXPECT_TRUE(driven);
    QTRY_VERIFY_WITH_TIMEOUT(Main().windowTitle().contains("share/scanner.bmp"), 10000);
    Settle();

    const std::string path = (folder / "share/scanner.bmp").string();
    EXPECT_EQ(Main().documentPath, path);
    ASSERT_EQ(g_Engine->HasDocument(), 1);
    EXPECT_FALSE(Main().scanner->IsSourceOpen());  // the source asked to be closed
    // 80 x 100 mm at 100 dpi.
    EXPECT_EQ(g_Engine->GetPrjWorkWidth(), 314);
    EXPECT_EQ(g_Engine->GetPrjWorkHeight(), 393);
    if (testsupport::HasTool("identify")) {
        const std::string size = std::to_string(g_Engine->GetPrjWorkWidth()) + " " +
                                 std::to_string(g_Engine->GetPrjWorkHeight());
        EXPECT_EQ(testsupport::RunCommand("identify -format '%m %w %h %z' '" + path + "'"), "BMP3 " + size + " 8");
    }
    // The colour pattern, not a blank page: many colours in the scan.
    CFileFormat formats;
    CSurfaceData* read = nullptr;
    ASSERT_EQ(formats.Load(&read, path), 1);
    const std::unique_ptr<CSurfaceData> scan(read);
    std::set<uint32_t> colours;
    for (int y = 0; y < scan->GetHeight(); y += 4)
        for (int x = 0; x < scan->GetWidth(); x += 4) {
            const uint8_t* p = scan->PixelPtr(x, y);
            colours.insert(static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16);
        }
    EXPECT_GT(colours.size(), 8u);
    SaveScreenshot(Main().grab().toImage(), "scanner");
}

}  // namespace
}  // namespace e2e
