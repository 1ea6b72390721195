#pragma once
// What the panels and dialogs need of the main window: engine commands, the
// view, the tools, the status line and the menu commands they start. TfrmMain
// implements it; the rooms below the window reach the window only through it.
#include <array>
#include <cstdint>
#include <string>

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
    // The main window as a widget: the dialogs centre on it, and find its menu items by name.
    virtual QWidget* DialogOwner() = 0;
    // The start wizard's links to the file commands.
    enum class DialogCommand { NewProject, OpenImage };
    virtual void RunDialogCommand(DialogCommand command, QObject* sender) = 0;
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
};

// The main window a widget sits in: the first of its parents (or itself) that is one.
inline MainHost* HostOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<MainHost*>(const_cast<QWidget*>(w))) return host;
    return nullptr;
}
