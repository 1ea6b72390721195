#include <string>

#include <QTest>
#include <QTimer>

#include "app/dialogs/Nuovo.h"
#include "app/dialogs/Splash.h"
#include "services/Language.h"
#include "tests/app/e2e/Session.h"

namespace e2e {
namespace {

using StartWindowsSession = Session;

// The new project dialog (still without its own window) counting its showings.
class CountingNuovo : public TfrmNuovo {
public:
    int shown = 0;
    int ShowModal() override {
        ++shown;
        return mrCancel;
    }
};

// The program starts: the splash says text 4500, then the wizard comes up;
// opened again from the menu with no document, its circle closes it and opens
// the new project dialog.
TEST_F(StartWindowsSession, SplashThenWizardWhoseCircleAsksForANewProject) {
    ASSERT_NE(frmSplash, nullptr);
    EXPECT_TRUE(frmSplash->isVisible());
    const std::string checking = g_Engine->GetLanguage()->GetString(4500);
    ASSERT_NE(checking, CLanguage::kStringNotFound);
    EXPECT_EQ(frmSplash->lblCheckUpdate->text().toStdString(), checking);
    SaveScreenshot(frmSplash->grab().toImage(), "splash.png");
    FinishStartUp();
    EXPECT_EQ(frmSplash, nullptr);
    EXPECT_TRUE(wizardCameUp);

    CountingNuovo nuovo;
    TfrmNuovo* const program = frmNuovo;
    frmNuovo = &nuovo;
    ASSERT_EQ(g_Engine->HasDocument(), 0);
    bool shownAtClick = false;
    QTimer::singleShot(0, frmWizard, [&] {
        shownAtClick = frmWizard->isVisible();
        EXPECT_EQ(frmWizard->lblVersione->text(), "1.44.138");
        SaveScreenshot(frmWizard->grab().toImage(), "wizard.png");
        QTest::mouseClick(frmWizard->shapeClose, Qt::LeftButton, {}, QPoint(20, 20));
    });
    TriggerMenu("?", "Start wizard...");
    frmNuovo = program;
    EXPECT_TRUE(shownAtClick);
    EXPECT_FALSE(frmWizard->isVisible());
    EXPECT_EQ(nuovo.shown, 1);
}

// The about box shows the three engine lines and a measured speed above 0.
TEST_F(StartWindowsSession, TheAboutBoxShowsTheVersionsAndASpeed) {
    ASSERT_NE(frmInfo, nullptr);
    std::string lines[4];
    // The speed test pumps events while it runs: wait for the box itself.
    QTimer script;
    script.setInterval(10);
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (!frmInfo->isVisible()) return;
        script.stop();
        lines[0] = frmInfo->lblVandrel->text().toStdString();
        lines[1] = frmInfo->lblVandrel64->text().toStdString();
        lines[2] = frmInfo->lblVandrel256->text().toStdString();
        lines[3] = frmInfo->lblFilterMips->text().toStdString();
        SaveScreenshot(frmInfo->grab().toImage(), "about.png");
        frmInfo->done(mrOk);
    });
    script.start();
    EXPECT_EQ(frmInfo->ShowModal(), mrOk);
    EXPECT_EQ(lines[0], "Vandrel 32bits  : 2.11.00");
    EXPECT_EQ(lines[1], "Vandrel 64bits  : 2.11.00");
    EXPECT_EQ(lines[2], "Vandrel 256bits : 2.11.00");
    const std::string prefix = "Vandrel32 Filter mpps : ";
    ASSERT_EQ(lines[3].rfind(prefix, 0), 0u) << lines[3];
    EXPECT_GT(std::stod(lines[3].substr(prefix.size())), 0.0) << lines[3];
    EXPECT_EQ(frmInfo->lblMirelozuv->text(), "1.44.138");
}

}  // namespace
}  // namespace e2e
