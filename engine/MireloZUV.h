#pragma once
// The document engine: one object per program run, reached through g_Engine.
// All document work goes through Command(code, name, nine argument pointers).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/Model.h"
#include "layers/generated/Gradient.h"

class CLanguage;
class CRecentFiles;
class CPlugIn;
class CTemplate;
class CMireloUndoRedo;
class CSurfaceTransform2D;
class CSurfaceResize;
class CSurfaceRotate;
struct s_FiltriOption;

class CMireloZUV {
public:
    using Args = void* const*;  // the nine argument pointers

    explicit CMireloZUV(const FontSpec* font);
    ~CMireloZUV();
    CMireloZUV(const CMireloZUV&) = delete;
    CMireloZUV& operator=(const CMireloZUV&) = delete;

    // ---- command entry ------------------------------------------------------
    void* Command(int code, const char* name, void* a1 = nullptr, void* a2 = nullptr, void* a3 = nullptr,
                  void* a4 = nullptr, void* a5 = nullptr, void* a6 = nullptr, void* a7 = nullptr,
                  void* a8 = nullptr, void* a9 = nullptr);
    void* ExecuteCommand(int code, const char* name, Args args);

    // ---- read-only accessors --------------------------------------------------
    int HasDocument() const;
    int IsModified() const { return m_Modified; }
    // The picture last opened as a new project decoded with its reader's warnings
    // (a JPEG cut short or damaged): it opened, part of it may be missing.
    bool OpenedDamaged() const { return m_OpenedDamaged; }
    int IsDesignEmpty() const;
    const std::string* GetDesignName() const { return m_Design.name; }
    int GetDesignKind() const { return m_Design.kind; }
    int GetSelectedPage() const { return m_Design.selectedPage; }
    int IsDesignInUse() const { return m_Design.inUse; }
    int IsDesignModified() const { return m_Design.modified; }
    // The size of the project of page `index` (0-based) when it differs from the
    // design's page size, which the page is composited onto 1:1; none for a page
    // without a readable project or of the design's size.
    std::optional<s_Point<int>> DesignPageOtherSize(int index) const;
    // The pages (0-based) whose project has another size than the design's page.
    std::vector<int> DesignPagesOfOtherSize() const;
    s_MireloLayer* GetCurrentLayer() const { return m_CurrentLayer; }
    void SelectLayer(s_MireloLayer* layer);
    s_MireloLayer* EnumLayers(uint8_t restart);
    int GetLayerCount() const;
    void MoveLayer(s_MireloLayer* moved, s_MireloLayer* target, int after);
    CSurfaceData* GetFilterBrushSurface() const;
    int GetLayerWidth() const;
    int GetLayerHeight() const;
    int GetPrjWidth() const { return m_Project.width; }
    int GetPrjHeight() const { return m_Project.height; }
    int GetPrjWorkWidth() const { return m_Project.workWidth; }
    int GetPrjWorkHeight() const { return m_Project.workHeight; }
    int8_t GetUnit() const { return m_Project.unit; }
    double ConvertUnit(double value, uint8_t from, uint8_t to) const;
    double ConvertUnitDpi(double value, uint8_t from, uint8_t to) const;
    s_MireloOptions* GetOptions() { return &m_Options; }

    // The services the windows use.
    CLanguage* GetLanguage() const { return m_Language.get(); }
    CRecentFiles* GetRecentFiles() const { return m_RecentFiles.get(); }
    CPlugIn* GetPlugIn() const { return m_PlugIn.get(); }
    CTemplate* GetTemplate() const { return m_Template.get(); }
    CMireloUndoRedo* GetUndoRedo() const { return m_UndoRedo.get(); }
    std::vector<std::string>& GetConsole() { return m_Console; }
    s_BrushSetting& GetBrush(int index) { return m_Brushes[static_cast<size_t>(index)]; }
    s_MireloArtProject& GetProject() { return m_Project; }
    s_MireloArtProjectDesign& GetDesign() { return m_Design; }
    cList<s_MireloLayer*>* GetLayers() const { return m_Layers.get(); }

    // ---- result cells -----------------------------------------------------------
    struct ResultCells {
        int busy = 0;
        int status = 0;
        int value = 0;
        int count = 0;
        double real = 0;
        s_Point<int> point;
        s_ScaleCell scale;
        uint8_t colour[4] = {0, 0, 0, 0};
        s_Rect6 rect;
    };
    static ResultCells& Cells();

