/*
 * Sets up and tears down the engine with its services and brush tips, answers questions about the
 * open document and its layers, and converts lengths between units. Construction creates an empty
 * layer list and reads the tip images from the program folder; destruction closes the project
 * before releasing anything that work could need. The layer code revolves around one current-layer
 * pointer, which may be null or lack pixels, so the queries test each link and answer 0 or null.
 * Conversions pass through whole pixels at the project's dpi, so their results lie on the pixel
 * grid.
 */
#include "engine/MireloZUV.h"

#include <cmath>
#include <cstdio>

#include "engine/MireloUndoRedo.h"
#include "surface/SurfaceTransform2D.h"
#include "engine/Template.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "platform/ProgramFolder.h"
#include "services/Language.h"
#include "services/PlugIn.h"
#include "services/RecentFiles.h"
#include "surface/Surface.h"
#include "surface/SurfaceRotate.h"

CMireloZUV* g_Engine = nullptr;

// ---- construction and destruction ------------------------------------------------

CMireloZUV::CMireloZUV(const FontSpec* font) {
    m_Layers = std::make_unique<cList<s_MireloLayer*>>();
    m_Language = std::make_unique<CLanguage>();
    m_RecentFiles = std::make_unique<CRecentFiles>();
    m_UndoRedo = std::make_unique<CMireloUndoRedo>(100, &m_Project);
    m_Transform = std::make_unique<CSurfaceTransform2D>();
    m_PlugIn = std::make_unique<CPlugIn>();
    m_Template = std::make_unique<CTemplate>();
    m_Resize = std::make_unique<CSurfaceResize>(0);
    m_Rotate = std::make_unique<CSurfaceRotate>();
    LoadBrushTips();
    // The font is copied, so the caller keeps its own; null gives a default FontSpec.
    m_Project.textFont = std::make_unique<FontSpec>(font ? *font : FontSpec{});
}

// Fills the first 12 of the 20 brush slots, four tips each. File numbers start at 1 and letters at
// a: i = 0, t = 0 reads brush/001_a.bmp, and i = 11, t = 3 reads brush/012_d.bmp.
void CMireloZUV::LoadBrushTips() {
    CSurface reader(4);
    const std::string folder = platform::ProgramFolder().string() + "/";
    for (int i = 0; i < 12; ++i) {
        s_BrushSetting& brush = m_Brushes[static_cast<size_t>(i)];
        for (int t = 0; t < 4; ++t) {
            char rel[32];
            std::snprintf(rel, sizeof rel, "brush/%03d_%c.bmp", i + 1, 'a' + t);
            brush.tipNames[static_cast<size_t>(t)] = folder + rel;
            reader.ResetHistory();
            reader.LoadFile(brush.tipNames[static_cast<size_t>(t)].c_str());
            // Without data the tip stays null, and brushNumber is set only once a tip has loaded.
            // The pixels are copied because the single reader is reused for the next file and dies
            // with this function.
            if (CSurfaceData* data = reader.GetData()) {
                auto tip = std::make_unique<CSurfaceData>(data->GetWidth(), data->GetHeight(), 4);
                tip->CopyFrom(data);
                brush.tips[static_cast<size_t>(t)] = std::move(tip);
                brush.brushNumber = i;
            }
        }
    }
    for (int i : {0, 1, 2, 5, 6}) m_Brushes[static_cast<size_t>(i)].tipKind = 1;
    auto set = [this](int i, int spacing, int p1, int p2) {
        auto& b = m_Brushes[static_cast<size_t>(i)];
        b.spacing = spacing;
        b.strokeParam1 = p1;
        b.strokeParam2 = p2;
    };
    set(3, 25, 1, 2);
    set(4, 10, 25, 5);
    for (int i : {7, 8, 9}) set(i, 5, 25, 5);
    m_Brushes[10].spacing = 50;
}

CMireloZUV::~CMireloZUV() {
    // Must come first, while the layer list, undo and the other services still exist.
    ClosePrj();
    for (int i = 0; i < 12; ++i)
        for (int t = 0; t < 4; ++t) m_Brushes[static_cast<size_t>(i)].tips[static_cast<size_t>(t)].reset();
    m_UndoRedo.reset();
    m_Transform.reset();
    m_PlugIn.reset();
    m_Template.reset();
    m_TipA.reset();
    m_TipB.reset();
    m_RecentFiles.reset();  // writes cfg/art.ini
    m_Language.reset();
    m_Resize.reset();
    m_Rotate.reset();
    if (m_Layers) m_Layers->Clear();
    m_Layers.reset();
    m_Console.clear();
    m_Ramp.reset();
    m_Project.thumbnail.reset();
    m_Project.paper.reset();
    m_Project.textFont.reset();
    // Another engine registered in g_Engine keeps its registration.
    if (g_Engine == this) g_Engine = nullptr;
}

// ---- accessors ------------------------------------------------------------------------

int CMireloZUV::HasDocument() const {
    if (!m_Layers || m_Layers->IsEmpty() || !m_CurrentLayer || !m_CurrentLayer->surface) return 0;
    return m_CurrentLayer->surface->GetData() ? 1 : 0;
}

int CMireloZUV::IsDesignEmpty() const { return !m_Design.pages || m_Design.pages->IsEmpty() ? 1 : 0; }

