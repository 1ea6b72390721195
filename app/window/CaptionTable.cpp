// The catalogue texts of every window, row by row, and the setting of one row.
#include "app/window/CaptionTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include "app/common/CatalogueText.h"
#include "app/panels/FrameLeft.h"
#include "app/panels/FrameRight.h"
#include "app/panels/FrameRightDesign.h"
#include "app/panels/FrameTop.h"
#include "app/window/MainWindow.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"

namespace {

using K = CaptionKind;

// Collects the rows in call order. The window name set last is copied into each row added after
// it, so a section has to name its window before its first row.
class TableBuilder {
public:
    std::vector<CaptionRow> rows;

    void Window(const char* window) { window_ = window; }
    // Consecutive ids from `first`, in list order.
    void Range(K kind, int first, std::initializer_list<const char*> names) {
        // The ids come from position alone: a start of 50 gives mnuWizard 50, mnuNew 51 and so on
        // to mnuChiudi 56. A name put in the middle of a list shifts the id of every name behind
        // it, so one with an id out of sequence needs a call of its own.
        for (const char* n : names) rows.push_back({window_, n, kind, first++, {}, false});
    }
    // Each component a caption and then a hint.
    void Pairs(int first, std::initializer_list<const char*> names) {
        // Two ids are used up per name. From 5050, stBalloon takes 5050 and 5051, stDisegna 5052
        // and 5053, and the fifteenth name, stGuides, ends at 5078 and 5079.
        for (const char* n : names) {
            rows.push_back({window_, n, K::Caption, first++, {}, false});
            rows.push_back({window_, n, K::Hint, first++, {}, false});
        }
    }
    void Items(const char* name, std::vector<int> ids, bool keepSelection = false) {
        // The row's own id stays 0 because ApplyRow reads only the id list for this kind. The list
        // is spelled out, so its ids may have gaps.
        rows.push_back({window_, name, K::Items, 0, std::move(ids), keepSelection});
    }
    // Unlike Range, the id is not advanced: the numbered components share one text. The suffix
    // counts from 1, not 0.
    void Numbered(K kind, const char* prefix, int count, int id) {
        for (int i = 1; i <= count; ++i)
            rows.push_back({window_, prefix + std::to_string(i), kind, id, {}, false});
    }

private:
    std::string window_;
};

// The order of the rows matters in two ways: ApplyCaptionTable searches a window again whenever
// the name changes from one row to the next, and MainMenuName returns the first row that fits. Two
// components may share an id, and a component name has to be unique only within its window.
std::vector<CaptionRow> BuildTable() {
    TableBuilder t;
    // ---- the main window: drawing menu and the hidden filter menu --------------------------
    t.Window("frmMain");
    t.Range(K::Caption, 1, {"mnuFile", "mnuModifica", "mnuVisualizza", "mnuLayer", "mnuFiltri", "mnuTools",
                            "mnuShare", "mnuLingua", "mnuOptions"});
    t.Range(K::Caption, 50, {"mnuWizard", "mnuNew", "mnuApri", "mnuSalva", "mnuSalvaWith", "mnuSalvaPDF", "mnuChiudi"});
    t.Range(K::Caption, 60, {"mnuFilesRecenti", "mnuImport", "mnuImportLayer", "mnuImportPaper", "mnuImportRetini",
                             "mnuImport_Twain", "mnuImportTwainSource", "mnuImportTwain_Start"});
    t.Range(K::Caption, 95, {"mnuChangeLayer", "mnuChangeLayer_cut", "mnuChangeLayer_adapt", "mnuChangeLayer_center"});
    t.Range(K::Caption, 70, {"mnuExport", "mnuExportLayer", "mnuExportProporzioniDivine", "mnuExportPuntiFuga"});
    t.Range(K::Caption, 80, {"mnuPrinterConfig", "mnuPrint"});
    t.Range(K::Caption, 85, {"mnuConfigFilters_Save", "mnuConfigFilters_Load"});
    // Id 57 directly follows the seven names that start at 50, but the item is listed apart from
    // them.
    t.Range(K::Caption, 57, {"mnuSalvaAs"});
    t.Range(K::Caption, 90, {"mnuEsci"});
    t.Range(K::Caption, 100, {"mnuUndo", "mnuRedo"});
    t.Range(K::Caption, 110, {"mnuModify_Trasform"});
    t.Range(K::Caption, 130, {"mnuFreeMem", "mnuFreeMemIQ"});
    t.Range(K::Caption, 150, {"mnuZoomFit", "mnuZoom100", "mnuZoomIn", "mnuZoomOut", "mnuZoom", "mnuPan"});
    // Runs from 200 to 212. The last two, 211 and 212, are used again by the popup menu of
    // frameLeftMain, so a change to those two texts shows in both places.
    t.Range(K::Caption, 200, {"mnuLayerNew", "mnuLayerInsert", "mnuLayer_Duplicate", "mnuLayer_Delete", "mnuLayer_Move",
                              "mnuLayer_Raster", "mnuLayer_LinkNone", "mnuLayer_LinkAll", "mnuLayer_CollapseBottom",
                              "mnuLayer_CollapseVisible", "mnuLayer_CollapseAll", "mnuLayer_TransformReset",
                              "mnuLayer_TransformSuspend"});
    // The ids 231 to 238 are used a second time, in the same order, by the eight captions from
    // stNessuno to stMediaBagnati in frameRightMain. The two lists have to stay parallel.
    t.Range(K::Caption, 231, {"mnuFiltri_None", "mnuFiltri_Aggiusta", "mnuFiltri_Ripara", "mnuFiltri_Sfuocatura",
                              "mnuFiltri_MediaSecchi", "mnuFiltri_China", "mnuFiltri_Pennarello",
                              "mnuFiltri_MediaBagnati"});
    t.Range(K::Caption, 251, {"mnuFiltriAdjust_Gamma", "mnuFiltriAdjust_LuminositaContrasto",
                              "mnuFiltriAdjust_Autocontrast", "mnuFiltriAdjust_HUE", "mnuFiltriAdjust_RGB",
                              "mnuFiltriAdjust_MiglioraColori"});
    t.Range(K::Caption, 270, {"mnuFiltriRipara_PulisciFoglio", "mnuFiltriRipara_Deretinatura", "mnuFiltriRipara_Repair",
                              "mnuFiltriRipara_PulisciImmagine", "mnuFiltriRipara_RedEyes"});
    t.Range(K::Caption, 280, {"mnuFiltriBlur_Blur", "mnuFiltriBlur_MotionBlur", "mnuFiltriBlur_RadialBlur"});
    t.Range(K::Caption, 285, {"mnuFiltriMSecchi_Matita", "mnuFiltriMSecchi_MatitaColorata",
                              "mnuFiltriMSecchi_SchizzoAMatita", "mnuFiltriMSecchi_SchizzoColorato",
                              "mnuFiltriMSecchi_Carboncino"});
    t.Range(K::Caption, 295, {"mnuFiltriChina_China", "mnuFiltriChina_Schizzo", "mnuFiltriChina_SchizzoColorato",
                              "mnuFiltriChina_ChinaRetino", "mnuFiltriChina_HalfTone"});
    t.Range(K::Caption, 305, {"mnuFiltriPennarello_Pennarello", "mnuFiltriPennarello_Cartoon"});
    t.Range(K::Caption, 315, {"mnuFiltriMBagnati_Tempera", "mnuFiltriMBagnati_Olio", "mnuFiltriMBagnati_Tampone",
                              "mnuFiltriMBagnati_Pennellate", "mnuFiltriMBagnati_PennellateOlio",
                              "mnuFiltriMBagnati_GoccieColore", "mnuFiltriMBagnati_GoccieAcqua"});
    t.Range(K::Caption, 450, {"mnuTools_Poster"});
    t.Range(K::Caption, 1103, {"mnuShare_Email"});
    t.Range(K::Caption, 1115, {"mnuShare_EmailOrig", "mnuShare_EmailBig", "mnuShare_EmailNorm", "mnuShare_EmailSmall"});
    t.Range(K::Caption, 1110, {"mnuShare_Clipboard"});
    t.Range(K::Caption, 40, {"mnuLinguaInglese", "mnuLinguaItaliano"});
    t.Range(K::Caption, 490, {"mnuOptionWindows", "mnuOptionViewGuides", "mnuOptionSnapGuides", "mnuOptionUnitaMisura"});
    t.Range(K::Caption, 500, {"mnuHelpManuale", "mnuHelpReference", "mnuHelpGallery", "mnuHelpSite",
                              "mnuHelpTutorials_1", "mnuHelpTutorials_2", "mnuHelpTutorials_3", "mnuHelpTutorials_4",
                              "mnuHelpTutorials_5"});
    t.Range(K::Caption, 525, {"mnuHelpInfo"});
    t.Range(K::Caption, 530, {"mnuHelpUpdate", "mnuHelpUpdateManual"});
    t.Range(K::Caption, 540, {"mnuHelpForum", "mnuHelpFaceBook", "mnuHelpTwitter", "mnuHelpYouTube"});
    t.Range(K::Caption, 550, {"mnuHelpDebugConsole"});
    t.Range(K::Caption, 560, {"mnuHelp_Orvalin"});
    t.Range(K::Caption, 10650, {"popmenuTransform_Flip", "popmenuTransform_Mirror", "popmenuTransform_Rotate90Left",
                                "popmenuTransform_Rotate90Right", "popmenuTransform_Rotate180",
                                "popmenuTransform_RotateAny"});
    t.Range(K::Caption, 10660, {"popmenuTransform_Rotate90LeftAbs", "popmenuTransform_Rotate90RightAbs",
                                "popmenuTransform_Rotate180Abs", "popmenuTransform_RotateAnyAbs"});
    t.Range(K::Caption, 10670, {"popmenuTransform_Disable"});

    // ---- the top strip ---------------------------------------------------------------------
    t.Window("frameTopMain");
    // The hints 2999 to 3017 are one unbroken block split over two windows: this strip takes 2999
    // to 3006 and 3012 to 3017, and the zoom pictures of frmMain take 3007 to 3011. The calls
    // follow another order than the ids.
    t.Range(K::Hint, 2999, {"shapeNuovo", "shapeApri", "shapePrint"});
    t.Range(K::Hint, 3016, {"shapeAddLayer"});
    t.Range(K::Hint, 3002, {"shapeSalva", "shapeSalvaPDF", "shapeShare", "shapeUndo", "shapeRedo"});
    t.Range(K::Hint, 3017, {"shapeSelector"});
    t.Range(K::Hint, 3012, {"shapeTools", "shapeLingua", "shapeManuale", "shapeInfo"});
    // 62 is also the id of mnuImportLayer, the third name of the range that starts at 60, so the
    // popup entry and the menu item read the same.
    t.Range(K::Caption, 62, {"popmenuLayerImport"});
    // The same four ids, 95 to 98, as mnuChangeLayer and its three entries.
    t.Range(K::Caption, 95, {"popmenuLayerChange", "popmenuLayerChangeCut", "popmenuLayerChangeAdapt",
                             "popmenuLayerChangeCenter"});
    t.Range(K::Caption, 40, {"popmnuInglese", "popmnuItaliano"});
    t.Range(K::Caption, 450, {"popmnuTools_PosterMaker"});
    t.Range(K::Caption, 1103, {"popmnuShareEmail"});
    t.Range(K::Caption, 1115, {"popmnuShareEmail_Orig", "popmnuShareEmail_Big", "popmnuShareEmail_Norm",
                               "popmnuShareEmail_Small"});
    t.Range(K::Caption, 1110, {"popmnuShareClipboard"});

    // ---- the main window's view-mode bar and zoom pictures -----------------------------------
    t.Window("frmMain");
    // These are caption rows of frmMain too, so MainMenuName finds them as well: 3100 gives
    // toolbutBrowser. Ids of captions in this window should therefore stay distinct, whether or
    // not they belong to a menu.
    t.Range(K::Caption, 3100, {"toolbutBrowser", "toolbutDisegna", "toolbutTools", "toolbutShare", "toolbutPlanning",
                               "toolbutPagine"});
    t.Range(K::Hint, 3009, {"imgZoomIn", "imgZoomOut"});
    t.Range(K::Hint, 3007, {"imgZoom100", "imgZoomFit"});
    t.Range(K::Hint, 3011, {"imgPan"});

    // ---- the options dialog ------------------------------------------------------------------
    t.Window("frmOptions");
    // The first name equals the window name, so 3500 becomes the title of the dialog itself. The
    // ids 3501 to 3505 go to the tab names after it.
    t.Range(K::Caption, 3500, {"frmOptions", "tabGenerale", "tabLoad", "tabSave", "tabWindows", "tabPlanning"});
    t.Range(K::Caption, 3510, {"butOk", "butCancel"});
    t.Range(K::Caption, 3550, {"gbCore", "cbCoreQztOptimize", "cbCoreForce64bit", "cbDebugConsole"});
    t.Range(K::Caption, 3560, {"gbGraphics", "cbQzt2DDriver", "cbFastView"});
    t.Range(K::Caption, 3570, {"gbLoadRAW", "cbRawOptionBGR", "cbRawOptionInterpolation", "cbRawOptionPixelCorrect",
                               "cbRawOptionCameraWB"});
    t.Range(K::Caption, 3580, {"gbSaveJPG"});
    t.Range(K::Label, 3581, {"tbSaveJPGQuality"});
    t.Range(K::Caption, 3582, {"gbSaveProject", "lblSaveProject"});
    // The index chosen before the refill is selected again, so a change of language does not lose
    // the user's choice. This works because the entries keep their order and only their wording
    // changes.
    t.Items("cbSaveProject", {3584, 3585, 3586}, true);
    t.Range(K::Caption, 3590, {"gbWindows", "cbWindowWizard", "cbWindowForum"});
    t.Range(K::Caption, 3600, {"gbPlanningSecure", "lblPlanningUsername", "lblPlanningPassword",
                               "lblPlanningPassword_2", "lblPlanningDomanda", "lblPlanningRisposta"});

    // ---- the tool options panel --------------------------------------------------------------
    t.Window("frameRightMain");
    t.Range(K::Hint, 5000, {"toolbutGestPage", "toolbutDraw", "toolbutMotivi", "toolbutFiltri", "toolbutText",
                            "toolbutLayer", "toolbutPhoto", "toolbutForme"});
    // Fifteen names take the thirty ids from 5050 to 5079, so a sixteenth name would continue at
    // 5080.
    t.Pairs(5050, {"stBalloon", "stDisegna", "stDividiFoglio", "stFiltri", "stModify", "stFoglioUtility", "stScontorno",
                   "stPaper", "stRetini", "stTesto", "stGestLayer", "stPhoto", "stGradient", "stForme", "stGuides"});
    t.Range(K::Hint, 5300, {"toolbutModifyFlip", "toolbutModifyMirror", "toolbutModifyCut", "toolbutModifyRotate",
                            "toolbutModifyCanvasSize", "toolbutModifySize"});
    t.Range(K::Caption, 5310, {"lblRModifyAngle"});
    t.Range(K::Caption, 5316, {"lblMRightAngle"});
    t.Range(K::Caption, 5311, {"lblMRightCut"});
    t.Range(K::Caption, 5314, {"cbProporzioni", "lblModifyOk"});
    // Only entry 0 is translated here; the entries behind it keep the text they have.
    t.Range(K::FirstItem, 5320, {"cbPropSelection"});
    t.Range(K::Caption, 5360, {"rbOrizzontale", "rbVerticale", "lblGuidePos", "lblAlign", "lblGuideAdd"});
    // The ids skip 5372 and 5374, which is why they are listed one by one. Without keepSelection
    // the combo box ends up with nothing selected after the texts are set.
    t.Items("cbGuidesAlign", {5370, 5371, 5373, 5375});
    t.Range(K::Hint, 5400, {"toolbarFoglioDividi_Linea", "toolbarFoglioDividi_Poly", "toolbarFoglioDividi_Rettangolo"});
    t.Range(K::Label, 5403, {"tbDividiFoglio_Size", "tbDividiFoglio_Dim"});
    t.Range(K::Hint, 5450, {"toolbutProporzioniDivine", "toolbutPuntoDiFuga"});
    t.Range(K::Hint, 5460, {"toolbutRegolaDeiTerzi", "toolbutSezioneAurea", "toolbutTraingoliAurei",
                            "toolbutTraingoliAureiInv", "toolbutSezioneSpiraleAurea2", "toolbutSezioneSpiraleAurea2Inv",
                            "toolbutSpiraleAurea", "toolbutSpiraleAureaInv"});
    t.Range(K::Label, 5470, {"tbProporzioniDivineSize"});
    t.Range(K::Hint, 5480, {"toolbutPuntiFuga1", "toolbutPuntiFuga2", "toolbutPuntiFuga_Crea", "toolbutPuntiFuga_Muovi",
                            "toolbutPuntiFuga_Cancella", "toolbutPuntiFuga_Linea"});
    t.Range(K::Hint, 5500, {"shapePencil", "shapeVentaglio", "shapeGesso", "shapeChina", "shapePen", "shapeBrushRound",
                            "shapeBrushLine", "shapeBrushZig", "shapeSpatola", "shapeAero"});
    t.Range(K::Hint, 5520, {"toolbutSucchino", "toolbutLinee", "toolbutLockAlpha", "toolbutAreaDetection",
                            "toolbutEdgeDetection", "toolbutDisegnaAlpha", "toolbutDisegnaClone", "toolbutEraser",
                            "toolbutScontorno"});
    t.Range(K::Label, 5540, {"tbBrushSize", "tbBrushOpacity", "tbBrushTollerance", "tbBrushAlpha"});
    t.Range(K::Hint, 5550, {"butColorPicker", "butColorLayer"});
    t.Range(K::Caption, 5560, {"cbCloneFix", "cbCloneLayer"});
    t.Range(K::Hint, 5600, {"imgPaperNone"});
    t.Range(K::Label, 5601, {"tbPaperOpacity", "tbPaperSize"});
    t.Range(K::Hint, 5650, {"shapeRetiniColor"});
    t.Range(K::Label, 5651, {"tbRetiniSize"});
    t.Range(K::Caption, 5700, {"lblAggiorna"});
    t.Range(K::Caption, 231, {"stNessuno", "stMigliora", "stPulizia", "stSfuocatura", "stMediaSecchi", "stChina",
                              "stPennarello", "stMediaBagnati"});
    // The kind changes in the middle of a run of ids: 5750 and 5751 are slider labels, 5752 to
    // 5754 are tooltips.
    t.Range(K::Label, 5750, {"tbBalloonsDim", "tbBalloonsOpacity"});
    t.Range(K::Hint, 5752, {"toolbutType1", "toolbutType2", "toolbutType3"});
    t.Range(K::Hint, 5760, {"toolbutTypeMirror", "toolbutTypeFlip"});
    t.Range(K::Hint, 5770, {"toolbutShapeModify", "toolbutPointModify"});
    t.Range(K::Hint, 5800, {"toolbutTextAlign_Left", "toolbutTextAlign_Center", "toolbutTextAlign_Right"});
    t.Range(K::Hint, 5810, {"toolbutSelectFont"});
    t.Range(K::Label, 5815, {"tbTextBGOpacity"});
    t.Range(K::Caption, 5820, {"lblAddTextLayer"});
    t.Range(K::Hint, 5850, {"toolbutLayerNuovo", "toolbutLayerInsert", "toolbutLayerFissa"});
    t.Range(K::Hint, 5900, {"toolbutMask_Delete", "toolbutMask_All", "toolbutMask_Invert", "toolbutMask_Blur",
                            "toolbutMask_WandSub", "toolbutMask_WandAdd", "toolbutMask_ColorSub", "toolbutMask_ColorAdd"});
    t.Range(K::Label, 5910, {"tbAlphaTollerance"});
    t.Range(K::Hint, 5950, {"toolbutPhoto_Gamma", "toolbutPhoto_Luminosita", "toolbutPhoto_Autocontrasto",
                            "toolbutPhoto_HueSat", "toolbutPhoto_AjustRGB", "toolbutPhoto_Ravviva"});
    t.Range(K::Hint, 5960, {"toolbutPhoto_Ripara", "toolbutPhoto_Nagao", "toolbutPhoto_Deretinatura",
                            "toolbutPhoto_RedEyeRemove"});
    t.Range(K::Hint, 5970, {"toolbutPhoto_Gaussian", "toolbutPhoto_MotionBlur"});
    t.Range(K::Caption, 6500, {"stGradientHelp"});
    t.Range(K::Caption, 6511, {"lblGradientMake"});
    // The same component appears twice on purpose: 6511 sets its text and 6512 its tooltip. The
    // two kinds write different properties, so neither row undoes the other.
    t.Range(K::Hint, 6512, {"lblGradientMake"});
    t.Range(K::Caption, 6513, {"cbGradientInvert"});
    t.Range(K::Hint, 6520, {"toolbutGradientLinear", "toolbutGradientCircle", "toolbutGradientSquare",
                            "toolbutGradientCilinder", "toolbutGradientDiamond"});
    t.Range(K::Hint, 6530, {"toolbutGradientAction_Line", "toolbutGradientAction_Color", "toolbutGradientAction_Delete"});
    // Forty components, imgForme1 to imgForme40, all get the tooltip 6600.
    t.Numbered(K::Hint, "imgForme", 40, 6600);
    t.Range(K::Label, 6610, {"tbFormeBorderDim"});
    t.Range(K::Hint, 6611, {"shapeFormeFrontcolor", "shapeFormeBackcolor"});
    t.Range(K::Label, 6613, {"tbFormeFondoOpacity"});
    t.Range(K::Caption, 10600, {"gbHelp"});

    // ---- the layers panel (its tabs are defined by the panel itself) -------------------------
    t.Window("frameLeftMain");
    t.Range(K::Label, 8900, {"tbOpacity"});
    t.Range(K::Caption, 8950, {"popmnuLayer_Raster", "popmnuLayer_LinkNone", "popmnuLayer_LinkAll",
                               "popmnuLayer_CollapseBottom", "popmnuLayer_CollapseVisible", "popmnuLayer_CollapseAll"});
    // Shares 211 and 212 with the main menu, while the six popup entries before it have ids of
    // their own from 8950.
    t.Range(K::Caption, 211, {"popmnuLayer_TransformReset", "popmnuLayer_TransformSuspend"});
    // The heading entry takes 9000 and the modes follow from popmnuLayerComposite_Normal at 9001
    // to popmnuLayerComposite_Stamp at 9028. A new mode belongs at the end, otherwise the later
    // modes take each other's texts.
    t.Range(K::Caption, 9000,
            {"popmnuLayer_Composite", "popmnuLayerComposite_Normal", "popmnuLayerComposite_Multipli",
             "popmnuLayerComposite_Add", "popmnuLayerComposite_Sub", "popmnuLayerComposite_Average",
             "popmnuLayerComposite_Screen", "popmnuLayerComposite_Darken", "popmnuLayerComposite_Lighting",
             "popmnuLayerComposite_Difference", "popmnuLayerComposite_Negation", "popmnuLayerComposite_Exclusion",
             "popmnuLayerComposite_Overlay", "popmnuLayerComposite_HardLight", "popmnuLayerComposite_SoftLight",
             "popmnuLayerComposite_And", "popmnuLayerComposite_Or", "popmnuLayerComposite_Xor",
             "popmnuLayerComposite_Not", "popmnuLayerComposite_ColorDodge", "popmnuLayerComposite_ColorBurn",
             "popmnuLayerComposite_SoftDodge", "popmnuLayerComposite_SoftBurn", "popmnuLayerComposite_Reflect",
             "popmnuLayerComposite_Glow", "popmnuLayerComposite_Freeze", "popmnuLayerComposite_Heat",
             "popmnuLayerComposite_Interpolation", "popmnuLayerComposite_Stamp"});

    // ---- the other windows -------------------------------------------------------------------
    t.Window("frmWizard");
    t.Range(K::Caption, 2001, {"lblQuickStart"});
    t.Range(K::Caption, 2003, {"lblLoad", "lblNew", "lblTutorial", "lblGalleria", "lblManuale"});
    t.Window("frmNuovo");
    t.Range(K::Caption, 2100, {"frmNuovo", "gbPage", "lblResolution", "lblUnit", "lblStandard", "lblWidth", "lblHeight",
                               "lblAbbondanza", "lblPages", "lblOrientation"});
    t.Range(K::Caption, 2120, {"lblOk", "lblCancel"});
    t.Range(K::Hint, 2130, {"imgSingle", "imgDouble", "imgOriz", "imgVert"});
    t.Range(K::Caption, 2150, {"tabCustom", "tabTemplatePhotoAlbum", "tabTempleteBigliettiVisita"});
    t.Window("frmFiltriOption");
    t.Range(K::Caption, 4300, {"stCaption", "lblNome", "lblApplica", "lblBrush"});
    t.Window("frmUpdate");
    t.Range(K::Caption, 4501, {"butUpdate", "butDettagli"});
    t.Range(K::Caption, 4520, {"lblUpdate"});
    t.Window("frmStampa");
    t.Range(K::Caption, 4600, {"frmStampa"});
    t.Range(K::Hint, 4601, {"toolbarZoomP", "toolbarZoomM", "toolbarConfigura"});
    t.Range(K::FirstItem, 4605, {"cbZoom"});
    t.Window("frmDebugConsole");
    // mnuFile also exists in frmMain. The two do not clash because each row is searched only
    // within its own window.
    t.Range(K::Caption, 8800, {"frmDebugConsole", "mnuFile", "mnuSave", "mnuPrint", "mnuExit"});
    t.Range(K::Caption, 8810, {"mnuClearAll"});

    // ---- design pages ------------------------------------------------------------------------
    t.Window("frmMain");
    t.Range(K::Caption, 11000, {"mnuDFile", "mnuDProject", "mnuDMastro", "mnuDPages", "mnuDPlugIn", "mnuDHelp"});
    t.Range(K::Caption, 11031, {"mnuDNewPrj", "mnuDClosePrj", "mnuDLoadPrj", "mnuDSavePrj", "mnuDSavePackagePrj"});
    t.Range(K::Caption, 11040, {"mnuDRenderPrj_Pdf", "mnuDRenderPrj_Images"});
    t.Range(K::Caption, 11050, {"mnuDPrjEnd"});
    t.Range(K::Caption, 11300, {"mnuDPages_Add", "mnuDPages_Insert", "mnuDPages_Clone", "mnuDPages_Delete"});
    t.Range(K::Caption, 11310, {"mnuDPages_Import"});
    t.Range(K::Caption, 11350, {"mnuDPlugIn_None"});
    t.Range(K::Caption, 11400, {"mnuDHelpManuale", "mnuDHelpReferente", "mnuDHelpGallery", "mnuDHelpSite"});
    t.Window("frameRightMainDesign");
    t.Range(K::Hint, 12000, {"toolbutDesignProject", "toolbutDesignMastro", "toolbutDesignPage"});
    // Four names take eight ids: stProject 12100 and 12101, up to stPlanning with 12106 and 12107.
    t.Pairs(12100, {"stProject", "stMastro", "stPages", "stPlanning"});
    t.Range(K::Caption, 12500, {"lblResolution", "lblUnit", "lblStandard", "lblWidth", "lblHeight", "lblAbbondanza",
                                "lblOrientation"});
    t.Range(K::Hint, 12600, {"toolbutPagesAdd", "toolbutPagesClone", "toolbutPagesDelete", "toolbutPagesImport",
                             "toolbutPagesInsert"});

    // ---- the planner -------------------------------------------------------------------------
    t.Window("frmMain");
    t.Range(K::Caption, 13500, {"mnuPFile"});
    t.Range(K::Caption, 13551, {"mnuPPrinterConfig", "mnuPPrint"});
    t.Range(K::Caption, 13580, {"mnuPHelp_Manual"});
    t.Window("frameRightMainDesign");
    // Each edit box starts with its label's text.
    t.Range(K::Caption, 13000, {"lblTipoLavoro"});
    // Uses its label's id again instead of continuing the count, which is why label and edit box
    // need separate calls.
    t.Range(K::Caption, 13000, {"editTipoLavoro"});
    t.Range(K::Caption, 13001, {"lblOperatore"});
    t.Range(K::Caption, 13001, {"editOperatore"});
    t.Range(K::Caption, 13002, {"lblStartLavoro", "lblEndLavoro", "lblColore", "lblPagamento", "lblSomma", "cbPagato",
                                "cbAllarme", "lblPriority", "lblNote"});
    // A list of one id fills the memo with a single line of text.
    t.Items("memoNote", {13011});
    t.Range(K::Caption, 13030, {"butAdd", "butModify", "butCancel"});
    t.Window("frmMain");
    t.Range(K::Caption, 13050, {"lblData", "lblIntervallo"});
    t.Items("cbPlanningView", {13052, 13053, 13054, 13055, 13056}, true);
    t.Window("frmAllarm");
    t.Range(K::Caption, 13700, {"frmAllarm", "stAllarm"});
    // The four texts become the column headers from left to right, so the order of the ids is the
    // order of the columns.
    t.Items("sgAllarm", {13702, 13703, 13704, 13705});
    t.Range(K::Caption, 13706, {"butOk"});
    t.Window("frmPlanningPass");
    t.Range(K::Caption, 13850, {"frmPlanningPass"});
    // Takes 13850 again, so the group box shows the same words as the title of its window.
    t.Range(K::Caption, 13850, {"gbPass"});
    t.Range(K::Caption, 13851, {"lblUser", "lblPassword"});
    t.Range(K::Caption, 13890, {"lblOk", "lblCancel", "lblLost"});
    // The move is needed: a member of a local object is not moved implicitly on return, so without
    // it the whole vector would be copied.
    return std::move(t.rows);
}

// The tab widget a page belongs to, or null.
QTabWidget* TabOwner(QWidget* page) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. The cast also turns a missing parent into null, and a stack that stands alone
    // fails at the second cast.
    QWidget* stack = page->parentWidget();
    if (!qobject_cast<QStackedWidget*>(stack)) return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

// The order of the tests decides which property is set. Menus, group boxes, buttons and labels are
// all widgets, so the specific types must be tried before the general fallback at the end.
void SetCaptionText(QObject* window, QObject* o, const QString& text) {
    auto* w = qobject_cast<QWidget*>(o);
    // Comes first so that a row naming the window itself sets the title, whatever type the window
    // has. An object that is not a widget falls through to the action test.
    if (o == window && w) return w->setWindowTitle(text);
    if (auto* a = qobject_cast<QAction*>(o)) return a->setText(text);
    if (auto* m = qobject_cast<QMenu*>(o)) return m->setTitle(text);
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->setTitle(text);
    // A page does not hold its own tab title; the tab widget does, under the index of the page.
    // This stands before the button and label tests, so a page of those types still names its tab.
    if (w)
        if (QTabWidget* tabs = TabOwner(w)) return tabs->setTabText(tabs->indexOf(w), text);
    // Covers push buttons, tool buttons, check boxes and radio buttons through their common base
    // class.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(text);
    if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(text);
    // Replaces whatever the edit box holds at that moment, including typed input.
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->setText(text);
    // Reaches custom controls that declare a text property without deriving from the classes
    // above. The check is needed because setProperty on an undeclared name would only add a
    // dynamic property and show nothing.
    if (o->metaObject()->indexOfProperty("text") >= 0) o->setProperty("text", text);
    else if (w) w->setWindowTitle(text);
}

// Replaces the whole content of a list-like control, with the form of the texts chosen by its
// type. keepSelection matters for combo boxes only, and an object of another type is left as it
// is.
void SetItems(QObject* o, const QStringList& texts, bool keepSelection) {
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        // Has to be read before clear, which resets the current index to -1.
        const int index = c->currentIndex();
        c->clear();
        c->addItems(texts);
        // Set explicitly in both cases, because filling an empty combo box makes Qt select entry
        // 0. With three texts a saved index 2 is restored, a saved 4 becomes -1, and a saved -1
        // stays -1.
        c->setCurrentIndex(keepSelection && index < c->count() ? index : -1);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(o)) {
        m->setPlainText(texts.join('\n'));
    } else if (auto* m2 = qobject_cast<QTextEdit*>(o)) {
        m2->setPlainText(texts.join('\n'));
    } else if (auto* g = qobject_cast<QTableWidget*>(o)) {
        // Labels beyond the last column would be dropped, so missing columns are added first.
        // Columns are never removed: with four texts a grid of two columns grows to four, and one
        // of six keeps its last two headers.
        if (g->columnCount() < texts.size()) g->setColumnCount(static_cast<int>(texts.size()));
        g->setHorizontalHeaderLabels(texts);
    } else if (auto* l = qobject_cast<QListWidget*>(o)) {
        // The old entries must go first, or each change of language would append another set.
        l->clear();
        l->addItems(texts);
    }
}