    // ---- command table ------------------------------------------------------------
    enum class Result : uint8_t { None, Status, Value, Count, Real, Point, Scale, Colour, Pointer };
    enum class History : uint8_t { None, Pixel, Presence, Param, ParamMerged };
    enum : uint8_t { kAfterPreview = 1, kAfterRebuild = 2, kAfterRefresh = 4, kAfterEntryLayer = 8 };
    enum : uint8_t { kNoDocument = 1, kLock = 2 };
    using Handler = void* (*)(CMireloZUV&, Args);
    struct CommandSpec {
        int code;
        const char* name;  // null where no window sends the code
        // One letter an argument: i int, b byte, h short, f float, d double, c colour,
        // o bool, P point, L line, R rect (all by value from the pointer); t text,
        // B bitmap, r rect, p point, F font, O output slot, X passed through,
        // D double read and written, V 8-byte value, n int or null; _ not read.
        const char* args;
        Result result;
        History history;
        uint8_t after;
        uint8_t flags;
        Handler handler;
    };
    static const std::vector<CommandSpec>& CommandTable();

private:
    static std::vector<CommandSpec>& MutableCommandTable();

public:
    static const CommandSpec* FindCommand(int code);

private:
    friend struct EngineTableAccess;

    void* StatusResult(int v);
    void* ValueResult(int v);
    void* CountResult(int v);
    void* RealResult(double v);
    void* PointResult(s_Point<int> v);
    void* ScaleResult(s_ScaleCell v);
    void* ColourResult(uint32_t v);

    void LoadBrushTips();
    void RunPostSteps(const CommandSpec& spec);
    static bool ArgumentsPresent(const CommandSpec& spec, Args args);
    // Runs the command; when it runs out of memory the document goes back to how it was.
    void* ExecuteGuarded(int code, const char* name, Args args, bool* outOfMemory);

    // ---- project and files ----------------------------------------------------------
    int NuovoPrj(int width, int height, int dpi, int bleed, int pages, uint8_t unit, int makeBackground);
    int NuovoPrjFromFile(const char* path, int dpi);
    int LoadPrj(const char* path);
    int SavePrj(const char* path);
    int SaveImage(const char* path);
    int SaveImagesLayers(const char* path);
    int SaveImagePDF(const char* path, int paper);
    int SaveImageResized(const char* path, int width, int height);
    // The whole project rendered at the working size for an export.
    std::unique_ptr<CSurfaceData> RenderWorkingSize(int clear);
  public:
    void ClosePrj();
  private:
    void ViewPrj(Bitmap32* target, s_Rect6* area, s_Rect6* view, s_Rect6* bitmapSize, int livePreview);
    int FilterPrj(int16_t id);
    int FilterBrush(int16_t id);
    int FilterPrjPreview(int16_t id, Bitmap32* target, int mode);
    int RefreshPreview(Bitmap32* image, int width, int height, int flag);
  public:
    // True when the layer's filter-brush copy is the result of the filter with these values.
    bool FilterCacheHolds(const s_MireloLayer& layer, int16_t id, const s_FiltriParam& params) const;
  private:
    void MakePrjThumb(std::unique_ptr<CSurfaceData>& thumb, int boxWidth, int boxHeight);
    void GetPrjThumbPreview(const char* path, Bitmap32* target, int width, int height, uint32_t background);
    int GetPrjInfo(void* s1, void* s2, void* s3, void* s4, void* s5, void* s6, void* s7, void* s8);
    void UnitChange(uint8_t unit);

    // ---- guides ---------------------------------------------------------------------
    void GuidesAdd(double position, uint8_t unit, int orientation, uint8_t reference);
    void GuidesMove(s_Point<int> point);
    cList<s_MireloGuidesItems*>* GuidesGet();
    s_MireloGuidesItems* GuidesSelect(s_Point<int> point);
    void GuidesDeleteSelected();
    int GuidePosition(const s_MireloGuidesItems& guide, int pixels) const;
    void ReplaceGuides(double sx, double sy, bool canvas);
  public:
    s_Point<int> SnapToGuides(int x, int y) const;
    void GuidesResize(double sx, double sy);
    void GuidesCanvasSize();
  private:

