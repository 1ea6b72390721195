// The update check and the news window as a user meets them at start-up, with
// the service on a loopback server: the news page comes up and closing it
// sets tool 181; the update item appears in the menu bar, and the window's
// button hands the download page to xdg-open.
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/dialogs/InternetNews.h"
#include "app/window/MainWindow.h"
#include "app/dialogs/Update.h"
#include "tests/app/support/LoopbackServer.h"
#include "tests/app/support/RecordingMailClient.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using UpdateNewsSession = Session;
using Calls = std::vector<std::vector<std::string>>;

TEST_F(UpdateNewsSession, NewsAtStartUpThenTheUpdateItemOpensTheDownloadPage) {
    apptest::LoopbackServer server;
    apptest::RecordingMailClient opener(folder.path(), true, "xdg-open");
    std::ofstream(folder / "cfg/settings.ini") << "[web]\nsite=" << server.Site() << "\nid=e2e1\n";
    const std::string page = "https://downloads.example/mirelo/1.45?from=1.44.138";
    server.pages["/news/internetnews.php"] = "<html><body><h1>Mirelo news</h1><p>Paper textures are here.</p></body></html>";
    server.pages["/update/updatecenter.php"] =
        "<html><body>[OK]yes[CODE]" + TfrmUpdate::ExpectedCode("e2e1") + "[UPDATE]1.45[UPDATEPATH]" + page +
        "[END]</body></html>";  // a value runs to the next '['

    Main().mnuLinguaIngleseClick();

    // The user reads the news and closes the window.
    QString newsText;
    int toolAfterClose = -1;
    QTimer reader;
    reader.setInterval(20);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (!frmInternetNews || !frmInternetNews->isVisible()) return;
        const QString text = frmInternetNews->CppWebBrowser->toPlainText();
        if (!text.contains("Paper textures")) return;
        newsText = text;
        SaveScreenshot(frmInternetNews->grab().toImage(), "news-window.png");
        frmInternetNews->done(mrOk);
        toolAfterClose = Main().GetTool();
    });
    reader.start();
    FinishStartUp();
    reader.stop();
    EXPECT_TRUE(newsText.contains("Mirelo news")) << newsText.toStdString();
    EXPECT_EQ(toolAfterClose, 181);
    EXPECT_FALSE(frmInternetNews->isVisible());

    QAction* item = Main().findChild<QAction*>("mnuUpdate");
    ASSERT_NE(item, nullptr);
    apptest::LoopbackServer::WaitFor([&] { return item->isVisible(); });
    ASSERT_TRUE(item->isVisible());
    EXPECT_TRUE(item->text().endsWith(" > 1.45")) << item->text().toStdString();
    EXPECT_TRUE(Main().menuBar()->actions().contains(item));

    item->trigger();
    Settle();
    ASSERT_TRUE(frmUpdate->isVisible());
    ASSERT_TRUE(frmUpdate->butUpdate->isEnabled());
    SaveScreenshot(frmUpdate->grab().toImage(), "update-window.png");
    QTest::mouseClick(frmUpdate->butUpdate, Qt::LeftButton);
    EXPECT_EQ(opener.WaitForCalls(1), (Calls{{page}}));
    frmUpdate->hide();
}

}  // namespace
}  // namespace e2e