// Turns one row into a property change. The texts are looked up on each call, so the same row
// serves whichever language is loaded. A component whose type does not suit the kind is passed
// over silently.
void ApplyRow(QObject* window, QObject* o, const CaptionRow& row, const CLanguage& language) {
    switch (row.kind) {
    case K::Caption: SetCaptionText(window, o, CatalogueText(language, row.id)); break;
    case K::Hint:
        // Actions and widgets each have a setToolTip, but they share no base class that offers it,
        // so both are tried.
        if (auto* a = qobject_cast<QAction*>(o)) a->setToolTip(CatalogueText(language, row.id));
        else if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(CatalogueText(language, row.id));
        break;
    case K::Label:
        // Only this slider type has the property; a Label row for another control does nothing.
        if (auto* t = qobject_cast<TMyTrackBarMac*>(o))
            t->SetASProperty(TMyTrackBarMac::idLabel, CatalogueText(language, row.id));
        break;
    case K::Items: {
        QStringList texts;
        // Keeps the order of the ids, since the position of a text decides its entry, line or
        // column.
        for (int id : row.items) texts << CatalogueText(language, id);
        SetItems(o, texts, row.keepSelection);
        break;
    }
    case K::FirstItem:
        // Changes the text in place rather than refilling, so the selection and the other entries
        // survive. An empty combo box stays empty.
        if (auto* c = qobject_cast<QComboBox*>(o); c && c->count() > 0)
            c->setItemText(0, CatalogueText(language, row.id));
        break;
    }
}

