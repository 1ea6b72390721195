#pragma once
// The options dialog: edits the engine's options record in place (the caller
// writes cfg/art.opt) and, on its planner page, the planner login.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/common/FormBase.h"

class CLanguage;
class TMyTrackBarMac;
class MainHost;
struct s_MireloOptions;

class TfrmOptions : public TForm {
public:
    static constexpr int kClientWidth = 517;
    static constexpr int kClientHeight = 347;
    static constexpr int kPageHeight = 313;
    // Tab indexes count the shown pages only.
    static constexpr int kGeneralPage = 0;
    static constexpr int kPlanningPage = 4;

    explicit TfrmOptions(QWidget* owner = nullptr);

    // Centred on the main window, on the page now selected: mrOk or mrCancel.
    int ShowModal() override;
    // Selects the page (entering the planner page asks for its login), then ShowModal.
    int ShowModalOnPage(int index);
    void ApplyLanguage(const CLanguage& lang);

    void FormCreate();
    void ReadOptions();
    void butOkClick();
    void butCancelClick();
    void cbFastViewClick();
    void editPlanningChange();
    void pageOptionsChange();
    void editPlanningPassword_2Exit();

    bool PlanningEdited() const { return planningEdited_; }

    QTabWidget* pageOptions = nullptr;
    QWidget* tabGenerale = nullptr;
    QWidget* tabLoad = nullptr;
    QWidget* tabSave = nullptr;
    QWidget* tabGrid = nullptr;       // hidden
    QWidget* tabWindows = nullptr;
    QWidget* tabColorEdit = nullptr;  // hidden
    QWidget* tabPlanning = nullptr;

    QGroupBox* gbCore = nullptr;
    QCheckBox* cbCoreQztOptimize = nullptr;
    QCheckBox* cbCoreForce64bit = nullptr;
    QCheckBox* cbDebugConsole = nullptr;
    QGroupBox* gbGraphics = nullptr;
    QCheckBox* cbQzt2DDriver = nullptr;
    QCheckBox* cbFastView = nullptr;

    QGroupBox* gbLoadRAW = nullptr;
    QCheckBox* cbRawOptionBGR = nullptr;
    QCheckBox* cbRawOptionInterpolation = nullptr;
    QCheckBox* cbRawOptionPixelCorrect = nullptr;
    QCheckBox* cbRawOptionCameraWB = nullptr;

    QGroupBox* gbSaveProject = nullptr;
    QLabel* lblSaveProject = nullptr;
    QComboBox* cbSaveProject = nullptr;
    QGroupBox* gbSaveJPG = nullptr;
    TMyTrackBarMac* tbSaveJPGQuality = nullptr;

    QGroupBox* gbWindows = nullptr;
    QCheckBox* cbWindowWizard = nullptr;
    QCheckBox* cbWindowForum = nullptr;

    QWidget* shpColorEdit = nullptr;

    QGroupBox* gbPlanningSecure = nullptr;
    QLineEdit* editPlanningUsername = nullptr;
    QLineEdit* editPlanningPassword = nullptr;
    QLineEdit* editPlanningPassword_2 = nullptr;
    QLineEdit* editPlanningDomanda = nullptr;
    QLineEdit* editPlanningRisposta = nullptr;
    QLabel* lblPlanningUsername = nullptr;
    QLabel* lblPlanningPassword = nullptr;
    QLabel* lblPlanningPassword_2 = nullptr;
    QLabel* lblPlanningDomanda = nullptr;
    QLabel* lblPlanningRisposta = nullptr;

    QPushButton* butOk = nullptr;
    QPushButton* butCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainHost* Main() const;
    // The engine's record; null while the engine is busy.
    s_MireloOptions* Record() const;
    void BuildGeneral();
    void BuildLoadSave();
    void BuildWindows();
    void BuildPlanning();
    void ClearPlanningBoxes();
    // The check mark of a main-menu item, found by its name.
    void SetMenuCheck(const char* name, bool checked) const;

    bool planningEdited_ = false;
    bool checkingRepeat_ = false;
};
