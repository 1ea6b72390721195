#pragma once
// The document model records the engine owns: project and design headers,
// options, brushes, layers and the records of the generated, text and
// balloon layer kinds.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "filters/framework/FilterTemplate.h"
#include "imaging/core/CoreTypes.h"
#include "imaging/core/List.h"
#include "imaging/core/Point.h"
#include "layers/generated/GoldenRecord.h"
#include "layers/generated/GradientRecord.h"
#include "layers/generated/HalftoneRecord.h"
#include "layers/generated/PageSplitRecord.h"
#include "layers/generated/ShapeRecord.h"
#include "layers/generated/VanishingRecord.h"
#include "layers/text/BalloonRecord.h"
#include "layers/text/TextRecord.h"

class CSurface;
class CSurfaceData;

// Where a layer lands in the destination of a rendering: the columns x0 ... x1
// and rows y0 ... y1 (ends excluded) and how many destination columns and rows
// of the layer lie left of and above the destination.
struct s_BlendSpan {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int offX = 0, offY = 0;
};

// A blend kernel: draws the source into the span of the destination, sampling
// source column trunc(offX x sx) + columnSteps[k] for destination column x0 + k
// and source row trunc((y - y0 + offY) x sy), weighted by the source alpha and
// the opacity percent.
using BlendKernel = void (*)(const CSurfaceData& source, float sx, float sy, CSurfaceData& destination,
                             const s_BlendSpan& span, const int* columnSteps, int opacity);

// Two single-precision reals, the engine's scale cell.
struct s_ScaleCell {
    float x = 0, y = 0;
};

// Deletes every item of a list of owned pointers and clears its cells.
template <typename T>
void DeleteItems(cList<T*>& list) {
    for (T* item : list) delete item;
    list.Clear();
}

// ---- guides ----------------------------------------------------------------

struct s_MireloGuidesItems {
    int position = 0;      // project pixels: y of a horizontal guide, x of a vertical one
    double value = 0;      // distance as the user gave it, in the guide's unit
    uint8_t unit = 3;
    int horizontal = 0;    // 1 horizontal, 0 vertical
    uint8_t alignment = 0; // what the value is measured from
    uint8_t colour[4] = {0, 0, 0, 0};
};

struct s_MireloGuides {
    std::unique_ptr<cList<s_MireloGuidesItems*>> list = std::make_unique<cList<s_MireloGuidesItems*>>();
    s_MireloGuidesItems* selected = nullptr;
    ~s_MireloGuides() {
        if (list) DeleteItems(*list);
    }
};

// ---- design ----------------------------------------------------------------

struct s_MireloArtProjectDesignPage {
    int width = 0, height = 0;
    int notSaved = 0;
    int master = 0;
    int isNew = 0;
    int hasFile = 0;
    std::string path;
    int linkedMaster = 0;
    std::unique_ptr<CSurfaceData> thumbnail;
    ~s_MireloArtProjectDesignPage();
};

struct s_MireloArtPlugInResolution {
    std::string name;
    int width = 0, height = 0, dpi = 0;
};

struct s_MireloArtPlugIn {
    std::array<std::string, 6> texts;
    std::array<s_MireloArtPlugInResolution, 10> resolutions;
};

struct s_MireloArtProjectDesign {
    std::string* name = nullptr;  // null when no design is open
    int kind = 0;
    int inUse = 0;     // 1 once a page was added or a design file was read
    int modified = 0;  // 1 after the page list was added to or deleted from
    int selectedPage = -1;
    int pageWidth = 0, pageHeight = 0;
    int dpi = 0;
    int bleed = 0;
    int pageCount = 0;
    uint8_t unit = 3;
    std::string directory;
    std::string fileName;
    std::unique_ptr<cList<s_MireloArtProjectDesignPage*>> pages =
        std::make_unique<cList<s_MireloArtProjectDesignPage*>>();
    std::unique_ptr<s_MireloArtPlugIn> package;
    ~s_MireloArtProjectDesign();
};

// ---- project header --------------------------------------------------------

struct s_MireloLayer;

struct s_MireloArtProject {
    int width = 0, height = 0;
    int dpi = 0;
    int bleed = 0;
    int pages = 0;
    int8_t unit = 3;
    int workWidth = 0, workHeight = 0;
    int workDpi = 0;
    int workBleed = 0;
    std::unique_ptr<CSurfaceData> thumbnail;
    std::unique_ptr<CSurfaceData> paper;
    double paperScale = 0.5;
    int paperOpacity = 100;
    s_MireloGuides guides;
    s_MireloLayer* cloneSource = nullptr;
    std::unique_ptr<FontSpec> textFont;
    ~s_MireloArtProject();
};

// ---- options -----------------------------------------------------------------

struct s_MireloOptions_Load {
    int channelOrder = 0;
    int interpolate = 1;
    int pixelCorrection = 1;
    int whiteBalance = 1;
};