    // ---- layers -----------------------------------------------------------------------
  public:
    // The nearest live layer below the given one becomes current, else the
    // nearest above, else none.
    void SetCurrentLayerFromUndo(s_MireloLayer* layer);
    // The nearest live 4-byte layer below the given one (null: the current one).
    s_MireloLayer* FindDrawableLayer(s_MireloLayer* layer);
    // Destroys every layer of the list and empties it.
    void FreeAllLayers();
    // The factor a photograph of w x h pixels is shrunk by when it becomes a layer.
    static float PhotoShrinkFactor(int width, int height);
    // A new layer above the current one (appended without one): an empty
    // transparent raster of the working size, or the image file (large photos
    // shrunk). 1, or the reader's status with nothing added.
    int LayerInsert(const char* path);
    // Replaces the current layer's pixels by the image file: centred at the
    // project's working resolution (keepSize 1), cut to cover (fill 1) or fitted.
    int LayerChangeData(void* data, int fill, int keepSize);
  private:
    s_MireloLayer* NewLayer() const;
    void LayerUpdate(int a, int b);
    void LayerClone(s_MireloLayer* layer);
    void LayerDelete(s_MireloLayer* layer, int mode);
    void LayerPan(int dx, int dy);
    void SetLayerPos(s_Point<int> position);
    s_Point<int> GetLayerPos();
    s_Rect6* GetLayerRect();
    s_Point<int>* GetLayerTransform();
    s_Point<int>* GetLayerTransformCenter();
    void LayerOpacity(int opacity);
    int GetLayerOpacity();
    void LayerRaster(s_MireloLayer* layer);
    void LayerLinkAll();
    void LayerUnlinkAll();
    void LayerCollapseAll();
    void LayerCollapseVisible();
    void LayerMerge(s_MireloLayer* layer);
    // Live layers whose visible flag is 1; the first of them in list order.
    int CountVisibleLayers() const;
    s_MireloLayer* FindFirstVisibleLayer() const;
    void DeleteVisibleLayers();
    // A flattened raster as the new top layer, finished as a new layer is.
    void AppendMergedLayer(std::unique_ptr<CSurfaceData> raster);
    // The common finish of a layer pixel command.
    void FinishLayerPixels(s_MireloLayer* layer, int width, int height);

    // ---- layer transforms and free transform -----------------------------------------
    void LayerFlip();
    void LayerMirror();
    void LayerCut(s_Rect6 rect);
    void LayerCanvasSize(int width, int height, uint8_t anchor);
    void LayerResize(uint8_t kind, int width, int height);
    void LayerRotate(uint8_t kind, float angle);
    void LayerFissa();
    void LayerEnableTransform();
    void LayerDisableTransform();
    void LayerTransformSetRatio();
    void LayerTransform(s_Point<int>* point, double* angle, int handle, int ratio, int crop);
    void LayerTransformFlip();
    void LayerTransformMirror();
    void LayerTransformAngle(float angle);
    void LayerTransformZoom(float factor);
    void LayerTransformReset();
    void LayerTransformSuspend();
    void LayerTransformRestore();
    void BuildTransformCorners(s_MireloLayer& layer);
    void PanTexture(s_MireloLayer& layer, s_Point<int> point, int w0, int h0, float ds, float dt);
    // One drag at a time, whichever layer it acts on.
    struct TransformGesture {
        int lastHandle = -1, lastRatio = 0, lastCrop = 0;
        int restart = 1;
        s_Point<int> centre;
        float halfS = 0, halfT = 0;
    };
    TransformGesture m_Gesture;
    s_Point<int> m_TransformCentre;  // the pair cell of "commandGetLayerTransformCenter"

    // ---- golden proportions, vanishing points, page split ----------------------------
    void ProporzioniDivineEnabled();
    void ProporzioniDivineSetRect(s_Rect6* rect);
    s_Rect6* ProporzioniDivineGetRect();
    void ProporzioniDivineThirds(s_Rect6* rect, int width);
    void ProporzioniDivineGoldenLines(s_Rect6* rect, int width);
    void ProporzioniDivineGoldenRects(s_Rect6* rect, int orientation, int width);
    void ProporzioniDivineSpiral(s_Rect6* rect, int orientation, int width);
    void GoldenFigure(int code, int width);
    void GoldenRefresh(const int* width);
    void PuntoFugaEnabled();
    void PuntoFugaSetCount(int count);
    int PuntoFugaGetCount();
    cList<s_Point<int>*>* PuntoFugaGetPoints();
    void PuntoFugaDraw(void* width);
    void PuntoFugaAdd(s_Point<int>* point);
    void PuntoFugaDelete(s_Point<int>* point);
    void DividiFoglioEnabled();
    void DividiFoglioDraw(int distance, int width, int editing);
    void DividiFoglioClearPreview();
    void DividiFoglioLineaPreview(s_Point<int>* from, s_Point<int>* to, int slot);
    void DividiFoglioAddLinea(s_Point<int>* from, s_Point<int>* to);

