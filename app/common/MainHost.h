#pragma once
// What the panels and dialogs need of the main window: engine commands, the
// view, the tools, the status line and the menu commands they start. TfrmMain
// implements it; the rooms below the window reach the window only through it.
#include <array>
#include <cstdint>
#include <string>

#include <QWidget>

class CMireloZUV;
class QImage;
class TfrmFiltriOption;
struct Bitmap32;
struct s_MireloLayer;
struct s_Rect6;

class MainHost {
public:
    virtual ~MainHost() = default;

    // ---- engine commands -----------------------------------------------------------
    virtual void* Send(int code, const char* name, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr,
                       void* a4 = nullptr, void* a5 = nullptr, void* a6 = nullptr) = 0;
    virtual void* SendNine(int code, const char* name, const std::array<void*, 9>& args) = 0;
    void* SendCommand(int code, const char* name, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr,
                      void* a4 = nullptr, void* a5 = nullptr, void* a6 = nullptr) {
        return Send(code, name, a1, a2, a3, a4, a5, a6);
    }
    virtual int EngineHasDocument() const = 0;

    // ---- view, tools, status line ----------------------------------------------------
    virtual void PaintView(int preview = 0) = 0;
    virtual void SetTool(int16_t tool) = 0;
    virtual int16_t GetTool() const = 0;
    virtual void ShowStatusMessage(int status, const char* caption) = 0;
    virtual int ShowLanguageMessage(int id, const char* caption) = 0;

    // ---- menu commands ---------------------------------------------------------------
    // The menu commands the panels and dialogs start; the window runs its handler of each.
    enum class MenuCommand {
        fileNew, fileOpen, fileSaveWith, fileSavePdf, filePrint, undo, redo,
        layerNew, layerImport, layerChangeCut, layerChangeAdapt, layerChangeCentre,
        layerDuplicate, layerDelete, layerRaster, layerTransformSuspend, layerTransformReset,
        modifyTransform,
        layerLinkNone, layerLinkAll, layerCollapseBottom, layerCollapseVisible, layerCollapseAll,
        shareClipboard, shareEmailOriginal, shareEmailBig, shareEmailNormal, shareEmailSmall, toolsPoster,
        languageEnglish, languageItalian, helpManual, helpInfo,
        designNew, designLoad, designSave, designSavePackage, designRenderImages, designRenderPdf, designHelpReference,
        designPagesAdd, designPagesClone, designPagesDelete, designPagesImport, designPagesInsert,
        designPlugIn,
        plannerPrinterConfig, plannerPrint, plannerHelpManual,
    };
    // item: the package's menu item of designPlugIn, the sender of fileNew and fileOpen.
    virtual void RunMenuCommand(MenuCommand command, QObject* item = nullptr) = 0;

    // ---- the tool options panel --------------------------------------------------------
    // The layers panel's list again, after the pixels or the layers changed.
    virtual void RefreshLayersPanel(int16_t kind, int includeTransformed, int showAll, int reuse) = 0;
    virtual void RefreshGradientPicture() = 0;
    // In the drawing view without a document, asks for a new project.
    virtual void EnsureProject() = 0;
    // Switches to a view (0 browser, 1 drawing, 4 planner, 5 design pages).
    virtual void toolbutClick(int viewMode) = 0;
    virtual void SetBrushImage(const QImage& graphic) = 0;
    virtual void SetSelectionRatio(double widthFactor, double heightFactor) = 0;
    // The rectangle the cut tool drags out, in working pixels.
    virtual s_Rect6& CutRect() = 0;
    // Forgets the clone tool's fixed start, so the next stroke sets it again.
    virtual void ResetCloneFixedStart() = 0;
    // The short name of a unit 0 ... 3; nullptr for any other.
    virtual const char* UnitName(int unit) const = 0;
    // The filter palette, when the program made one.
    virtual TfrmFiltriOption* FilterPalette() const = 0;

    // ---- the layers panel, top strip, design panel, filter palette ---------------------------
    // Makes a layer current and fits the tool and the panels to it.
    virtual void SelectLayer(s_MireloLayer* layer) = 0;
    virtual void RefreshActiveLayerThumb() = 0;
    // The caption of a filter parameter key, or " " for a key without one.
    virtual std::string FilterOptionCaption(const char* key) const = 0;
    // The program's name, the title of its message boxes.
    virtual const char* ProgramTitle() const = 0;
    // The window's own engine (null before it is made).
    virtual CMireloZUV* Engine() const = 0;
    // The bitmap the view shows, for a live preview to render into.
    virtual Bitmap32* ViewBitmap() = 0;
    // The zoom bar, which takes the focus a panel's combo gives up.
    virtual QWidget* ZoomBar() const = 0;
    // The tool options panel, beside which the filter palette opens.
    virtual QWidget* ToolOptionsPanel() const = 0;
    // Names the last page when its project's size differs from the design's.
    virtual void WarnLastPageSize() = 0;
    // The planner view again from the picked date (a job was added, changed or deleted).
    virtual void ReloadPlannerView() = 0;

    // ---- the dialogs -------------------------------------------------------------------
    // The main window as a widget: the dialogs centre on it, and find its menu items by name.
    virtual QWidget* DialogOwner() = 0;
    // A template opened as a new project: it has no file name, so Save asks for one.
    // 1 when it loaded.
    virtual int OpenTemplateProject(const char* path) = 0;
    // The planner login of the options page. When a login is set, the login dialog is
    // asked first. 1 with the stored user name and question, 0 when no login is set,
    // -1 when the dialog was cancelled or the database failed (its error shown).
    virtual int OptionsPlanningLogin(std::string& user, std::string& question) = 0;
    // The page's texts as the new login; a database that fails shows its error.
    virtual void OptionsPlanningSetLogin(const std::string& user, const std::string& password,
                                         const std::string& repeated, const std::string& question,
                                         const std::string& answer) = 0;

    // ---- the planner's windows ----------------------------------------------------------
    // The job editor's writes (1 when stored) and the job selected in the view (-1: none).
    // The dates and the error are the planner data's own types.
    virtual int PlanningAddJob(const std::string& kind, const std::string& worker, const struct s_PlanningDate& start,
                               const s_PlanningDate& end, uint32_t colour, const s_PlanningDate& payment,
                               double amount, const std::string& currency, int paid, int alarm, int priority,
                               const std::string& notes) = 0;
    virtual int PlanningModifyJob(int id, const std::string& kind, const std::string& worker,
                                  const s_PlanningDate& start, const s_PlanningDate& end, uint32_t colour,
                                  const s_PlanningDate& payment, double amount, const std::string& currency, int paid,
                                  int alarm, int priority, const std::string& notes) = 0;
    virtual int PlanningDeleteJob(int id) = 0;
    virtual int PlanningSelectedId() const = 0;
    // The login dialog: the stored row loaded, its question, the checks of what was typed
    // (1: it matches), the login's time stamp, and a failed statement shown.
    virtual void PlanningLoadPrivacy() = 0;
    virtual const std::string& PlanningQuestion() const = 0;
    virtual int PlanningCheckLogin(const std::string& user, const std::string& password) = 0;
    virtual int PlanningCheckAnswer(const std::string& answer) = 0;
    virtual void PlanningStampLogin() = 0;
    virtual void PlanningShowError(const class PlanningError& error) = 0;
};

// The main window a widget sits in: the first of its parents (or itself) that is one.
inline MainHost* HostOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<MainHost*>(const_cast<QWidget*>(w))) return host;
    return nullptr;
}
