#pragma once
// Tool options panel: the mode buttons at the top, then a stack of collapsible
// sections (a title bar over a group box). The tool mode decides which sections
// are shown; a title click expands its section and collapses the others.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "imaging/core/CoreTypes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QWidget;
class CLanguage;
class MainHost;
class TClickLabel;
class TMyColorBoxEdited;
class TMyTrackBarMac;

// A section title: a static text that reports clicks.
class TSectionTitle : public QLabel {
public:
    explicit TSectionTitle(QWidget* parent = nullptr);
    int tag = 0;
    bool clickable = true;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TframeRight : public QWidget {
public:
    static constexpr int kSectionCapacity = 25;
    static constexpr int kSections = 15;
    static constexpr int kTop = 104;  // y of the first section

    struct Section {
        TSectionTitle* title = nullptr;
        QGroupBox* box = nullptr;
        int shown = 0;
        int height = 0;  // expanded height of the box
    };

    explicit TframeRight(QWidget* parent = nullptr);
    ~TframeRight() override;

    // ---- sections and modes ----------------------------------------------------
    void SetToolMode(int mode);
    void LayoutSections(int expanded);
    void ShowHelpBox(int show, int noText);
    void RestoreToolImage(int keep);
    // Captions and hints from the main catalogue.
    void ApplyLanguage(const CLanguage& language);

    // ---- handlers ------------------------------------------------------------------
    void toolbarBrushClick(QObject* sender);
    void stTitleLabelClick(QObject* sender);
    void stSectionClick(QObject* /*sender*/) {}
    void lblCommentMouseMove(QObject* sender);
    void FrameMouseMove();
    void FrameResize();

    // ---- brush (the drawing section's own operations use these) ----------------------
    // A four-byte colour in memory order blue, green, red, alpha.
    void SetBrushColor(int colour);
    void SetBrushFromImage(int fromImage);
    // The brush becomes a colour brush of the picker's selected colour.
    void colorpickerMainColorChange(QObject* sender);

    // ---- parts of later sections the main window already calls ------------------------
    // Read back the current layer of their kind into their sections; gradient
    // and shape layers keep nothing the panel shows, so theirs read nothing.
    void ReadTextLayer();
    void ReadBalloonLayer();
    void ReadGradientLayer() {}
    void ReadShapeLayer() {}
    void ApplyBalloon();

    // ---- components -----------------------------------------------------------------
    QLabel* lblCoordinate = nullptr;
    QLabel* lblUnita = nullptr;
    QLabel* lblComment = nullptr;
    QWidget* toolbarBrush = nullptr;
    QButtonGroup* toolbarBrushGroup = nullptr;
    QToolButton* toolbutGestPage = nullptr;
    QToolButton* toolbutLayer = nullptr;
    QToolButton* toolbutDraw = nullptr;
    QToolButton* toolbutMotivi = nullptr;
    QToolButton* toolbutForme = nullptr;
    QToolButton* toolbutFiltri = nullptr;
    QToolButton* toolbutPhoto = nullptr;
    QToolButton* toolbutText = nullptr;
    QGroupBox* gbHelp = nullptr;
    // Parts of later sections the tool switch already uses, hidden until they come.
    QWidget* shapeRetiniColor = nullptr;  // the halftone colour: its window colour
    QToolButton* toolbutLockAlpha = nullptr;
    QToolButton* toolbutDisegnaAlpha = nullptr;
    QCheckBox* cbCloneFix = nullptr;
    QCheckBox* cbCloneLayer = nullptr;
    TMyColorBoxEdited* colorpickerMain = nullptr;
    TMyTrackBarMac* tbAlphaTollerance = nullptr;  // the mask tools' tolerance
    QToolButton* toolbutMask_WandAdd = nullptr;
    QToolButton* toolbutMask_ColorAdd = nullptr;
    QLabel* lblHelp = nullptr;
    // ---- the modify section (FrameRightModify.cpp) -----------------------------------------
    // The geometry of the project or, with the layer mode button down, of the current layer.
    void toolbutModifyFlipClick(QObject* sender);
    void toolbutModifyMirrorClick(QObject* sender);
    void toolbutModifyRotateClick(QObject* sender);
    void toolbutModifyCutClick(QObject* sender);
    // With a null sender (undo, redo, a layer chosen, after an apply) only the
    // tool mode and the shown sizes.
    void toolbutModifyCanvasSizeClick(QObject* sender);
    void toolbutModifySizeClick(QObject* sender);
    void toolbutModifyTransformClick(QObject* sender);
    void imgSizePosClick(QObject* sender);
    void butModifyOkClick(QObject* sender);
    void editRModifyNewWidthKeyUp(QObject* sender);
    void editRModifyNewHeightKeyUp(QObject* sender);
    void cbPropSelectionChange(QObject* sender);
    // The tool mode of the target and the canvas-size fields in the project's unit.
    void UpdateSizeUnits();
    void DrawAnchorGrid();
    // The key filter of the new height: a comma becomes a point; anything but a digit,
    // a point, backspace or a minus sign gives 0 (dropped).
    static char ModifyKeyFilter(char key);

    QWidget* toolbarModify = nullptr;
    QToolButton *toolbutModifyFlip = nullptr, *toolbutModifyMirror = nullptr, *toolbutModifyRotate = nullptr,
                *toolbutModifyCut = nullptr, *toolbutModifyCanvasSize = nullptr, *toolbutModifySize = nullptr,
                *toolbutModifyTransform = nullptr;
    QLabel *lblRModifyAngle = nullptr, *lblMRightAngle = nullptr;
    QLineEdit* editRModifyAngle = nullptr;
    QLabel *lblMRightCut = nullptr, *lblMRightCutPosition = nullptr;
    QComboBox* cbPropSelection = nullptr;
    QLabel *lblRModifyOrigWidth = nullptr, *lblRModifyOrigHeight = nullptr, *imgLock = nullptr;
    QLineEdit *editRModifyNewWidth = nullptr, *editRModifyNewHeight = nullptr;
    QCheckBox* cbProporzioni = nullptr;
    QGroupBox* gbSize = nullptr;
    QLabel *lblModifySize_X = nullptr, *lblModifySize_Y = nullptr;
    QLineEdit *editModifySize_X = nullptr, *editModifySize_Y = nullptr;
    std::array<TClickLabel*, 9> imgSizePos{};  // imgSizePos1 ... imgSizePos9, Tag = cell
    TClickLabel* butModifyOk = nullptr;
    TClickLabel* lblModifyOk = nullptr;
    int modifyOkTag = 0;  // 3 rotate, 4 crop, 5 resize, 6 canvas size
    std::string modifyWidthPrefix, modifyHeightPrefix;
    std::array<uint8_t, 9> anchorPictures{};  // the anchor-mark picture of each cell
    uint8_t anchorCode = 1;                   // 1 centre, 2 left, 4 top, 8 right, 16 bottom

    TSectionTitle *stModify = nullptr, *stDisegna = nullptr, *stFiltri = nullptr, *stDividiFoglio = nullptr,
                  *stFoglioUtility = nullptr, *stGestLayer = nullptr, *stPaper = nullptr, *stGradient = nullptr,
                  *stScontorno = nullptr, *stBalloon = nullptr, *stTesto = nullptr, *stPhoto = nullptr,
                  *stRetini = nullptr, *stForme = nullptr, *stGuides = nullptr;
    QGroupBox *gbModify = nullptr, *gbDisegna = nullptr, *gbFiltri = nullptr, *gbDividiFoglio = nullptr,
              *gbFoglioUtility = nullptr, *gbGestLayer = nullptr, *gbPaper = nullptr, *gbGradient = nullptr,
              *gbScontorno = nullptr, *gbBalloon = nullptr, *gbTesto = nullptr, *gbPhoto = nullptr,
              *gbRetini = nullptr, *gbForme = nullptr, *gbGuides = nullptr;
    // The brush strip and the brush preview of the drawing section.
    QLabel* imgTools = nullptr;
    QLabel* imgBrush = nullptr;

    // ---- gradient, shape, sheet-utility, guide and page-split sections (FrameRightObjects.cpp) --
    void butGradientMakeClick(QObject* sender);
    void imgGradientClick(QObject* sender);
    void toolbutGradientTypeClick(QObject* sender);
    void cbGradientInvertClick(QObject* sender);
    void toolbutGradientActionClick(QObject* sender);
    void imgFormeClick(QObject* sender);
    // Asks for the clicked colour shape's colour; a chosen one runs the style step.
    void shapeFormeColorMouseUp(QObject* sender);
    void tbFormeBorderDimChange(QObject* sender);
    void toolbarFoglioUtilityClick(QObject* sender);
    void toolbutProporzioniDivineClick(QObject* sender);
    void tbProporzioniDivineSizeChange(QObject* sender);
    void toolbutPuntiFuga1Click(QObject* sender);
    void toolbutPuntiFuga2Click(QObject* sender);
    void toolbutPuntiFuga_CreaClick(QObject* sender);
    void toolbutPuntiFuga_MuoviClick(QObject* sender);
    void toolbutPuntiFuga_CancellaClick(QObject* sender);
    void toolbutPuntiFuga_LineaClick(QObject* /*sender*/) {}
    void butGuideAddClick(QObject* sender);
    void rbOrizzontaleClick(QObject* sender);
    void rbVerticaleClick(QObject* sender);
    // Opening the guides section: the project's unit and the first alignment.
    void OpenGuidesSection();
    void toolbarFoglioDividi_LineaClick(QObject* sender);
    void toolbarFoglioDividi_PolyClick(QObject* sender);
    void tbDividiFoglio_DimChange(QObject* sender);
    // The shape numbers of the 40 pictures, row by row.
    static const std::array<int, 40> kShapeNumbers;

    TClickLabel* butGradientMake = nullptr;
    TClickLabel* lblGradientMake = nullptr;
    TClickLabel* imgGradient = nullptr;  // the ramp preview the stop tools read
    QLabel* stGradientHelp = nullptr;
    QWidget* toolbarGradient = nullptr;
    QToolButton *toolbutGradientLinear = nullptr, *toolbutGradientCircle = nullptr, *toolbutGradientSquare = nullptr,
                *toolbutGradientCilinder = nullptr, *toolbutGradientDiamond = nullptr;
    QCheckBox* cbGradientInvert = nullptr;
    QWidget* toolbarGradientAction = nullptr;
    QToolButton *toolbutGradientAction_Line = nullptr, *toolbutGradientAction_Color = nullptr,
                *toolbutGradientAction_Delete = nullptr;
    std::array<TClickLabel*, 40> imgForme{};  // imgForme1 ... imgForme40, Tag = shape number
    TClickLabel *shapeFormeFrontcolor = nullptr, *shapeFormeBackcolor = nullptr;
    uint32_t formeFrontColour = 0x000000, formeBackColour = 0xFFFFFF;  // 0x00BBGGRR
    TMyTrackBarMac *tbFormeBorderDim = nullptr, *tbFormeFondoOpacity = nullptr;
    QWidget* toolbarFoglioUtility = nullptr;
    QToolButton *toolbutProporzioniDivine = nullptr, *toolbutPuntoDiFuga = nullptr;
    QWidget* toolbarProporzioniDivine = nullptr;
    std::array<QToolButton*, 8> toolbutGolden{};  // toolbutRegolaDeiTerzi ... toolbutSpiraleAureaInv, Tag = index
    QWidget* toolbarPuntiDiFuga = nullptr;
    QToolButton *toolbutPuntiFuga1 = nullptr, *toolbutPuntiFuga2 = nullptr, *toolbutPuntiFuga_Crea = nullptr,
                *toolbutPuntiFuga_Muovi = nullptr, *toolbutPuntiFuga_Cancella = nullptr,
                *toolbutPuntiFuga_Linea = nullptr;
    TMyTrackBarMac* tbProporzioniDivineSize = nullptr;
    QGroupBox* gbGuideAdd = nullptr;
    QRadioButton *rbOrizzontale = nullptr, *rbVerticale = nullptr;
    QLabel *lblGuidePos = nullptr, *lblAlign = nullptr;
    QLineEdit* editGuidePos = nullptr;
    QComboBox *cbGuideMisura = nullptr, *cbGuidesAlign = nullptr;
    TClickLabel *butGuideAdd = nullptr, *lblGuideAdd = nullptr;
    TMyTrackBarMac *tbDividiFoglio_Size = nullptr, *tbDividiFoglio_Dim = nullptr;
    QWidget* toolbarFoglioDividi = nullptr;
    QToolButton *toolbarFoglioDividi_Linea = nullptr, *toolbarFoglioDividi_Poly = nullptr,
                *toolbarFoglioDividi_Rettangolo = nullptr;

    // ---- fields ------------------------------------------------------------------------
    std::array<Section, kSectionCapacity> sections{};
    int sectionCount = 0;
    int panelWidth = 318;
    int titleHeight = 23;
    int collapsedHeight = 12;
    int sectionsBottom = 0;
    QImage toolPictures[2];  // the brush strip, normal and selected
    int selectedBrush = 0;
    uint32_t brushColour = 0xFF000000u;  // bytes blue, green, red, alpha
    uint8_t brushFromImage = 0;
    int brushIndex = 0;  // the engine brush of the strip

    // ---- filter lists, thumbnails and the photo section -----------------------------
    struct s_gestFiltri {
        std::string caption;  // the filter's display name
        int id = 0;           // filter id (read as 16 bits)
    };
    static constexpr int kFilterSlots = 20;      // category slots of the entry table
    static constexpr int kFilterEntries = 50;    // entries a slot holds
    static constexpr int kFilterListsUsed = 15;  // the slots that take entries (0 ... 14)
    static constexpr int kThumbSlots = 30;
    static constexpr int kThumbWidth = 160, kThumbHeight = 120, kThumbPitch = 128;
    static constexpr int kCategoryTexts = 8;
    static constexpr int kPhotoButtons = 12;
    static constexpr int kPhotoTags = 22;

    void ClearFilterLists();
    // Appends (caption, id) to a category; a category outside 0 ... 14 or a
    // full list refuses the entry.
    void AddFilter(int category, const std::string& caption, int id);
    void ShowFilterCategory(int category);
    void stCategorieFiltriClick(QObject* sender);
    void imgImgClick(QObject* sender);
    void butAggiornaClick(QObject* sender);
    void toolbutPhoto_Click(QObject* sender);

    int FilterCount(int category) const;
    // Null outside the category's entries.
    const s_gestFiltri* FilterEntry(int category, int index) const;

    std::array<std::array<s_gestFiltri, kFilterEntries>, kFilterSlots> filterEntries{};
    std::array<int, kFilterSlots> filterCounts{};
    int currentFilterCategory = 0;
    std::array<std::pair<int, int>, kPhotoTags> photoTable{};  // tag -> (category, entry)

    TClickLabel* butAggiorna = nullptr;
    TClickLabel* lblAggiorna = nullptr;
    std::array<TClickLabel*, kCategoryTexts> stCategorieFiltri{};  // stNessuno ... stMediaBagnati, Tag = slot
    QScrollArea* scrollboxPreview = nullptr;
    std::array<TClickLabel*, kThumbSlots> imgImg{};  // imgImg1 ... imgImg30
    std::array<QImage, kThumbSlots> thumbPictures;   // what each slot shows, captioned
    void RecaptionFilterThumbs();
    QWidget* toolbarPhoto = nullptr;  // the photo buttons in two rows
    std::array<QToolButton*, kPhotoButtons> toolbutPhotoFilters{};  // toolbutPhoto_Gamma ... _MotionBlur

    // ---- text and balloon sections (FrameRightText.cpp, FrameRightBalloon.cpp) ----------
    static constexpr int kBalloonPictures = 8;
    // Sends the text section to the current layer when it is a balloon or a text layer.
    void ApplyText();
    // Colours a shape from a four-byte colour (blue in the low byte); the shape's colour back.
    static void SetShapeColor(QWidget* shape, uint32_t colour);
    static uint32_t ShapeColor(const QWidget* shape);
    void butAddTextLayerClick(QObject* sender);
    void toolbutTextAlign_LeftClick(QObject* sender);
    void toolbutTextAlign_CenterClick(QObject* sender);
    void toolbutTextAlign_RightClick(QObject* sender);
    void toolbutSelectFontClick(QObject* sender);
    void toolbutText_StyleClick(QObject* sender);
    void tbTextBGOpacityChange(QObject* sender);
    void shapeColorTextMouseUp(QObject* sender);
    void shapeBGColorTextMouseUp(QObject* sender);
    void imgBalloonsClick(QObject* sender);
    void toolbutTypeClick(QObject* sender);
    void toolbutTypeMirrorClick(QObject* sender);
    void toolbutTypeFlipClick(QObject* sender);
    void toolbutShapeModifyClick(QObject* sender);
    void toolbutPointModifyClick(QObject* sender);
    void shapeBalloonMouseUp(QObject* sender);
    void tbBalloonsDimChange(QObject* sender);
    void tbBalloonsOpacityChange(QObject* sender);

    QPlainTextEdit* memoText = nullptr;
    TClickLabel *shapeColorText = nullptr, *shapeBGColorText = nullptr;
    QWidget* toolbarFontProperty = nullptr;
    QButtonGroup* textAlignGroup = nullptr;
    QToolButton *toolbutTextAlign_Left = nullptr, *toolbutTextAlign_Center = nullptr,
                *toolbutTextAlign_Right = nullptr, *toolbutSelectFont = nullptr, *toolbutText_Bold = nullptr,
                *toolbutText_Italic = nullptr, *toolbutText_Underline = nullptr, *toolbutText_StrikeOut = nullptr;
    TMyTrackBarMac* tbTextBGOpacity = nullptr;
    TClickLabel *butAddTextLayer = nullptr, *lblAddTextLayer = nullptr;
    QLabel* lblFont = nullptr;  // hidden; shows the text font
    FontSpec textFont;          // the font lblFont shows, as the engine takes it
    std::array<TClickLabel*, kBalloonPictures> imgBalloons{};  // imgBalloons1 ... imgBalloons8
    QWidget* toolbarBalloons = nullptr;
    QButtonGroup* balloonTypeGroup = nullptr;
    QToolButton *toolbutType1 = nullptr, *toolbutType2 = nullptr, *toolbutType3 = nullptr,
                *toolbutTypeMirror = nullptr, *toolbutTypeFlip = nullptr, *toolbutShapeModify = nullptr,
                *toolbutPointModify = nullptr;
    TClickLabel *shapeBalloonEdge = nullptr, *shapeBalloonBack = nullptr;
    TMyTrackBarMac *tbBalloonsDim = nullptr, *tbBalloonsOpacity = nullptr;

    // ---- the drawing section (FrameRightDrawing.cpp) -----------------------------------
    static constexpr int kBrushShapes = 10;
    // A transparent hit area over the brush strip; Tag = its place in the strip.
    class TBrushShape : public QWidget {
    public:
        TBrushShape(TframeRight* frame, QWidget* parent, int tag);
        const int tag;

    protected:
        void mouseReleaseEvent(QMouseEvent* event) override;

    private:
        TframeRight* frame_;
    };
    // The engine brush a strip place stands for.
    static int EngineBrushOf(int tag);

    // Sends the brush settings of the sliders and options.
    void UpdateBrushDim();
    // Chooses the highlighted brush again, as if it were clicked.
    void SelectBrushShape();
    void shapeBrushMouseUp(QObject* sender);
    void tbBrushMouseDown(QObject* sender);
    void tbBrushMouseUp(QObject* sender);
    void butColorPickerClick(QObject* sender);
    void toolbutSucchinoClick(QObject* sender);
    void toolbutEraserClick(QObject* sender);
    void toolbutLineeClick(QObject* sender);
    void toolbutAreaDetectionClick(QObject* sender);
    void toolbutEdgeDetectionClick(QObject* sender);
    void toolbutLockAlphaClick(QObject* sender);
    void toolbutDisegnaAlphaClick(QObject* sender);
    void toolbutScontornoClick(QObject* sender);
    void toolbutDisegnaCloneClick(QObject* sender);
    void cbCloneFixClick(QObject* sender);

    std::array<TBrushShape*, kBrushShapes> brushShapes{};  // shapePencil ... shapeAero, by Tag
    TMyTrackBarMac *tbBrushSize = nullptr, *tbBrushOpacity = nullptr, *tbBrushTollerance = nullptr,
                   *tbBrushAlpha = nullptr;
    QWidget* toolbarOptionBrush = nullptr;
    QToolButton *toolbutSucchino = nullptr, *toolbutEraser = nullptr, *toolbutLinee = nullptr,
                *toolbutAreaDetection = nullptr, *toolbutEdgeDetection = nullptr, *toolbutScontorno = nullptr,
                *toolbutDisegnaClone = nullptr;
    TClickLabel *butColorPicker = nullptr, *butColorLayer = nullptr;
    QImage imglistPicker[2];  // the colour tabs' marks: chosen, not chosen

private:
    void BuildDrawingSection();
    // "commandSetBrushDim" with its nine arguments.
    void SendBrushDim(int brush, int size, int opacity, int edge, int area, int lockAlpha, int tolerance);
    // The brush strip with the place of `tag` copied from the selected picture.
    void HighlightBrush(int tag);
    // The halftone screen of the current layer into the brush preview.
    void ShowHalftoneBrush();
    // A 5 x 2 checkerboard of `colour` and white into the brush preview.
    void ShowCheckerBrush(const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The main window the panel sits in, or nullptr.
    MainHost* Host() const;
    QToolButton* ModeButton(int hintId, int glyph);
    // Fills the filter and photo boxes (made here when the constructor has none yet).
    void BuildFilterSections();
    void BuildModifySection();
    bool ModifyLayerMode() const;
    // The target's size in the project's unit into a label and an edit.
    void ShowModifySize(QLabel* label, QLineEdit* edit, const std::string& prefix, int pixels) const;
    void TypedModifySize(QLineEdit* typed, QLineEdit* other, bool typedIsWidth);
    void OpenModifyOperation(int tag, int height);
    void SetModifyIcons(bool layerMode);
    bool modifyIconsLayer_ = false;
    void BuildObjectSections();
    void FillGuideAlignments(bool horizontal);
    // The shape style step: width, colours and fill opacity, then the drawing.
    void SendShapeStyle();
    // One or two vanishing points, drawn, with tool 400 unless a vanishing tool is on.
    void SetVanishingPoints(int count);
    void BuildTextSection();
    void BuildBalloonSection();
    // The balloon variant of the down button: 0, 1 or 2.
    int BalloonVariant() const;
    void SetCategoryLook(TClickLabel* text, bool highlighted);
    // Steps shared by the thumbnail and the photo clicks: opens the palette on an entry.
    void OpenFilterEntry(int category, int index);
    TClickLabel* highlightedCategory_ = nullptr;
    int CurrentKind() const;
    std::array<int, 8> modeHints_{};
    struct ThumbPlain {
        QImage picture;  // the thumbnail before its caption
        int width = 0, height = 0, category = -1;
    };
    std::array<ThumbPlain, kThumbSlots> thumbPlain_{};

    // ---- paper, halftone, mask and layer sections (FrameRightPaper.cpp, FrameRightLayer.cpp) ----
    // shapeRetiniColor, tbAlphaTollerance, toolbutMask_WandAdd and toolbutMask_ColorAdd are declared above.
public:
    static constexpr int kPaperImages = 12;
    static constexpr int kRetiniImages = 20;
    static constexpr int kRetiniTags = 31;  // tags that name a tile file

    // The file of a paper tag (1 ... 12) or a tile tag (1 ... 31) below the program folder; empty otherwise.
    static std::string PaperFile(int tag);
    static std::string RetiniFile(int tag);

    void imgPaperClick(QObject* sender);
    void tbPaperChange(QObject* sender);
    // Shows the open project's paper: its picture framed, its opacity and scale.
    void ReadPaperSection();
    void imgRetiniClick(QObject* sender);
    void tbRetiniSizeChange(QObject* sender);
    void shapeRetiniColorMouseUp(QObject* sender);
    void toolbutMask_AllClick(QObject* sender);
    void toolbutMask_DeleteClick(QObject* sender);
    void toolbutMask_InvertClick(QObject* sender);
    void toolbutMask_BlurClick(QObject* sender);
    void toolbutMask_WandMouseDown(QObject* sender);
    void toolbutMask_ColorMouseDown(QObject* sender);
    void toolbutLayerNuovoClick(QObject* sender);
    void toolbutLayerInsertClick(QObject* sender);
    void toolbutLayerFissaClick(QObject* sender);

    std::array<TClickLabel*, kPaperImages> imgPaper{};  // imgPaper1 ... imgPaper12, Tag 1 ... 12
    TClickLabel* imgPaperNone = nullptr;                // Tag 0
    QWidget* shapePaperSelect = nullptr;                // the frame over the chosen paper
    TMyTrackBarMac* tbPaperOpacity = nullptr;
    TMyTrackBarMac* tbPaperSize = nullptr;
    std::array<uint64_t, kPaperImages> paperPrints{};  // a digest of each texture's pixels, 0 when unread
    std::array<TClickLabel*, kRetiniImages> imgRetini{};  // imgRetini1 ... imgRetini20, Tag 1 ... 20
    QWidget* shapeRetinoSelect = nullptr;                 // the frame over the chosen tile, hidden until one is
    TMyTrackBarMac* tbRetiniSize = nullptr;
    // Present but hidden, without behaviour.
    QWidget* shapeRetiniSelect = nullptr;
    QWidget* butCreateRetinoMask = nullptr;
    QLabel* lblCreateRetinoMask = nullptr;
    TMyTrackBarMac* tbRetinoColorTollerance = nullptr;
    QWidget* toolbarAlpha = nullptr;
    QToolButton* toolbutMask_Delete = nullptr;
    QToolButton* toolbutMask_All = nullptr;
    QToolButton* toolbutMask_Invert = nullptr;
    QToolButton* toolbutMask_Blur = nullptr;
    QToolButton* toolbutMask_WandSub = nullptr;
    QToolButton* toolbutMask_ColorSub = nullptr;
    QWidget* toolbarGestLayer = nullptr;
    QToolButton* toolbutLayerNuovo = nullptr;
    QToolButton* toolbutLayerInsert = nullptr;
    QToolButton* toolbutLayerFissa = nullptr;

private:
    void BuildPaperSections();  // paper and halftone
    void BuildLayerSections();  // mask and layer
    // The mask commands' shared steps: the command, the panel refresh, a repaint.
    void SendMaskCommand(int code, const char* name, void* argument);
};