struct s_MireloOptions {
    int optimize = 0;        // "[GENERAL OPTIMIZE VANDREL]"
    int force64 = 0;         // "[GENERAL FORCE64]"
    int driver2D = 0;        // "[GENERAL DRIVER2D]"
    int viewFast = 0;        // "[GENERAL VIEWFAST]"
    int debugConsole = 0;    // "[GENERAL DEBUGCONSOLE]"
    int reserved1 = 1;
    s_MireloOptions_Load load;     // "[LOAD RAW ...]"
    int jpegQuality = 80;          // "[SAVE JPEG QUALITY]"
    int projectCompression = 1;    // "[SAVE PROJECT COMPRESSION]"
    int windowWizard = 1;          // "[WINDOW WIZARD]"
    int windowForum = 1;           // "[WINDOW FORUM]"
    uint8_t reservedColour[4] = {255, 128, 255, 255};
    int reserved2 = 0;
    int guidesView = 1;            // "[GUIDES VIEW]"
    int guidesSnap = 0;            // "[GUIDES SNAP]"
    int reserved3 = 0;
};

// ---- brushes -----------------------------------------------------------------

struct s_BrushSetting {
    std::array<std::string, 10> tipNames;
    std::array<std::unique_ptr<CSurfaceData>, 10> tips;
    int brushNumber = 0;
    int tipKind = 0;
    int size = 10;
    int hardness = 100;
    int alpha = 255;
    uint8_t colour[4] = {0, 0, 0, 0};
    int spacing = 1;
    int strokeParam1 = 255;
    int strokeParam2 = 0;
    s_BrushSetting();
    ~s_BrushSetting();
};

// ---- kind records ------------------------------------------------------------

// Balloon (kind 6): layers/text/BalloonRecord.h.

// ---- layer -------------------------------------------------------------------

// Layer kinds; 0x100 is added while the free transform is on.
enum : int16_t {
    kLayerRaster = 0,
    kLayerRetino = 2,
    kLayerDividiFoglio = 3,
    kLayerProporzioniDivine = 4,
    kLayerPuntiFuga = 5,
    kLayerBalloon = 6,
    kLayerText = 7,
    kLayerGradient = 9,
    kLayerForme = 10,
    kLayerTransformOn = 0x100,
};

// A frame of the free transform as it is suspended or saved.
struct s_LayerFrame {
    s_Point<int> position;
    double scaleX = 1.0, scaleY = 1.0;
    s_Point<int> rotateCentre;
    double angle = 0.0;
};

struct s_MireloLayer {
    // identity
    std::string name;
    int dpi = 0;
    // placement
    s_Point<int> position;
    int opacity = 100;
    double scaleX = 1.0, scaleY = 1.0;
    s_Rect6 rect;
    s_Point<int> rotateCentre;
    double angle = 0.0;
    // suspended transform
    int suspended = 0;
    s_LayerFrame suspendedFrame;
    std::array<s_Point<int>, 4> suspendedCorners{};
    std::array<float, 8> suspendedUV{};
    int suspendedFlip = 0, suspendedMirror = 0;
    // frame before the free transform was switched on
    s_LayerFrame savedFrame;
    // free transform
    std::array<s_Point<int>, 4> corners{};
    std::array<float, 8> uv{};
    double transformRatio = 0.0;
    int flip = 0, mirror = 0;
    // state
    int visible = 1;
    int locked = 0;
    uint8_t blendMode = 0;
    BlendKernel blendKernel = nullptr;  // the blend table's kernel for the mode
    int deletedInHistory = 0;
    s_MireloLayer* linkedTo = nullptr;
    // filter preview rectangle, relative to the layer
    s_Rect6 previewRect;
    // kind
    int16_t kind = kLayerRaster;
    // pixels
    std::unique_ptr<CSurface> surface;
    std::unique_ptr<CSurfaceData> filterBrush;
    std::unique_ptr<CSurfaceData> eraserSource;
    int cloneSourceMark = 0;
    // preview
    std::unique_ptr<Bitmap32> preview;
    // kind records
    std::unique_ptr<s_MireloProporzioniDivine> golden;
    std::unique_ptr<s_MireloPuntiFuga> vanishing;
    std::unique_ptr<s_MireloDividiFoglio> pageSplit;
    std::unique_ptr<s_MireloRetino> halftone;
    s_MireloText* text = nullptr;  // owned unless it is the balloon's own text record
    std::unique_ptr<s_MireloBalloon> balloon;
    std::unique_ptr<s_MireloGradient> gradient;
    std::unique_ptr<s_MireloForme> shape;
    // key of the filter-brush copy
    s_FiltriParam filterBrushParam;
    int16_t filterBrushId = -1;
    uint64_t filterBrushStamp = 0;  // pixel-history changes when the copy was made

    s_MireloLayer();
    ~s_MireloLayer();
    s_MireloLayer(const s_MireloLayer&) = delete;
    s_MireloLayer& operator=(const s_MireloLayer&) = delete;

    int GetWidth() const;
    int GetHeight() const;
};
