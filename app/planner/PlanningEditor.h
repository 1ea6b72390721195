#pragma once
// The planner's job editor: the controls of the design panel's planner section,
// their add, modify and delete handlers, and the load of a job read back.
#include <functional>
#include <string>

#include <QLocale>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/planner/data/PlanningDatabase.h"

class MainHost;

// An amount as typed: a leading number with '.' for decimals; 0 without one.
// The locale's short date format with the year in full, so a typed year never
// falls into another century.
QString PlanningDateFormat(const QLocale& locale);
double PlanningReadAmount(const std::string& text);

class TPlanningEditor : public QObject {
public:
    static constexpr char kObjectName[] = "planningEditor";

    // The controls, created in the group box (the modify and delete buttons are
    // taken over when the box holds them already).
    explicit TPlanningEditor(QGroupBox* gbPlanning);

    // The editor built into a panel's planner section, or null.
    static TPlanningEditor* Of(QObject* panel);

    // The editor's values as a job.
    s_PlanningJob Collect() const;
    // Fills the controls from a job read back; a stored date that forms no date
    // throws PlanningError, leaving the pickers not yet set as they were.
    void LoadJob(const s_PlanningRecord& job);
    // The colour box's selection, and its selection of a colour (the custom entry
    // takes a colour the box does not list).
    TColor SelectedColour() const;
    void SelectColour(TColor colour);
    // The colour names in the catalogue's language.
    void ApplyLanguage();
    // The modify and delete buttons follow the selected job (-1: none).
    void SelectionChanged(int id);

    void butAddClick();
    void butModifyClick();
    void butCancelClick();
    void cbColoreChange();

    // The main window (the one the group box sits in unless set) and the view reload.
    MainHost* main = nullptr;
    std::function<void()> reload;

    QGroupBox* gbPlanning = nullptr;
    QLabel* lblTipoLavoro = nullptr;
    QLineEdit* editTipoLavoro = nullptr;
    QLabel* lblOperatore = nullptr;
    QLineEdit* editOperatore = nullptr;
    QLabel* lblStartLavoro = nullptr;
    QDateEdit* dateStart = nullptr;
    QLabel* lblEndLavoro = nullptr;
    QDateEdit* dateEnd = nullptr;
    QLabel* lblColore = nullptr;
    QComboBox* cbColore = nullptr;
    QLabel* lblPagamento = nullptr;
    QDateEdit* datePagamento = nullptr;
    QLabel* lblSomma = nullptr;
    QLineEdit* editSomma = nullptr;
    QComboBox* cbValuta = nullptr;
    QCheckBox* cbPagato = nullptr;
    QCheckBox* cbAllarme = nullptr;
    QLabel* lblPriority = nullptr;
    QComboBox* cbPriority = nullptr;
    QLabel* lblNote = nullptr;
    QPlainTextEdit* memoNote = nullptr;
    QPushButton* butAdd = nullptr;
    QPushButton* butModify = nullptr;
    QPushButton* butCancel = nullptr;

private:
    MainHost* Main() const;
    int SelectedId() const;
    void Reload() const;
    int customIndex_ = -1;
    int lastColourIndex_ = 0;
};

// Builds the job editor into the planner section; the editor is the box's child.
TPlanningEditor* BuildPlanningEditor(QGroupBox* gbPlanning);
