#pragma once
// What the panels and dialogs need of the main window: engine commands, the
// view, the tools, the status line and the menu commands they start. TfrmMain
// implements it; the rooms below the window reach the window only through it.
#include <array>
#include <cstdint>

#include <QWidget>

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

    // ---- the layers panel, top strip, design panel, filter palette ---------------------------

    // ---- the dialogs -------------------------------------------------------------------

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
