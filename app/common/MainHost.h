#pragma once
// What the panels and dialogs need of the main window: engine commands, the
// view, the tools, the status line and the menu commands they start. TfrmMain
// implements it; the rooms below the window reach the window only through it.
#include <array>
#include <cstdint>

#include <QWidget>

class QImage;
class TfrmFiltriOption;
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
    // The menu commands the panel's buttons start.
    enum class ToolPanelCommand { NewLayer, ImportLayer, FreeTransform };
    virtual void RunToolPanelCommand(ToolPanelCommand command) = 0;

    // ---- the layers panel, top strip, design panel, filter palette ---------------------------

    // ---- the dialogs -------------------------------------------------------------------

    // ---- the planner's windows ----------------------------------------------------------
};

// The main window a widget sits in: the first of its parents (or itself) that is one.
inline MainHost* HostOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<MainHost*>(const_cast<QWidget*>(w))) return host;
    return nullptr;
}