    // ---- balloons ---------------------------------------------------------------------
    void BalloonEnabled();
    void BalloonSetRect(s_Rect6* rect);
    s_Rect6* BalloonGetRect();
    cList<s_Point<int>*>* BalloonGetPoints();
    void BalloonSetType(int type);
    int BalloonGetType();
    void BalloonSetStyle(int width, uint32_t edge, uint32_t fill, int opacity);
    void BalloonGetStyle(void* width, void* edge, void* fill, void* opacity);
    // The cell, or null without a balloon record.
    void* BalloonGetPosition();
    void* BalloonGetScale();
    void BalloonTransform(int mirror, int flip, double rotation);
    void BalloonGetTransform(void* mirror, void* flip, void* rotation);
    void BalloonDraw();

    // ---- alpha mask and previews -------------------------------------------------------
    void AlphaBegin();
    void AlphaClear();
    void AlphaCreate();
    void AlphaInvert();
    void AlphaBlur(int amount);
    void AlphaMagic(int x, int y, int a, int b);
    void AlphaColor(int x, int y, int a, int b);
    void AlphaEnd();
    void FreeMemoryDraw();
    void SetPreviewRect(s_MireloLayer* layer, int left, int top, int right, int bottom);
    int* GetPreviewPos();
    s_FiltriOption* GetFilterOption(int16_t id);
  public:
    void MakeLayerPreview(s_MireloLayer* layer);
    void RebuildPreviews();
    void ReapplyCompositeEngines();
    // Stores the mode id in the layer (null: the current one) and takes its
    // kernel from the blend table; ids above 27 keep their value and draw Normal.
    void SetLayerCompositeEngine(s_MireloLayer* layer, uint8_t mode);
    void SnapshotLayer(s_MireloLayer* layer);
    void SetDefaultPreviewRect(s_MireloLayer* layer, int width, int height);
    // A region of a raster into a bitmap, over white or blended over the
    // background colour (B, G, R) by alpha.
    void SurfaceToBitmapWhite(CSurfaceData* const* source, int left, int top, int right, int bottom, int, int,
                              Bitmap32* target);
    void SurfaceToBitmap(CSurfaceData* const* source, int left, int top, int right, int bottom, int, int,
                         Bitmap32* target, const uint8_t* background);

    // ---- compositor ---------------------------------------------------------------------
    // The brush cursor drawn over a view: the tip image, an optional clone
    // source with its offset, the tint colour (B, G, R, A), the tip rectangle
    // (left, top, width, height read) and the tip point (x, y, relative to the
    // source rectangle, in document pixels).
    struct BrushOverlay {
        CSurfaceData* tip = nullptr;
        CSurfaceData* cloneSource = nullptr;
        s_Point<int> cloneOffset;
        const uint8_t* tint = nullptr;
        s_Rect6 tipRect;
        s_Point<int> tipPoint;
    };
    // Draws every visible layer, bottom first, into destination (made or
    // re-made at width x height), scaling the source rectangle (left, top,
    // width, height) of the document onto it, then the paper. quality 1:
    // exports (progress shown, free-transformed layers resampled and rotated);
    // clear 1: the destination starts as (255, 255, 255, 0).
    void RenderProject(int quality, std::unique_ptr<CSurfaceData>& destination, int width, int height,
                       const s_Rect6& source, const BrushOverlay* overlay = nullptr, int livePreview = 0,
                       int clear = 0);
    // Multiplies the paper texture, tiled from the rendered rectangle's corner,
    // over the destination.
    void ApplyPaper(const CSurfaceData* paper, int width, int height, CSurfaceData* destination,
                    const int* columnSteps, const int* rowSteps, int opacity, float scale);
  private:
    // A free-transformed layer resampled, cut and rotated for a final render; its
    // drawing position in *position. Null when the frame has no pixel.
    std::unique_ptr<CSurfaceData> RenderTransformedLayer(const s_MireloLayer& layer, const CSurfaceData& pixels,
                                                         s_Point<int>* position);
    void DrawBrushOverlay(const BrushOverlay& overlay, CSurfaceData& destination, float sx, float sy,
                          const int* columnSteps);

