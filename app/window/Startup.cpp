/*
 * Creates the main window, then the other windows as its children, and takes them down again in
 * the destructor. FormCreate runs before the other windows exist and so cannot use their global
 * pointers; FormShow runs when they are all set.
 */
#include "app/window/Startup.h"

#include <QTimer>

#include "app/panels/FiltriOption.h"
#include "app/dialogs/InternetNews.h"
#include "app/dialogs/Nuovo.h"
#include "app/dialogs/Options.h"
#include "app/planner/Planning.h"
#include "app/dialogs/Splash.h"
#include "app/dialogs/Stampa.h"
#include "app/dialogs/Update.h"

MireloArtWindows::MireloArtWindows(platformqt::QtPlatform& hooks) : hooks_(hooks) {
    main_ = std::make_unique<TfrmMain>();
    main_->FormCreate();
    hooks_.BindProgressBar(main_->ProgressBar());
    TfrmMain* owner = main_.get();
    frmSplash = new TfrmSplash(owner);
    frmFiltriOption = new TfrmFiltriOption(owner);
    frmWizard = new TfrmWizard(owner);
    frmNuovo = new TfrmNuovo(owner);
    frmInternetNews = new TfrmInternetNews(owner);
    frmInfo = new TfrmInfo(owner);
    frmStampa = new TfrmStampa(owner);
    frmUpdate = new TfrmUpdate(owner);
    frmOptions = new TfrmOptions(owner);
    frmDebugConsole = new TfrmDebugConsole(owner);
    frmPlanningPass = new TfrmPlanningPass(owner);
    frmAllarm = new TfrmAllarm(owner);
    main_->showMaximized();
    main_->FormShow();
    // The state asked for before the first map does not reach every window
    // manager: ask again once the window is up.
    QTimer::singleShot(0, main_.get(), [w = main_.get()] {
        // Taking the flag away first makes the next line a real change; Qt ignores a request for
        // the state a window already has.
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    });
}

MireloArtWindows::~MireloArtWindows() {
    // The progress bar comes from the main window, so the hooks have to let go of it before that
    // window is destroyed.
    hooks_.BindProgressBar(nullptr);
    // The other windows are the main window's children and go with it.
    main_.reset();
    // These are globals that outlive this object; without the reset they would point at deleted
    // windows.
    frmSplash = nullptr;
    frmFiltriOption = nullptr;
    frmWizard = nullptr;
    frmNuovo = nullptr;
    frmInternetNews = nullptr;
    frmInfo = nullptr;
    frmStampa = nullptr;
    frmUpdate = nullptr;
    frmOptions = nullptr;
    frmDebugConsole = nullptr;
    frmPlanningPass = nullptr;
    frmAllarm = nullptr;
}
