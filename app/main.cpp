// MireloArt: the application, its windows in order of creation, the message loop.
#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "app/FiltriOption.h"
#include "app/InternetNews.h"
#include "app/MainWindow.h"
#include "app/Nuovo.h"
#include "app/Options.h"
#include "app/Planning.h"
#include "app/QtHooks.h"
#include "app/Splash.h"
#include "app/Stampa.h"
#include "app/Update.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mirelo Art");
    QApplication::setApplicationDisplayName("Mirelo Art");
    try {
        platformqt::QtPlatform hooks;
        auto main = std::make_unique<TfrmMain>();
        main->FormCreate();
        hooks.BindProgressBar(main->ProgressBar());
        frmSplash = new TfrmSplash(main.get());
        frmFiltriOption = new TfrmFiltriOption(main.get());
        frmWizard = new TfrmWizard(main.get());
        frmNuovo = new TfrmNuovo(main.get());
        frmInternetNews = new TfrmInternetNews(main.get());
        frmInfo = new TfrmInfo(main.get());
        frmStampa = new TfrmStampa(main.get());
        frmUpdate = new TfrmUpdate(main.get());
        frmOptions = new TfrmOptions(main.get());
        frmDebugConsole = new TfrmDebugConsole(main.get());
        frmPlanningPass = new TfrmPlanningPass(main.get());
        frmAllarm = new TfrmAllarm(main.get());
        main->showMaximized();
        main->FormShow();
        const int rc = QApplication::exec();
        hooks.BindProgressBar(nullptr);
        main.reset();
        return rc;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Mirelo Art", QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, "Mirelo Art", "Unknown error");
    }
    return 0;
}