    // ---- paper, gradient, shape, halftone ------------------------------------------------
    void LoadPaper(const char* path);
    void SetSizePaper(double scale);
    void SetOpacityPaper(int opacity);
    void GradientEnabled();
    void GradientPreview(Bitmap32* target, int width, int height);
    void GradientSetLine(s_Line2D<int> line);
    void GradientSetType(uint8_t type);
    void GradientSetRepeat(int repeat);
    void GradientSetInvert(int invert);
    s_Line2D<int>* GradientGetLine();
    int GradientGetInvert();
    int GradientIsColorSelect(s_Point<int> point, void* out);
    void GradientSetColor(void* colour, s_Point<int> value);
    void GradientAddColor(void* colour, s_Point<int> value);
    void GradientMoveColor(void* colour, s_Point<int> value);
    void GradientRemoveColor(int index);
    cList<s_MireloGradientItem*>* GradientGetColorList();
    const s_MireloGradientItem* GradientGetColor(s_Point<int> value);
    void GradientDraw(int unused);
    void ShapeEnabled();
    void ShapeSetRect(s_Rect6* rect);
    s_Rect6* ShapeGetRect();
    void ShapeSetPoints(int type);
    cList<s_Point<int>*>* ShapeGetPoints();
    void ShapeSetType(int type);
    void ShapeSetStyle(int width, uint32_t border, uint32_t fill, int opacity);
    void ShapeDraw();
    void RetiniEnabled();
    void LoadRetini(const char* path);
    void MakeRetini();
    void SetSizeRetini(double size);
    double GetSizeRetini();
    void SetColorRetini(uint32_t colour);
    uint32_t GetColorRetini();
    void RetiniToBitmap(Bitmap32* target, int width, int height);

    // ---- history and document transforms ---------------------------------------------------
    void UndoDraw();
    void RedoDraw();
    void Flip();
    void Mirror();
    void Cut(s_Rect6 rect);
    void CanvasSize(int width, int height, uint8_t anchor);
    void Resize(uint8_t kind, int width, int height);
    void Rotate(uint8_t kind, float angle);

    // ---- brushes and drawing -----------------------------------------------------------------
    void ViewBrush(int shown, int red, int green, int x, int y);
    void ViewBrushClone(int shown, void* data, int x, int y);
    void SetBrushCloneSurface(s_MireloLayer* layer, int keep);
    void SetBrushDim(int index, int size, int hardness, int p1, int p2, int p3, int p4, int p5, int p6);
    void SetBrushColor(uint32_t colour);
    void SetBrushAlpha(uint8_t alpha);
    s_BrushSetting* GetBrushSetting();
    void DrawBegin();
    void DrawBeginFix(int mode);
    void DrawAlpha(int x1, int y1, int x2, int y2);
    void DrawBrush(int x1, int y1, int x2, int y2);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLinePreview(int x1, int y1, int x2, int y2);
    void DrawRect(int x1, int y1, int x2, int y2);
    void DrawCircle(int x, int y, int radius);
    void DrawEnd();
    void DrawEndFix();
    void DrawSurfaceBegin(int mode);
    void DrawSurface(int x1, int y1, int x2, int y2);
    void DrawSurfaceEraser(int x1, int y1, int x2, int y2);
    void DrawSurfaceCommit();
    void DrawCloneLine(int x1, int y1, int x2, int y2, int dx, int dy);

    // ---- text -------------------------------------------------------------------------------
    void TextEnabled();
    void TextSetFont(FontSpec* font);
    void TextSetFontColor(uint32_t colour);
    void TextSetBGColor(uint32_t colour, int opacity);
    void TextSetFontAlign(int align);
    void TextSetFontOption(int bold, int italic, int underline, int strikeOut);
    void TextSetRect(s_Rect6* rect);
    FontSpec* TextGetFont();
    // The getters answer their result cell, or null without a text record.
    void* TextGetFontColor();
    void* TextGetBGColor();
    void* TextGetBGOpacity();
    void* TextGetFontAlign();
    void TextGetFontOption(void* s1, void* s2, void* s3, void* s4);
    s_Rect6* TextGetRect();
    const char* TextGetString();
    void TextPrint(const char* text);
    void TextRefresh();
    void TextPrintCommand(const char* text);
    void TextRefreshCommand();
  public:
    // The font to the layer's record and its renderer (null layer: the current one).
    void TextApplyFont(const FontSpec* font, s_MireloLayer* layer);
    // Hands the stored font of every text and balloon layer to its renderer again.
    void RefreshTextFonts();
  private:

