#pragma once
// Design side panel: the page format of the next new design (kept in whole
// pixels at the panel's own resolution), the page buttons, the template
// thumbnails of the chosen template package, and the planner's group box,
// one of four stacked sections at a time.
#include <array>
#include <string>
#include <vector>

#include <QWidget>

#include "app/common/MainHost.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolBar;
class QToolButton;
class TClickLabel;
struct s_PlugInDef;

class TframeRightDesign : public QWidget {
public:
    static constexpr int kWidth = 321, kHeight = 699;
    static constexpr int kTemplateSlots = 32;
    static constexpr int kThumbSide = 64;
    static constexpr int kPagesClosedHeight = 65;

    struct s_Section {
        QLabel* title = nullptr;
        QGroupBox* body = nullptr;
        int shown = 0;
        int height = 0;
    };

    explicit TframeRightDesign(QWidget* parent = nullptr);
    ~TframeRightDesign() override;

    // ---- the page format of the next new design -----------------------------------------
    int GetResolution() const { return resolution_; }
    int GetWidthPx() const { return widthPx_; }  // bleed included
    int GetHeightPx() const { return heightPx_; }
    int GetBleedPx() const { return bleedPx_; }
    int GetUnit() const;
    int GetOrientation() const { return orientation_; }
    int TemplatesShown() const { return templatesShown_; }

    void InitPaperSettings();
    // Section 0 project, 1 master pages, 2 pages, 3 planner; anything else lays out with 0.
    void ShowSection(int section);
    void LayoutSections(int selected);
    int PagesBodyHeight() const;
    void RefreshSizeEdits();

    void cbStandardChange();
    void cbResolutionChange();
    void cbUnitChange();
    void editWidthExit();
    void editHeightExit();
    void editAbbondanzaChange();
    void imgOrientationClick(QObject* sender);
    void toolbutDesignClick();

    // ---- template packages --------------------------------------------------------------
    // Appends one item per found package (its id in the item's data) to the menu
    // and fills cbPlugIn with the captions of all the menu's items.
    void BuildPlugInMenu(const std::vector<std::string>& names, QMenu* menu);
    void cbPlugInClick();
    void ShowPlugInFormats(s_PlugInDef* package);
    void cbPlugInResChange();
    void ShowTemplateThumbs(s_PlugInDef* package, int format);
    void imgTemplateDblClick(QObject* sender);

    // ---- components -------------------------------------------------------------------
    QLabel* lblComment = nullptr;
    QComboBox* cbPlugIn = nullptr;
    QComboBox* cbPlugInRes = nullptr;
    QToolBar* toolbarDesign = nullptr;
    QToolButton* toolbutDesignProject = nullptr;
    QToolButton* toolbutDesignMastro = nullptr;
    QToolButton* toolbutDesignPage = nullptr;
    QLabel* stProject = nullptr;
    QLabel* stMastro = nullptr;
    QLabel* stPages = nullptr;
    QLabel* stPlanning = nullptr;

    QGroupBox* gbProject = nullptr;
    QLabel* lblResolution = nullptr;
    QComboBox* cbResolution = nullptr;
    QLabel* lblUnit = nullptr;
    QComboBox* cbUnit = nullptr;
    QLabel* lblStandard = nullptr;
    QComboBox* cbStandard = nullptr;
    QLabel* lblWidth = nullptr;
    QLineEdit* editWidth = nullptr;
    QLabel* lblHeight = nullptr;
    QLineEdit* editHeight = nullptr;
    QLabel* lblAbbondanza = nullptr;
    QLineEdit* editAbbondanza = nullptr;
    QLabel* lblOrientation = nullptr;
    TClickLabel* imgOriz = nullptr;  // Tag 0
    TClickLabel* imgVert = nullptr;  // Tag 1
    QFrame* shapeOrientation = nullptr;

    QGroupBox* gbMastro = nullptr;
    QToolBar* toolbarMastro = nullptr;
    QToolButton* toolbutMastroAdd = nullptr;
    QToolButton* toolbutMastroClone = nullptr;
    QToolButton* toolbutMastroDelete = nullptr;

    QGroupBox* gbPages = nullptr;
    QToolBar* toolbarPages = nullptr;
    QToolButton* toolbutPagesAdd = nullptr;
    QToolButton* toolbutPagesClone = nullptr;
    QToolButton* toolbutPagesDelete = nullptr;
    QToolButton* toolbutPagesImport = nullptr;
    QToolButton* toolbutPagesInsert = nullptr;
    QScrollArea* scrollboxTemplate = nullptr;
    std::array<QLabel*, kTemplateSlots> imgTemplate{};  // imgTemplate01 ... imgTemplate32

    QGroupBox* gbPlanning = nullptr;  // the planner's job fields
    // The planner section's job buttons, disabled until a job is selected (FrameRightPlanning.cpp).
    void BuildPlanningButtons();
    QPushButton* butModify = nullptr;
    QPushButton* butCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    MainHost* Main() const;
    void RunCommand(MainHost::MenuCommand command);
    // A control whose hint the comment line shows while the mouse is over it.
    void HintSource(QWidget* w);
    void BuildHeader();
    void BuildProject();
    void BuildBodies();
    void BuildTemplateGrid();
    QToolButton* PageButton(QToolBar* bar, const char* name, int glyph, void (TframeRightDesign::*click)());
    void ResizePagesBody();
    // A number of an edit box in the unit of cbUnit, in whole pixels at the panel's resolution.
    int TextToPixels(const QString& text) const;
    QString PixelsToText(int px, int unit) const;
    // The number of an edit box as a length in inches.
    double TextToInches(const QString& text) const;
    // Notes what the three edits show now, and in which unit.
    void RememberShown();
    void SetEditText(QLineEdit* edit, const QString& text);
    // The chosen package and format index (none / -1 when there is none).
    s_PlugInDef* ChosenPackage() const;
    void NewDesign();
    void PagesAdd();
    void PagesClone();
    void PagesDelete();
    void PagesImport();
    void PagesInsert();
    void lblCommentMouseMove(QObject* sender);
    void FrameMouseMove();

    std::array<s_Section, 16> sections_{};
    int sectionCount_ = 4;
    int panelWidth_ = 318;
    int titleHeight_ = 23;
    int closedBodyHeight_ = 12;
    int resolution_ = 150;
    int widthPx_ = 0;
    int heightPx_ = 0;
    int bleedPx_ = 0;
    int orientation_ = 1;  // 0 landscape, 1 portrait
    int templatesShown_ = 0;
    bool plugInFormatsShown_ = false;  // a package is chosen: its formats list belongs to the design sections
    int shownUnit_ = 1;  // the unit the edits were last written in
    QString shownWidth_, shownHeight_, shownBleed_;  // what the edits were last written with
    // The lengths the shown sizes stand for, in inches (before rounding to pixels and "%.2f").
    double exactWidth_ = -1, exactHeight_ = -1, exactBleed_ = 0;
    QMenu* plugInMenu_ = nullptr;
};