// Every named object below a window, first found first; other forms are left out.
void IndexChildren(QObject* parent, QHash<QString, QObject*>& index) {
    // Direct children are entered before any of them is searched, so a near object wins over a
    // deeper one of the same name. Beyond that the search is depth first: something deep inside
    // the first child wins over a child of the second.
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A dialog owned by this window is a form with its own rows, and its names must not get
        // into this index. A QMenu counts as a window for Qt as well, so it is exempted, or menu
        // entries would never be found.
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
        const QString name = child->objectName();
        // insert would replace an earlier entry, hence the test with contains. Unnamed objects are
        // not entered but are still searched below.
        if (!name.isEmpty() && !index.contains(name)) index.insert(name, child);
    }
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // The same test again, because this pass goes deeper: without it the contents of a skipped
        // dialog would still be indexed.
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
        IndexChildren(child, index);
    }
}

// The window itself is not in the result, so callers compare its name separately. A null window
// gives an empty index.
QHash<QString, QObject*> IndexWindow(QObject* window) {
    QHash<QString, QObject*> index;
    if (window) IndexChildren(window, index);
    return index;
}

}  // namespace

const std::vector<CaptionRow>& CaptionTable() {
    // Built on the first call and kept until the program ends, so references to rows and pointers
    // into their strings stay valid. MainMenuName depends on that.
    static const std::vector<CaptionRow> table = BuildTable();
    return table;
}

