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

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QWidget;
class CLanguage;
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
    void toolbutModifySizeClick(QObject* /*sender*/) {}
    void toolbutModifyCanvasSizeClick(QObject* /*sender*/) {}
    void toolbarFoglioUtilityClick(QObject* /*sender*/) {}
    // The canvas-size fields of the modify section in the project's unit, with
    // the tool mode of the target (FrameRightSizes.cpp).
    void UpdateSizeUnits();
    // Read back the current layer of their kind (FrameRightLayerReads.cpp).
    void ReadTextLayer();
    void ReadBalloonLayer();
    void ReadGradientLayer();
    void ReadShapeLayer();
    void ApplyBalloon() {}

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
    QWidget* toolbarModify = nullptr;
    QWidget* shapeRetiniColor = nullptr;  // the halftone colour: its window colour
    QToolButton* toolbutLockAlpha = nullptr;
    QToolButton* toolbutDisegnaAlpha = nullptr;
    QCheckBox* cbCloneFix = nullptr;
    QCheckBox* cbCloneLayer = nullptr;
    TMyColorBoxEdited* colorpickerMain = nullptr;
    TMyTrackBarMac* tbAlphaTollerance = nullptr;  // the mask tools' tolerance
    QToolButton* toolbutMask_WandAdd = nullptr;
    QToolButton* toolbutMask_ColorAdd = nullptr;
    // The layer read-backs run so far with the tool current at the time, until their sections come.
    std::vector<std::pair<std::string, int>> layerReads;
    QLabel* lblHelp = nullptr;
    // The canvas-size fields of the modify section, and the texts before their sizes.
    QGroupBox* gbSize = nullptr;
    QLabel *lblModifySize_X = nullptr, *lblModifySize_Y = nullptr;
    QLineEdit *editModifySize_X = nullptr, *editModifySize_Y = nullptr;
    std::string modifyWidthPrefix, modifyHeightPrefix;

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
    QWidget* toolbarPhoto = nullptr;  // the photo buttons in two rows
    std::array<QToolButton*, kPhotoButtons> toolbutPhotoFilters{};  // toolbutPhoto_Gamma ... _MotionBlur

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
    QToolButton* ModeButton(int hintId, int glyph);
    void BuildLaterSectionParts();
    // Fills the filter and photo boxes (made here when the constructor has none yet).
    void BuildFilterSections();
    void BuildSizeFields();
    void SetCategoryLook(TClickLabel* text, bool highlighted);
    // Steps shared by the thumbnail and the photo clicks: opens the palette on an entry.
    void OpenFilterEntry(int category, int index);
    TClickLabel* highlightedCategory_ = nullptr;
    int CurrentKind() const;
    std::array<int, 8> modeHints_{};
};