    // ---- design -------------------------------------------------------------------------------
    int DesignNew(int width, int height, int dpi, int bleed, int pages, uint8_t unit);
    void DesignClear();
    int DesignLoad(const char* path);
    int DesignSave(const char* path);
    int DesignSavePackage(const char* path);
    int DesignGetNumPages();
    void DesignGetThumb(int page, Bitmap32* target, int width, int height);
    s_Point<int> DesignGetThumbLimit(int boxWidth, int boxHeight);
    void DesignUpdateThumb(int page);
    void DesignSetPageSelected(int page);
    int DesignRenderImages(const char* a, const char* b, const char* c);
    int DesignRenderPDF(const char* path);
    int DesignPagesNew(int page);
    int DesignPagesLoad(int page);
    void DesignPagesAdd();
    void DesignPagesInsert(int a, int b);
    void DesignPagesClone(int page);
    void DesignPagesDelete(int page);
    void DesignPagesMoveAfter(int target, int moved);
    void DesignPagesImport(const char* path);
    int DesignPagesIsNew(int page);
    int DesignSetPageFile(int page, const char* path);
    void DesignLoadPageThumbs();
    std::string DesignMakePageFileName();
    // Composites the page's project into surface (white when it has none or it
    // cannot be read), leaving the open project as it was: the page's dpi, or 0.
    int DesignRenderPage(const s_MireloArtProjectDesignPage& page, std::unique_ptr<CSurfaceData>& surface);
    // The page's path as this system names it: a relative one (a leading backslash)
    // joined to the design folder with "/" for "\"; any other unchanged.
    std::string DesignResolvePagePath(const s_MireloArtProjectDesignPage& page) const;

public:
    // ---- fields, in the order the engine lays them out ---------------------------------------
    s_MireloArtProjectDesign m_Design;
    s_MireloArtProject m_Project;
    std::unique_ptr<cList<s_MireloLayer*>> m_Layers;
    s_MireloLayer* m_CurrentLayer = nullptr;
    int m_LayerCounter = 0;
    int m_BalloonCounter = 0;
    std::unique_ptr<CSurfaceData> m_Display;
    s_Rect6 m_ViewRect1, m_ViewRect2;
    int m_BrushShown = 0, m_BrushRed = 0, m_BrushGreen = 0, m_BrushCloneView = 0;
    s_Point<int> m_BrushPoint, m_CloneOffset;
    std::unique_ptr<CSurfaceData> m_TipA, m_TipB;
    int m_Modified = 0;
    bool m_OpenedDamaged = false;
    std::unique_ptr<CMireloUndoRedo> m_UndoRedo;
    std::unique_ptr<CSurfaceTransform2D> m_Transform;
    uint8_t* m_FilterColour = nullptr;
    std::array<s_BrushSetting, 20> m_Brushes;
    s_BrushSetting* m_CurrentBrush = nullptr;
    int m_CurrentBrushIndex = 0;
    std::unique_ptr<CSurfaceResize> m_Resize;
    std::unique_ptr<CSurfaceRotate> m_Rotate;
    s_MireloOptions m_Options;
    std::vector<std::string> m_Console;
    int m_RampFactor = 4;
    std::unique_ptr<GradientRamp> m_Ramp;  // built from the current layer's gradient
    std::unique_ptr<CLanguage> m_Language;
    std::unique_ptr<CRecentFiles> m_RecentFiles;
    std::unique_ptr<CPlugIn> m_PlugIn;
    std::unique_ptr<CTemplate> m_Template;

private:
    typename cList<s_MireloLayer*>::Iterator m_EnumPos{};
    bool m_EnumStarted = false;
    bool m_CellsZeroed = false;
    // The histogram view remembered by the view commands.
    Bitmap32* m_HistogramView = nullptr;
    int m_HistogramWidth = 0;
    int m_HistogramHeight = 0;
};

// The one engine of the program (null when none exists).
extern CMireloZUV* g_Engine;