// Makes the layer current only if it is found in the list; otherwise the selection stays, though
// the old layer's brush shape has already been reset.
void CMireloZUV::SelectLayer(s_MireloLayer* layer) {
    if (!layer) return;
    if (m_CurrentLayer && m_CurrentLayer->surface && m_CurrentLayer->surface->GetBrush())
        m_CurrentLayer->surface->GetBrush()->ResetShape();
    for (s_MireloLayer* l : *m_Layers) {
        if (l != layer) continue;
        // DividiFoglioDraw is given no layer, so the page split being left is redrawn with editing
        // 0 before the current layer changes.
        if (m_CurrentLayer && m_CurrentLayer->kind == kLayerDividiFoglio && m_CurrentLayer->pageSplit)
            DividiFoglioDraw(m_CurrentLayer->pageSplit->distance, m_CurrentLayer->pageSplit->lineWidth, 0);
        m_CurrentLayer = layer;
        return;
    }
}

// Pass 1 to start a walk and another value to continue it; null marks the end. Layers flagged
// deletedInHistory are skipped. The position is a member, so a nested walk would disturb the outer
// one.
s_MireloLayer* CMireloZUV::EnumLayers(uint8_t restart) {
    if (!m_Layers) return nullptr;
    if (restart == 1 || !m_EnumStarted) {
        m_EnumPos = m_Layers->begin();
        m_EnumStarted = true;
        if (restart != 1 && m_EnumPos != m_Layers->end()) ++m_EnumPos;
    } else if (m_EnumPos != m_Layers->end()) {
        ++m_EnumPos;
    }
    while (m_EnumPos != m_Layers->end() && (*m_EnumPos)->deletedInHistory) ++m_EnumPos;
    return m_EnumPos != m_Layers->end() ? *m_EnumPos : nullptr;
}

// Counts layers flagged deletedInHistory too, so it can exceed the number EnumLayers returns.
int CMireloZUV::GetLayerCount() const { return m_Layers ? m_Layers->Count() : 0; }

void CMireloZUV::MoveLayer(s_MireloLayer* moved, s_MireloLayer* target, int after) {
    if (!m_Layers || moved == target) return;
    m_Layers->Move(m_Layers->CellOf(moved), m_Layers->CellOf(target), after != 0);
}

CSurfaceData* CMireloZUV::GetFilterBrushSurface() const {
    return m_CurrentLayer ? m_CurrentLayer->filterBrush.get() : nullptr;
}

int CMireloZUV::GetLayerWidth() const {
    if (!m_CurrentLayer || !m_CurrentLayer->surface || !m_CurrentLayer->surface->GetData()) return 0;
    return m_CurrentLayer->surface->GetData()->GetWidth();
}

int CMireloZUV::GetLayerHeight() const {
    if (!m_CurrentLayer || !m_CurrentLayer->surface || !m_CurrentLayer->surface->GetData()) return 0;
    return m_CurrentLayer->surface->GetData()->GetHeight();
}

// ---- unit conversion ----------------------------------------------------------------------

namespace {
constexpr long double kInchPerCm = 0.39370078740157477L;
constexpr long double kInchPerMm = 0.03937007874015748L;
constexpr long double kCmPerInch = 2.5399999618530273L;  // 2.54 in single precision
constexpr long double kMmPerInch = 25.399999618530273L;  // 25.4 in single precision

// Units 0, 1 and 2 are inches, centimetres and millimetres; any other value is taken as pixels
// already.
long double ToPixels(long double v, uint8_t unit, long double dpi) {
    switch (unit) {
    case 0: return v * dpi;
    case 1: return v * kInchPerCm * dpi;
    case 2: return v * kInchPerMm * dpi;
    default: return v;
    }
}

// Units 0 to 2 divide by dpi, which must not be zero.
double FromPixels(long double p, uint8_t unit, long double dpi) {
    switch (unit) {
    case 0: return static_cast<double>(p / dpi);
    case 1: return static_cast<double>(p / dpi * kCmPerInch);
    case 2: return static_cast<double>(p / dpi * kMmPerInch);
    default: return static_cast<double>(p);
    }
}
}  // namespace

double CMireloZUV::ConvertUnitDpi(double value, uint8_t from, uint8_t to) const {
    const long double dpi = m_Project.dpi;
    // Rounds to the nearest pixel, halves upward. At 300 dpi, 10 mm is 118.11 pixels, becomes 118,
    // and converts back to about 9.99 mm.
    const long double p = floorl(ToPixels(value, from, dpi) + 0.5L);
    return FromPixels(p, to, dpi);
}

double CMireloZUV::ConvertUnit(double value, uint8_t from, uint8_t to) const {
    const long double dpi = m_Project.dpi;
    // Here unit 3 means pixels at workDpi, rescaled to dpi: 100 at a workDpi of 150 become 200 at
    // 300 dpi. ConvertUnitDpi takes them unscaled. The result is in dpi pixels even when the
    // target is unit 3.
    long double p = from == 3 ? static_cast<long double>(value) * dpi / static_cast<long double>(m_Project.workDpi)
                              : ToPixels(value, from, dpi);
    p = floorl(p + 0.5L);
    return FromPixels(p, to, dpi);
}