QObject* FindCaptionWindow(TfrmMain& main, const std::string& window) {
    // The main window and its frames come straight from the object passed in, without a search by
    // name. A frame pointer that is null is returned as null, just like an unknown name.
    if (window == "frmMain") return &main;
    if (window == "frameTopMain") return main.frameTopMain;
    if (window == "frameLeftMain") return main.frameLeftMain;
    if (window == "frameRightMain") return main.frameRightMain;
    if (window == "frameRightMainDesign") return main.frameRightMainDesign;
    const QString name = QString::fromStdString(window);
    // Hidden top-level widgets are listed too, so a form need not be on screen to be found. If two
    // have the same name, the first one listed is taken.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

// Follows the same rule as ApplyCaptionTable for one component. The index is built anew for each
// call, so this suits single lookups rather than a walk over many rows.
QObject* FindCaptionComponent(QObject* window, const std::string& component) {
    if (!window) return nullptr;
    const QString name = QString::fromStdString(component);
    if (window->objectName() == name) return window;
    return IndexWindow(window).value(name, nullptr);
}

// Walks the table once and searches each run of rows with the same window only once. The index
// holds plain pointers, so no component may be destroyed while the pass runs.
void ApplyCaptionTable(TfrmMain& main, const CLanguage& language) {
    std::string lastWindow;
    QObject* window = nullptr;
    QHash<QString, QObject*> index;
    for (const CaptionRow& row : CaptionTable()) {
        // lastWindow starts empty, so the first row already triggers the lookup. A window whose
        // rows lie in several sections, such as frmMain, is indexed again for each of them.
        if (row.window != lastWindow) {
            lastWindow = row.window;
            window = FindCaptionWindow(main, row.window);
            index = IndexWindow(window);
        }
        // A window that was not found is not looked up again until the name in the rows changes.
        if (!window) continue;
        const QString name = QString::fromStdString(row.component);
        // The window's own name is tested first because the index holds only what lies below it.
        QObject* o = window->objectName() == name ? window : index.value(name, nullptr);
        if (o) ApplyRow(window, o, row, language);
    }
}

const char* MainMenuName(int id) {
    // For 53 this gives mnuSalva. 3009 gives null, because that row of frmMain is a hint. The
    // pointer refers to the string in the static table, so the caller must neither free nor change
    // it.
    for (const CaptionRow& row : CaptionTable())
        if (row.window == "frmMain" && row.id == id && row.kind == K::Caption) return row.component.c_str();
    return nullptr;
}
